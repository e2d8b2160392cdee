#include "platform/sdl/display_sdl.h"

#include <SDL_syswm.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/console.h"
#include "messages/messages.h"
#include "platform/framebuffer.h"
#include "platform/hotspots.h"
#include "platform/process.h"
#include "platform/sdl/screenshot_libpng.h"

namespace platform {
namespace {


// A wait without an end still wakes this often: a signal that came just before the wait
// began would otherwise not be seen until the next event.
constexpr int idlewait_ms = 500;

// Waits and the display's clock are timed on the steady clock, not on SDL's ticks: those
// round down in one part of a second and up in the other, so that 60 of them can pass in
// 58 ms and a wait measured in them ends early.
using steadyclock = std::chrono::steady_clock;

#if defined(SDL_VIDEO_DRIVER_X11)
// Under X the window can be destroyed from outside (xdotool windowclose, xkill -id) without
// the polite WM_DELETE_WINDOW. Xlib then reports every later request on it as an error and
// by default ends the process with status 1; the program is to end normally instead.
namespace x11 {

::Window window = 0;
bool gone = false;
XErrorHandler previous = nullptr;
bool installed = false;

int onerror(::Display* display, XErrorEvent* error) {
  if (gone || (window != 0 && error->resourceid == window)) {
    gone = true;
    return 0;
  }
  return previous != nullptr ? previous(display, error) : 0;
}

void watch(SDL_Window* w) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_X11) return;
  window = info.info.x11.window;
  gone = false;
  if (!installed) {
    previous = XSetErrorHandler(onerror);
    installed = true;
  }
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

// Before SDL lets go of the display; not once the window is gone, as SDL would still make
// requests on it.
void unwatch() {
  if (installed) XSetErrorHandler(previous);
  installed = false;
  window = 0;
}

// Full screen is the window manager's to give; without one (a bare X server) SDL would take
// the whole desktop's size for the window's while the window stays as it was.
bool cangivefullscreen(SDL_Window* w) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_X11) return true;
  ::Display* display = info.info.x11.display;
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                        XA_WINDOW, &type, &format, &count, &after, &data);
  if (data != nullptr) XFree(data);
  return status == Success && type == XA_WINDOW && count == 1;
}

bool destroyed(const SDL_Event& event) {
  if (event.type != SDL_SYSWMEVENT || window == 0) return false;
  const SDL_SysWMmsg* msg = event.syswm.msg;
  if (msg->subsystem != SDL_SYSWM_X11 || msg->msg.x11.event.type != DestroyNotify) return false;
  return msg->msg.x11.event.xdestroywindow.window == window;
}

}  // namespace x11
#endif

// The window system destroyed the window: told by the event, or found by a failed request.
bool windowgone(const SDL_Event* event = nullptr) {
#if defined(SDL_VIDEO_DRIVER_X11)
  if (event != nullptr && x11::destroyed(*event)) x11::gone = true;
  return x11::gone;
#else
  (void)event;
  return false;
#endif
}

// While the window is open, a write to a display server that went away is to fail and be
// reported by the server's library (Xlib: status 1), not to end the process by SIGPIPE, as
// it did when the write came before the library had seen the connection close.
void (*pipeaction)(int) = SIG_ERR;

void ignorepipe() {
  if (pipeaction == SIG_ERR) pipeaction = std::signal(SIGPIPE, SIG_IGN);
}

void restorepipe() {
  if (pipeaction != SIG_ERR) std::signal(SIGPIPE, pipeaction);
  pipeaction = SIG_ERR;
}

// One pixel of a surface that is not 32 bits deep, in its own byte order.
void storepixel(std::uint8_t* at, int bytes, std::uint32_t value) {
  switch (bytes) {
    case 1:
      *at = static_cast<std::uint8_t>(value);
      break;
    case 2: {
      const auto v = static_cast<std::uint16_t>(value);
      std::memcpy(at, &v, 2);
      break;
    }
    default:
#if SDL_BYTEORDER == SDL_BIG_ENDIAN
      std::memcpy(at, reinterpret_cast<const std::uint8_t*>(&value) + 4 - bytes, bytes);
#else
      std::memcpy(at, &value, bytes);
#endif
      break;
  }
}

bool showsanything(const char* driver) {
  const std::string name = driver != nullptr ? driver : "";
  return name != "offscreen" && name != "dummy" && name != "evdev";
}

}  // namespace

SdlDisplay& sdldisplay() {
  static SdlDisplay instance;
  return instance;
}

Display& programdisplay() {
  return sdldisplay();
}

bool SdlDisplay::open(const char* title) {
  if (window_ != nullptr) return true;
  ignorepipe();
  if (!initialised_) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      std::fprintf(stderr, "%s\n", messages::nowindow(SDL_GetError()).c_str());
      restorepipe();
      return false;
    }
    // Without a display SDL falls back on drivers that show nothing; they serve only when
    // asked for by name (SDL_VIDEODRIVER=dummy), as in tests.
    if (SDL_GetHint(SDL_HINT_VIDEODRIVER) == nullptr &&
        !showsanything(SDL_GetCurrentVideoDriver())) {
      std::fprintf(stderr, "%s\n", messages::nowindow(messages::nodisplay()).c_str());
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      restorepipe();
      return false;
    }
    initialised_ = true;
  }
  gone_ = false;
  quit_ = false;
  stale_ = true;
  covering_ = false;
  surface_ = nullptr;
  shown_.fill(0);
  sent_ = 0;
  keysout_.clear();
  tracekeys_ = std::getenv("LINESIM_TRACE_KEYS") != nullptr;

  // The window's surface is memory of the program's own, shared with the X server where it
  // can be: no graphics card or GL driver is needed. SDL_FRAMEBUFFER_ACCELERATION=1 in the
  // environment has SDL show it through an accelerated renderer instead.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");

  SDL_Rect desktop{0, 0, screenwidth, screenheight};
  SDL_GetDisplayUsableBounds(0, &desktop);
  const int scale = openingscale(desktop.w, desktop.h);
  // Hidden until everything is in place: from outside the window can be closed as soon as
  // it shows.
  title_ = title;
  pictureuntil_.reset();
  window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED,
                             SDL_WINDOWPOS_CENTERED, screenwidth * scale, screenheight * scale,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
  if (window_ == nullptr || !takesurface()) {
    std::fprintf(stderr, "%s\n", messages::nowindow(SDL_GetError()).c_str());
    close();
    return false;
  }
  SDL_SetWindowMinimumSize(window_, screenwidth, screenheight);
#if defined(SDL_VIDEO_DRIVER_X11)
  x11::watch(window_);
#endif
  SDL_ShowWindow(window_);
  SDL_StartTextInput();
  repaint();
  return true;
}

void SdlDisplay::close() {
  surface_ = nullptr;
  if (gone_) {
    // Nothing of the window is left to free, and SDL would fail trying; the process ends.
    window_ = nullptr;
    return;
  }
#if defined(SDL_VIDEO_DRIVER_X11)
  x11::unwatch();
#endif
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  window_ = nullptr;
  restorepipe();
  // SDL itself stays: letting it go would unload the display's drivers, which keep a few
  // allocations to the end, and the process ends soon after the window does.
}

void SdlDisplay::shutdown() {
  close();
  if (initialised_ && !gone_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  initialised_ = false;
}

std::uint64_t SdlDisplay::millis() {
  const auto since = steadyclock::now().time_since_epoch();
  return static_cast<std::uint64_t>(std::chrono::floor<std::chrono::milliseconds>(since).count());
}

// The title looks for a key after each of 5000 pauses of a millisecond; a wake-up for each
// would cost a few per cent of a processor.
unsigned SdlDisplay::pausegrain() {
  return 20;
}

bool SdlDisplay::takesurface() {
  SDL_Surface* s = SDL_GetWindowSurface(window_);
  if (s == nullptr) {
    surface_ = nullptr;
    return false;
  }
  if (s != surface_ || s->w != surfacewidth_ || s->h != surfaceheight_) {
    surface_ = s;
    surfacewidth_ = s->w;
    surfaceheight_ = s->h;
    stale_ = true;
    for (std::size_t i = 0; i < palette.size(); ++i)
      colours_[i] = SDL_MapRGB(s->format, (palette[i] >> 16) & 0xFF, (palette[i] >> 8) & 0xFF,
                               palette[i] & 0xFF);
  }
  return true;
}

SDL_Rect SdlDisplay::paint(int x, int y, int width, int height) {
  const Placement p = placescreen(surface_->w, surface_->h);
  const int k = p.scale;
  // The window's part, clipped to the surface: the window may be smaller than the screen.
  const int left = std::max(0, p.x + x * k), right = std::min(surface_->w, p.x + (x + width) * k);
  const int top = std::max(0, p.y + y * k), bottom = std::min(surface_->h, p.y + (y + height) * k);
  if (left >= right || top >= bottom) return {0, 0, 0, 0};
  const int bpp = surface_->format->BytesPerPixel;
  const bool locked = SDL_MUSTLOCK(surface_) && SDL_LockSurface(surface_) == 0;
  auto* const base = static_cast<std::uint8_t*>(surface_->pixels);
  for (int sy = y; sy < y + height; ++sy) {
    const int from = std::max(top, p.y + sy * k), to = std::min(bottom, p.y + (sy + 1) * k);
    if (from >= to) continue;
    std::uint8_t* const row = base + static_cast<std::ptrdiff_t>(from) * surface_->pitch;
    const std::uint8_t* const indices = &shown_[static_cast<std::size_t>(sy) * screenwidth];
    if (bpp == 4 && k == 1) {
      auto* out = reinterpret_cast<std::uint32_t*>(row) + left;
      for (int sx = left - p.x; sx < right - p.x; ++sx) *out++ = colours_[indices[sx] & 15];
    } else {
      int wx = left;
      for (int sx = (left - p.x) / k; wx < right; ++sx) {
        const std::uint32_t c = colours_[indices[sx] & 15];
        const int end = std::min(right, p.x + (sx + 1) * k);
        if (bpp == 4) {
          auto* out = reinterpret_cast<std::uint32_t*>(row);
          for (; wx < end; ++wx) out[wx] = c;
        } else {
          for (; wx < end; ++wx) storepixel(row + wx * bpp, bpp, c);
        }
      }
    }
    // The other window rows of this screen row are the same.
    for (int wy = from + 1; wy < to; ++wy)
      std::memcpy(base + static_cast<std::ptrdiff_t>(wy) * surface_->pitch + left * bpp,
                  row + left * bpp, static_cast<std::size_t>(right - left) * bpp);
  }
  if (locked) SDL_UnlockSurface(surface_);
  return {left, top, right - left, bottom - top};
}

void SdlDisplay::repaint() {
  if (window_ == nullptr || gone_) return;
  // A surface that SDL found out of date while sending is made anew once and drawn again.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!takesurface()) return;
    SDL_FillRect(surface_, nullptr, colours_[0]);
    paint(0, 0, screenwidth, screenheight);
    if (SDL_UpdateWindowSurface(window_) == 0) {
      stale_ = false;
      sent_ += static_cast<std::uint64_t>(surface_->w) * surface_->h;
      return;
    }
    surface_ = nullptr;
  }
}

void SdlDisplay::expose() {
  if (window_ == nullptr || gone_) return;
  // takesurface() finds a surface made anew, which holds nothing yet.
  if (!stale_ && takesurface() && !stale_ && SDL_UpdateWindowSurface(window_) == 0) {
    sent_ += static_cast<std::uint64_t>(surface_->w) * surface_->h;
    return;
  }
  repaint();
}

void SdlDisplay::present() {
  if (window_ == nullptr || gone_) return;
  if (!takesurface()) return;
  if (stale_) {
    std::copy(framebuffer.pixels.begin(), framebuffer.pixels.end(), shown_.begin());
    repaint();
    tracekeys(true);
    return;
  }
  // The screen in tiles of 8 x 8; a run of changed tiles in a band of 8 rows is one
  // rectangle, and one of the band above with the same columns grows down into it.
  runs_.clear();
  open_.clear();
  for (int band = 0; band < screenheight; band += tile) {
    std::array<bool, columns> changed{};
    bool any = false;
    for (int y = band; y < band + tile; ++y) {
      const std::size_t row = static_cast<std::size_t>(y) * screenwidth;
      for (int c = 0; c < columns; ++c) {
        std::uint64_t a, b;
        std::memcpy(&a, &framebuffer.pixels[row + c * tile], tile);
        std::memcpy(&b, &shown_[row + c * tile], tile);
        if (a != b) changed[c] = any = true;
      }
    }
    next_.clear();
    if (any) {
      const std::size_t from = static_cast<std::size_t>(band) * screenwidth;
      std::copy_n(&framebuffer.pixels[from], tile * screenwidth, &shown_[from]);
      for (int c = 0; c < columns;) {
        if (!changed[c]) {
          ++c;
          continue;
        }
        int end = c;
        while (end < columns && changed[end]) ++end;
        Run run{c * tile, end * tile, band, band + tile};
        for (Run& r : open_) {
          if (r.x0 == run.x0 && r.x1 == run.x1) {
            run.y0 = r.y0;
            r.x1 = r.x0;  // taken over
            break;
          }
        }
        next_.push_back(run);
        c = end;
      }
    }
    for (const Run& r : open_)
      if (r.x1 > r.x0) runs_.push_back(r);
    open_.swap(next_);
  }
  runs_.insert(runs_.end(), open_.begin(), open_.end());
  rects_.clear();
  for (const Run& r : runs_) {
    const SDL_Rect to = paint(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
    if (to.w > 0) rects_.push_back(to);
  }
  if (!rects_.empty()) {
    if (SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size())) != 0) {
      stale_ = true;
      repaint();
    } else {
      for (const SDL_Rect& r : rects_) sent_ += static_cast<std::uint64_t>(r.w) * r.h;
    }
  }
  tracekeys(true);
}

void SdlDisplay::keytaken() {
  if (tracekeys_) keysout_.push_back(keydown_);
}

// A key's screen is presented once the program has read every key typed so far; keys read
// and then waited after without a new screen are told apart.
void SdlDisplay::tracekeys(bool presented) {
  if (!tracekeys_ || keysout_.empty() || keyqueued()) return;
  const steadyclock::time_point now = steadyclock::now();
  for (const steadyclock::time_point taken : keysout_) {
    if (presented) {
      const double ms = std::chrono::duration<double, std::milli>(now - taken).count();
      std::fprintf(stderr, "linesim: key to present %.3f ms\n", ms);
    } else {
      std::fprintf(stderr, "linesim: key without a new screen\n");
    }
  }
  std::fflush(stderr);
  keysout_.clear();
}

void SdlDisplay::togglefullscreen() {
  if (covering_) {
    // Back from covering the desktop by hand.
    covering_ = false;
    SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
    SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
  } else if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0) {
    SDL_SetWindowFullscreen(window_, 0);
#if defined(SDL_VIDEO_DRIVER_X11)
  } else if (!x11::cangivefullscreen(window_)) {
    // No window manager: the window is made as large as the desktop itself.
    SDL_Rect desktop;
    if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &desktop) != 0) return;
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
    covering_ = true;
    SDL_SetWindowPosition(window_, desktop.x, desktop.y);
    SDL_SetWindowSize(window_, desktop.w, desktop.h);
#endif
  } else {
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
  }
  stale_ = true;
  repaint();
}

void SdlDisplay::savepicture() {
  // Where the user looks: the window's title says what became of the picture.
  SDL_SetWindowTitle(window_, reportpicture(savescreenshot(framebuffer)).c_str());
  pictureuntil_ = steadyclock::now() + std::chrono::milliseconds(picturetitle_ms);
}

void SdlDisplay::restoretitle() {
  if (!pictureuntil_ || steadyclock::now() < *pictureuntil_) return;
  pictureuntil_.reset();
  SDL_SetWindowTitle(window_, title_.c_str());
}

void SdlDisplay::lostwindow() {
  gone_ = true;
  quit_ = true;
}

bool SdlDisplay::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      quit_ = true;
      return false;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          quit_ = true;
          return false;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
          expose();
          return false;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_MAXIMIZED:
          stale_ = true;
          repaint();
          return false;
        default:
          return false;
      }
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      // An accelerated renderer under the surface lost what it held.
      stale_ = true;
      repaint();
      return false;
    case SDL_SYSWMEVENT:
      if (windowgone(&event)) lostwindow();
      return false;
    case SDL_KEYDOWN:
      if (tracekeys_) keydown_ = steadyclock::now();
      if (event.key.repeat == 0) {
        switch (windowkey(event.key.keysym)) {
          case WindowKey::fullscreen:
            togglefullscreen();
            break;
          case WindowKey::screenshot:
            savepicture();
            break;
          case WindowKey::none:
            break;
        }
      }
      break;
    // A touch comes as a finger and again as the mouse SDL makes of it (and a mouse may be
    // made into a finger): each press is taken once, from its own device.
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button != SDL_BUTTON_LEFT || event.button.which == SDL_TOUCH_MOUSEID)
        return false;
      return press(event.button.x, event.button.y);
    case SDL_FINGERDOWN: {
      if (event.tfinger.touchId == SDL_MOUSE_TOUCHID || surface_ == nullptr) return false;
      // The finger's place is a fraction of the window, whose surface is as large.
      return press(static_cast<int>(event.tfinger.x * static_cast<float>(surface_->w)),
                   static_cast<int>(event.tfinger.y * static_cast<float>(surface_->h)));
    }
    default:
      break;
  }
  codes_.clear();
  keys_.translate(event, codes_);
  for (int code : codes_) pushkey(code);
  if (codes_.empty()) return false;
  keytaken();
  return true;
}

bool SdlDisplay::press(int windowx, int windowy) {
  if (surface_ == nullptr) return false;
  if (tracekeys_) keydown_ = steadyclock::now();
  if (!windowpress(surface_->w, surface_->h, windowx, windowy)) return false;
  keytaken();
  return true;
}

void SdlDisplay::pumpevents(int timeout_ms) {
  if (window_ == nullptr) return;
  const steadyclock::time_point end = steadyclock::now() + std::chrono::milliseconds(timeout_ms);
  // The keys read since the last present left the screen as it was.
  if (timeout_ms != 0) tracekeys(false);
  SDL_Event event;
  // Everything that is waiting, however much: keys typed while the program computed.
  bool gotkey = drain();
  while (!gotkey && !quit_ && timeout_ms != 0) {
    if (windowgone()) {
      lostwindow();
      break;
    }
    int wait = idlewait_ms;
    if (timeout_ms > 0) {
      const steadyclock::duration left = end - steadyclock::now();
      if (left <= steadyclock::duration::zero()) break;
      // Rounded up; SDL's own wait may still end a little early, and then this waits again.
      wait = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
    }
    // A picture's message in the title ends on time, whatever the wait.
    if (pictureuntil_) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(*pictureuntil_ - steadyclock::now());
      wait = std::clamp(static_cast<int>(left.count()), 0, wait);
    }
    const bool got = SDL_WaitEventTimeout(&event, wait) != 0;
    restoretitle();
    if (!got) continue;
    gotkey |= handle(event);
    gotkey |= drain();
  }
  restoretitle();
  if (windowgone()) lostwindow();
  if (quit_) {
    quit_ = false;
    requestquit();
  }
}

bool SdlDisplay::drain() {
  SDL_Event event;
  bool gotkey = false;
  while (SDL_PollEvent(&event))
    if (!quit_) gotkey |= handle(event);
  return gotkey;
}

}  // namespace platform
