// The SDL window, run on SDL's dummy video driver: what it shows, the keys it gives, the keys
// it keeps, and how it ends the program.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/console.h"
#include "platform/cp866.h"
#include "platform/sdl/display_sdl.h"
#include "platform/framebuffer.h"
#include "platform/hotspots.h"
#include "platform/picturename.h"
#include "platform/process.h"
#include "tests/support/programend.h"

namespace {

namespace fs = std::filesystem;
using platform::framebuffer;
using platform::screenheight;
using platform::screenwidth;

void push(SDL_EventType type, SDL_Scancode sc = SDL_SCANCODE_UNKNOWN, Uint16 mod = KMOD_NONE,
          bool repeat = false) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.scancode = sc;
  e.key.keysym.mod = mod;
  e.key.repeat = repeat ? 1 : 0;
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

void pushtext(const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  std::snprintf(e.text.text, sizeof e.text.text, "%s", utf8);
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

void strike(SDL_Scancode sc, Uint16 mod = KMOD_NONE) {
  push(SDL_KEYDOWN, sc, mod);
  push(SDL_KEYUP, sc, mod);
}

std::vector<int> queuedcodes() {
  std::vector<int> out;
  while (platform::keyqueued()) out.push_back(platform::getch());
  return out;
}

class Window : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "dummy", 1); }

  void SetUp() override {
    platform::setdisplay(&platform::sdldisplay());
    ASSERT_TRUE(platform::opendisplay("linesim — 640 × 480, цветов: 16"));
    window = platform::sdldisplay().window();
    ASSERT_NE(window, nullptr);
    platform::clearkeys();
    for (int y = 0; y < screenheight; ++y)
      for (int x = 0; x < screenwidth; ++x)
        framebuffer.pixels[y * screenwidth + x] = static_cast<std::uint8_t>((x + 3 * y) % 16);
    framebuffer.changed = true;
    platform::presentifchanged();
  }

  void TearDown() override {
    platform::closedisplay();
    platform::setdisplay(nullptr);
    platform::clearkeys();
    platform::setquithandler(nullptr);
  }

  // What the window shows now, as 0xRRGGBB, with its size: its surface as the window
  // system was last given it.
  std::vector<std::uint32_t> shown(int& w, int& h) {
    SDL_Surface* s = SDL_GetWindowSurface(window);
    EXPECT_NE(s, nullptr) << SDL_GetError();
    if (s == nullptr) return {};
    w = s->w;
    h = s->h;
    std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * h);
    EXPECT_EQ(SDL_ConvertPixels(w, h, s->format->format, s->pixels, s->pitch,
                                SDL_PIXELFORMAT_ARGB8888, px.data(), w * 4),
              0)
        << SDL_GetError();
    for (auto& p : px) p &= 0xFFFFFF;
    return px;
  }

  // Sets the window's size and lets it see the change.
  void resize(int w, int h) {
    SDL_SetWindowSize(window, w, h);
    platform::sdldisplay().pumpevents(0);
  }

  std::uint64_t sent() const { return platform::sdldisplay().pixelssent(); }

  // Pixels that are not what the screen at this scale and place, on black, would show.
  int wrongpixels(int scale, int left, int top) {
    int w = 0, h = 0;
    const std::vector<std::uint32_t> px = shown(w, h);
    int wrong = 0;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const int sx = (x - left) / scale, sy = (y - top) / scale;
        const bool inside = x >= left && y >= top && sx < screenwidth && sy < screenheight;
        const std::uint32_t want = inside ? platform::palette[framebuffer.at(sx, sy)] : 0x000000u;
        wrong += px[static_cast<std::size_t>(y) * w + x] != want;
      }
    }
    return wrong;
  }

  SDL_Window* window = nullptr;
};

TEST_F(Window, OpensAtScaleOneWithItsTitleInUtf8) {
  EXPECT_STREQ(SDL_GetWindowTitle(window), "linesim — 640 × 480, цветов: 16");
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  EXPECT_EQ(w, 640);  // the dummy desktop is 1024 x 768
  EXPECT_EQ(h, 480);
  EXPECT_NE(SDL_GetWindowFlags(window) & SDL_WINDOW_RESIZABLE, 0u);
  EXPECT_EQ(wrongpixels(1, 0, 0), 0);
}

TEST_F(Window, ShowsTheScreenAtAWholeScaleCentredOnBlackAfterAResize) {
  struct Size {
    int w, h, scale, left, top;
  };
  for (const Size s : {Size{1400, 1000, 2, 60, 20}, Size{1279, 959, 1, 319, 239},
                       Size{1920, 1440, 3, 0, 0}, Size{640, 480, 1, 0, 0}}) {
    resize(s.w, s.h);
    EXPECT_EQ(wrongpixels(s.scale, s.left, s.top), 0) << s.w << " x " << s.h;
  }
}

TEST_F(Window, ALeftClickOrATouchOnTheScreenGivesTheKeysOfItsBoxOnce) {
  // At scale 2 the screen lies at (60, 20) in the window; the box holds screen pixels 10 to
  // 19 across and 20 to 29 down.
  resize(1400, 1000);
  platform::sethotspots({{10, 20, 19, 29, {256 + 77, 13}}});
  auto mouse = [](int x, int y, Uint8 button, Uint32 which) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = button;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
  };
  auto finger = [](float x, float y, SDL_TouchID device) {
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.touchId = device;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  };
  const std::vector<int> keys = {0, 77, 13};
  struct Case {
    const char* what;
    SDL_Event event;
    std::vector<int> codes;
  } cases[] = {
      {"the box's first pixel", mouse(80, 60, SDL_BUTTON_LEFT, 0), keys},
      {"its last", mouse(60 + 39, 20 + 59, SDL_BUTTON_LEFT, 0), keys},
      {"just left of it", mouse(79, 60, SDL_BUTTON_LEFT, 0), {}},
      {"just below it", mouse(80, 80, SDL_BUTTON_LEFT, 0), {}},
      {"the right button", mouse(80, 60, SDL_BUTTON_RIGHT, 0), {}},
      {"the mouse SDL makes of a touch", mouse(80, 60, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID), {}},
      {"a finger", finger(90.0f / 1400, 70.0f / 1000, 1), keys},
      {"a finger beside the box", finger(110.0f / 1400, 70.0f / 1000, 1), {}},
      {"the finger SDL makes of a mouse", finger(90.0f / 1400, 70.0f / 1000, SDL_MOUSE_TOUCHID),
       {}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(SDL_PushEvent(&c.event), 1) << SDL_GetError();
    platform::sdldisplay().pumpevents(0);
    EXPECT_EQ(queuedcodes(), c.codes);
  }
  platform::sethotspots({});
}

TEST_F(Window, ShowsWhatTheScreenHoldsWhenItChanged) {
  framebuffer.pixels.fill(4);
  framebuffer.changed = true;
  platform::presentifchanged();
  EXPECT_EQ(wrongpixels(1, 0, 0), 0);
}

// A present sends only the 8 x 8 tiles of the screen that changed, scaled; the window then
// shows the new screen whole, in a window of any size and after a resize.
TEST_F(Window, APresentSendsOnlyWhatChangedAndTheWindowShowsTheWholeNewScreen) {
  struct Change {
    const char* what;
    int x, y, w, h;
    int tiles;  // 8 x 8 tiles it touches
  };
  const Change changes[] = {
      {"the first pixel", 0, 0, 1, 1, 1},
      {"the last pixel", screenwidth - 1, screenheight - 1, 1, 1, 1},
      {"two pixels across a tile's corner", 7, 7, 2, 2, 4},
      {"a line down the screen", 100, 0, 1, screenheight, screenheight / 8},
      {"a row across it", 0, 200, screenwidth, 1, screenwidth / 8},
      {"everything", 0, 0, screenwidth, screenheight, screenwidth * screenheight / 64},
  };
  struct Size {
    int w, h, scale, left, top;
  };
  std::uint8_t colour = 0;
  for (const Size s : {Size{640, 480, 1, 0, 0}, Size{1400, 1000, 2, 60, 20},
                       Size{1920, 1440, 3, 0, 0}}) {
    resize(s.w, s.h);
    ASSERT_EQ(wrongpixels(s.scale, s.left, s.top), 0) << s.w << " x " << s.h;
    for (const Change& c : changes) {
      // Every pixel of the change takes another colour; all others keep theirs.
      colour = static_cast<std::uint8_t>(1 + (colour + 4) % 15);
      for (int y = c.y; y < c.y + c.h; ++y)
        for (int x = c.x; x < c.x + c.w; ++x)
          framebuffer.pixels[y * screenwidth + x] =
              static_cast<std::uint8_t>((framebuffer.at(x, y) + colour) % 16);
      framebuffer.changed = true;
      const std::uint64_t before = sent();
      platform::presentifchanged();
      EXPECT_EQ(sent() - before, static_cast<std::uint64_t>(c.tiles) * 64 * s.scale * s.scale)
          << c.what << " at " << s.w << " x " << s.h;
      EXPECT_EQ(wrongpixels(s.scale, s.left, s.top), 0) << c.what << " at " << s.w << " x " << s.h;
    }
  }
}

// Changed tiles in one band of 8 rows make a run; a run grows down into the band below
// only where that band's run has the same columns. Each row: rectangles of the screen that
// change together, and the 8 x 8 tiles they touch.
TEST_F(Window, RunsOfChangedTilesThatShareAColumnButNotALengthAreEachSentWhole) {
  struct Rect {
    int x, y, w, h;
  };
  struct Row {
    const char* what;
    std::vector<Rect> rects;
    int tiles;
  };
  const Row rows[] = {
      {"a longer run under a shorter one", {{0, 0, 16, 8}, {0, 8, 24, 8}}, 2 + 3},
      {"a shorter run under a longer one", {{0, 0, 24, 8}, {0, 8, 16, 8}}, 3 + 2},
      {"the same at a column inside the screen", {{80, 40, 8, 8}, {80, 48, 40, 8}}, 1 + 5},
      {"three bands, long, short, long", {{320, 0, 32, 8}, {320, 8, 8, 8}, {320, 16, 32, 8}},
       4 + 1 + 4},
      {"two bands alike, then a longer one", {{8, 400, 16, 16}, {8, 416, 48, 8}}, 4 + 6},
      {"runs ending at the same column", {{0, 100, 64, 4}, {32, 104, 32, 4}}, 8 + 4},
      {"the last band, longer above", {{600, 464, 40, 8}, {600, 472, 24, 8}}, 5 + 3},
  };
  struct Size {
    int w, h, scale, left, top;
  };
  std::uint8_t colour = 0;
  for (const Size s : {Size{640, 480, 1, 0, 0}, Size{1400, 1000, 2, 60, 20}}) {
    resize(s.w, s.h);
    for (const Row& r : rows) {
      colour = static_cast<std::uint8_t>(1 + (colour + 4) % 15);
      for (const Rect& rect : r.rects)
        for (int y = rect.y; y < rect.y + rect.h; ++y)
          for (int x = rect.x; x < rect.x + rect.w; ++x)
            framebuffer.pixels[y * screenwidth + x] =
                static_cast<std::uint8_t>((framebuffer.at(x, y) + colour) % 16);
      framebuffer.changed = true;
      const std::uint64_t before = sent();
      platform::presentifchanged();
      EXPECT_EQ(sent() - before, static_cast<std::uint64_t>(r.tiles) * 64 * s.scale * s.scale)
          << r.what << " at " << s.w << " x " << s.h;
      EXPECT_EQ(wrongpixels(s.scale, s.left, s.top), 0) << r.what << " at " << s.w << " x " << s.h;
    }
  }
}

// The same screen drawn again, or a key that changed nothing, costs no sending; only a
// window uncovered gets its picture again, as it was.
TEST_F(Window, AScreenThatDidNotChangeIsNotSentAgainButAnExposureShowsIt) {
  resize(1400, 1000);
  const std::uint64_t before = sent();
  for (int i = 0; i < 3; ++i) {
    framebuffer.changed = true;
    platform::presentifchanged();
  }
  EXPECT_EQ(sent(), before);

  // Drawn but not yet presented: an exposure shows what was presented last.
  const auto drawn = framebuffer.pixels;
  framebuffer.pixels.fill(9);
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_EXPOSED;
  e.window.windowID = SDL_GetWindowID(window);
  ASSERT_EQ(SDL_PushEvent(&e), 1);
  platform::sdldisplay().pumpevents(0);
  EXPECT_EQ(sent() - before, 1400u * 1000u);
  framebuffer.pixels = drawn;
  EXPECT_EQ(wrongpixels(2, 60, 20), 0);
  framebuffer.pixels.fill(9);
  framebuffer.changed = true;
  platform::presentifchanged();
  EXPECT_EQ(wrongpixels(2, 60, 20), 0);
}

TEST_F(Window, WithTheKeyTraceEachKeyTellsItsTimeToTheScreenItCaused) {
  platform::closedisplay();
  setenv("LINESIM_TRACE_KEYS", "1", 1);
  ASSERT_TRUE(platform::opendisplay("linesim"));
  unsetenv("LINESIM_TRACE_KEYS");
  auto newscreen = [] {
    framebuffer.pixels[0] = static_cast<std::uint8_t>((framebuffer.pixels[0] + 1) % 16);
    framebuffer.changed = true;
  };
  auto lines = [](const std::string& err, const char* text) {
    std::vector<std::string> out;
    for (std::size_t at = err.find(text); at != std::string::npos; at = err.find(text, at + 1))
      out.push_back(err.substr(at, err.find('\n', at) - at));
    return out;
  };
  testing::internal::CaptureStderr();
  // Two keys read, and their screen 20 ms later: a line for each, of at least 20 ms.
  strike(SDL_SCANCODE_F1);
  push(SDL_KEYDOWN, SDL_SCANCODE_A);
  pushtext("a");
  push(SDL_KEYUP, SDL_SCANCODE_A);
  push(SDL_KEYDOWN, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT);  // no code: not a key of the program's
  platform::sdldisplay().pumpevents(0);
  EXPECT_EQ(queuedcodes(), (std::vector<int>{0, 59, 'a'}));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  newscreen();
  platform::presentifchanged();
  std::string err = testing::internal::GetCapturedStderr();
  std::vector<std::string> got = lines(err, "linesim: key");
  ASSERT_EQ(got.size(), 2u) << err;
  for (const std::string& line : got) {
    double ms = 0;
    ASSERT_EQ(std::sscanf(line.c_str(), "linesim: key to present %lf ms", &ms), 1) << line;
    EXPECT_GE(ms, 20.0) << line;
    EXPECT_LT(ms, 10000.0) << line;
  }

  // A key typed ahead has caused no screen yet; once every key is read, the next screen is
  // the one both caused.
  testing::internal::CaptureStderr();
  strike(SDL_SCANCODE_ESCAPE);
  strike(SDL_SCANCODE_ESCAPE);
  platform::sdldisplay().pumpevents(0);
  EXPECT_EQ(platform::getch(), 27);
  newscreen();
  platform::presentifchanged();
  EXPECT_EQ(lines(testing::internal::GetCapturedStderr(), "linesim: key").size(), 0u);
  testing::internal::CaptureStderr();
  EXPECT_EQ(platform::getch(), 27);
  newscreen();
  platform::presentifchanged();
  EXPECT_EQ(lines(testing::internal::GetCapturedStderr(), "linesim: key to present").size(), 2u);

  // A key read and then waited after, the screen as it was.
  testing::internal::CaptureStderr();
  strike(SDL_SCANCODE_ESCAPE);
  platform::sdldisplay().pumpevents(0);
  EXPECT_EQ(platform::getch(), 27);
  platform::presentifchanged();
  platform::sdldisplay().pumpevents(5);
  err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(lines(err, "linesim: key").size(), 1u) << err;
  EXPECT_EQ(lines(err, "linesim: key without a new screen").size(), 1u) << err;
}

TEST_F(Window, KeyEventsBecomeCodesInOrderAndNoneIsLost) {
  push(SDL_KEYDOWN, SDL_SCANCODE_LALT, KMOD_LALT);
  push(SDL_KEYDOWN, SDL_SCANCODE_X, KMOD_LALT);
  pushtext("x");
  push(SDL_KEYUP, SDL_SCANCODE_X, KMOD_LALT);
  push(SDL_KEYUP, SDL_SCANCODE_LALT);
  strike(SDL_SCANCODE_F1);
  push(SDL_KEYDOWN, SDL_SCANCODE_F);
  pushtext("ф");
  push(SDL_KEYUP, SDL_SCANCODE_F);
  // Many keys typed while the program was busy: all of them come in one go.
  for (int i = 0; i < 300; ++i) {
    push(SDL_KEYDOWN, SDL_SCANCODE_A);
    pushtext(i % 2 == 0 ? "a" : "b");
    push(SDL_KEYUP, SDL_SCANCODE_A);
  }
  platform::sdldisplay().pumpevents(0);
  std::vector<int> want = {0, 45, 0, 59, 0xE4};
  for (int i = 0; i < 300; ++i) want.push_back(i % 2 == 0 ? 'a' : 'b');
  EXPECT_EQ(queuedcodes(), want);
}

TEST_F(Window, PrintScreenSavesAPictureAndTypesNothing) {
  const fs::path home = fs::current_path();
  char name[] = "/tmp/linesim-window-XXXXXX";
  ASSERT_NE(mkdtemp(name), nullptr);
  fs::current_path(name);
  strike(SDL_SCANCODE_PRINTSCREEN);
  platform::sdldisplay().pumpevents(0);
  strike(SDL_SCANCODE_PRINTSCREEN);
  platform::sdldisplay().pumpevents(0);
  EXPECT_TRUE(fs::exists(fs::path(name) / "linesim-001.png"));
  EXPECT_TRUE(fs::exists(fs::path(name) / "linesim-002.png"));
  EXPECT_FALSE(platform::keyqueued());
  // The title tells the last name saved for a few seconds, then is the window's own again,
  // even in a wait for a key that does not come.
  EXPECT_STREQ(SDL_GetWindowTitle(window), "linesim — saved linesim-002.png");
  platform::sdldisplay().pumpevents(platform::picturetitle_ms - 1000);
  EXPECT_STREQ(SDL_GetWindowTitle(window), "linesim — saved linesim-002.png");
  platform::sdldisplay().pumpevents(1500);
  EXPECT_STREQ(SDL_GetWindowTitle(window), "linesim — 640 × 480, цветов: 16");

  // Where nothing can be written: a message on standard error, and the screen as it was.
  fs::remove_all(name);
  testing::internal::CaptureStderr();
  strike(SDL_SCANCODE_PRINTSCREEN);
  platform::sdldisplay().pumpevents(0);
  const std::string err = testing::internal::GetCapturedStderr();
  fs::current_path(home);
  EXPECT_NE(err.find("not saved"), std::string::npos) << err;
  EXPECT_NE(err.find("linesim-001.png"), std::string::npos) << err;
  const std::string title = SDL_GetWindowTitle(window);
  EXPECT_EQ(title.rfind("linesim — the picture was not saved: ", 0), 0u) << title;
  EXPECT_NE(title.find("linesim-001.png"), std::string::npos) << title;
  EXPECT_FALSE(platform::keyqueued());
  EXPECT_FALSE(framebuffer.changed);
  EXPECT_EQ(wrongpixels(1, 0, 0), 0);
}

// A key held down: the window's events repeat it. A key that types repeats its code; a
// key the window keeps acts once for the whole hold.
TEST_F(Window, AHeldKeyRepeatsItsCodeButAWindowKeyActsOnce) {
  push(SDL_KEYDOWN, SDL_SCANCODE_F1);
  push(SDL_KEYDOWN, SDL_SCANCODE_F1, KMOD_NONE, true);
  push(SDL_KEYDOWN, SDL_SCANCODE_F1, KMOD_NONE, true);
  push(SDL_KEYUP, SDL_SCANCODE_F1);
  push(SDL_KEYDOWN, SDL_SCANCODE_B);
  pushtext("b");
  push(SDL_KEYDOWN, SDL_SCANCODE_B, KMOD_NONE, true);
  pushtext("b");
  push(SDL_KEYUP, SDL_SCANCODE_B);
  push(SDL_KEYDOWN, SDL_SCANCODE_LEFT, KMOD_LCTRL);
  push(SDL_KEYDOWN, SDL_SCANCODE_LEFT, KMOD_LCTRL, true);
  push(SDL_KEYUP, SDL_SCANCODE_LEFT, KMOD_LCTRL);
  platform::sdldisplay().pumpevents(0);
  EXPECT_EQ(queuedcodes(), (std::vector<int>{0, 59, 0, 59, 0, 59, 'b', 'b', 0, 115, 0, 115}));

  // PrintScreen held: one picture.
  const fs::path home = fs::current_path();
  char name[] = "/tmp/linesim-held-XXXXXX";
  ASSERT_NE(mkdtemp(name), nullptr);
  fs::current_path(name);
  push(SDL_KEYDOWN, SDL_SCANCODE_PRINTSCREEN);
  for (int i = 0; i < 3; ++i) push(SDL_KEYDOWN, SDL_SCANCODE_PRINTSCREEN, KMOD_NONE, true);
  push(SDL_KEYUP, SDL_SCANCODE_PRINTSCREEN);
  platform::sdldisplay().pumpevents(0);
  fs::current_path(home);
  EXPECT_TRUE(fs::exists(fs::path(name) / "linesim-001.png"));
  EXPECT_FALSE(fs::exists(fs::path(name) / "linesim-002.png"));
  fs::remove_all(name);

  // Alt-Enter held: full screen once, not back and forth.
  push(SDL_KEYDOWN, SDL_SCANCODE_LALT, KMOD_LALT);
  push(SDL_KEYDOWN, SDL_SCANCODE_RETURN, KMOD_LALT);
  push(SDL_KEYDOWN, SDL_SCANCODE_RETURN, KMOD_LALT, true);
  platform::sdldisplay().pumpevents(0);
  EXPECT_NE(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
  push(SDL_KEYDOWN, SDL_SCANCODE_RETURN, KMOD_LALT, true);
  push(SDL_KEYUP, SDL_SCANCODE_RETURN, KMOD_LALT);
  push(SDL_KEYUP, SDL_SCANCODE_LALT);
  platform::sdldisplay().pumpevents(0);
  EXPECT_NE(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
  EXPECT_FALSE(platform::keyqueued());
  strike(SDL_SCANCODE_RETURN, KMOD_LALT);
  platform::sdldisplay().pumpevents(0);
  EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN, 0u);
}

TEST_F(Window, AltEnterTogglesFullScreenAndTypesNothing) {
  push(SDL_KEYDOWN, SDL_SCANCODE_LALT, KMOD_LALT);
  strike(SDL_SCANCODE_RETURN, KMOD_LALT);
  platform::sdldisplay().pumpevents(0);
  EXPECT_NE(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
  platform::sdldisplay().pumpevents(0);
  EXPECT_EQ(wrongpixels(1, 192, 144), 0);  // 1024 x 768

  strike(SDL_SCANCODE_RETURN, KMOD_LALT);
  platform::sdldisplay().pumpevents(0);
  EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN, 0u);
  EXPECT_FALSE(platform::keyqueued());
}

TEST_F(Window, ClosingTheWindowOrASignalEndsTheProgramWithStatusZero) {
  static int finished = 0;
  platform::setquithandler([] { ++finished; });
  testsupport::ExitCatcher catcher;
  struct Way {
    const char* name;
    void (*ask)();
  };
  const Way ways[] = {
      {"the window's close button",
       [] {
         SDL_Event e{};
         e.type = SDL_WINDOWEVENT;
         e.window.event = SDL_WINDOWEVENT_CLOSE;
         SDL_PushEvent(&e);
       }},
      {"SDL_QUIT", [] { push(SDL_QUIT); }},
      {"SIGTERM", [] { std::raise(SIGTERM); }},
      {"SIGINT", [] { std::raise(SIGINT); }},
  };
  for (const Way& way : ways) {
    finished = 0;
    way.ask();
    int status = -1;
    try {
      platform::sdldisplay().pumpevents(100);
    } catch (const testsupport::ProgramEnded& end) {
      status = end.status;
    }
    EXPECT_EQ(status, 0) << way.name;
    EXPECT_EQ(finished, 1) << way.name;
    // The events still queued behind the request are read to their end: the next reading of
    // the queue, in a program that goes on (a test, a window opened again), gets its keys.
    strike(SDL_SCANCODE_F1);
    platform::sdldisplay().pumpevents(0);
    EXPECT_EQ(queuedcodes(), (std::vector<int>{0, 59})) << way.name;
  }
}

TEST_F(Window, AWaitEndsWhenAKeyComesOrItsTimeIsUp) {
  using clock = std::chrono::steady_clock;
  // Never before its time; how much later depends on the machine's load.
  for (int ms : {60, 7, 1}) {
    const auto start = clock::now();
    platform::sdldisplay().pumpevents(ms);
    EXPECT_GE(clock::now() - start, std::chrono::milliseconds(ms)) << ms << " ms";
  }
  EXPECT_FALSE(platform::keyqueued());

  // A wait without an end comes back with a key typed meanwhile.
  std::thread typist([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    push(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
  });
  platform::sdldisplay().pumpevents(-1);
  typist.join();
  EXPECT_EQ(queuedcodes(), std::vector<int>{27});
}

TEST_F(Window, APauseByItselfLastsAtLeastItsLength) {
  using clock = std::chrono::steady_clock;
  for (unsigned ms : {1u, 3u, 25u, 60u}) {
    // Well after the pause before, so that this one is not taken for the next in a run.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const auto start = clock::now();
    platform::delay(ms);
    EXPECT_GE(clock::now() - start, std::chrono::milliseconds(ms)) << ms << " ms";
  }
}

TEST_F(Window, AWriteToAConnectionClosedAtTheFarEndFailsAndDoesNotEndTheProgram) {
  // As a write to an X server that was just killed does before Xlib has seen it go.
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  ::close(ends[0]);
  errno = 0;
  EXPECT_EQ(write(ends[1], "x", 1), -1);
  EXPECT_EQ(errno, EPIPE);
  ::close(ends[1]);
  // Text mode after the window keeps the usual end of a write to a closed pipe.
  platform::closedisplay();
  struct sigaction action {};
  ASSERT_EQ(sigaction(SIGPIPE, nullptr, &action), 0);
  EXPECT_EQ(action.sa_handler, SIG_DFL);
}

TEST(WindowWithoutDisplay, DoesNotOpen) {
  const char* display = std::getenv("DISPLAY");
  const std::string saved = display != nullptr ? display : "";
  platform::sdldisplay().shutdown();  // SDL started again, on X
  setenv("SDL_VIDEODRIVER", "x11", 1);
  unsetenv("DISPLAY");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(platform::sdldisplay().open("linesim"));
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(platform::sdldisplay().window(), nullptr);
  if (display != nullptr) setenv("DISPLAY", saved.c_str(), 1);
  unsetenv("SDL_VIDEODRIVER");
}

}  // namespace
