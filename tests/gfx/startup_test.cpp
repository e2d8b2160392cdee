/*
 * Drives the start-up and shutdown of graphics against an in-memory display and checks what a user
 * would notice: the exit status, the text on standard output, the window title and the pixels left
 * behind. Code that ends the program does so as a ProgramEnded exception while an ExitCatcher is
 * in scope, so a test can read the status and carry on. The driver table, the last graphics error,
 * the framebuffer and the message language outlive a single test. For that reason the fixture
 * resets drivers and graphics around each test, and a test that switches the language puts it
 * back.
 */
#include "gfx/startup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "gfx/device.h"
#include "gfx/graphics.h"
#include "messages/messages.h"
#include "platform/console.h"
#include "platform/display.h"
#include "platform/display_memory.h"
#include "platform/framebuffer.h"
#include "platform/process.h"
#include "tests/support/memorygraphics.h"
#include "tests/support/programend.h"

namespace {

using platform::memorydisplay;

// Text mode with the library as a fresh process has it; graphics closed again afterwards.
class Startup : public testing::Test {
 protected:
  void SetUp() override {
    testsupport::closegraphics();
    gfx::resetdrivers();
    // Reading the result clears it, so an error left by an earlier test cannot show up as this
    // test's own.
    gfx::graphresult();
  }
  void TearDown() override {
    testsupport::closegraphics();
    // Drops the names and images a test has registered; otherwise they would take up table slots
    // or make a driver known too early in a later test.
    gfx::resetdrivers();
  }

  struct Failure {
    std::string output;
    // The full int given to the exit, not yet cut to eight bits, so -2 is compared as -2 and not
    // as 254.
    int status;
  };
  // Runs a start-up that must fail: what it wrote on standard output and its exit status.
  // Two keys are queued; the start-up must take exactly one.
  Failure failing(void (*start)()) {
    // Has to be in scope before start() runs, because it is what turns the exit into the exception
    // caught below.
    testsupport::ExitCatcher catcher;
    platform::pushkey('a');
    platform::pushkey('b');
    testing::internal::CaptureStdout();
    // A value no case expects: if the start-up returns, the caller's comparison of the status
    // fails too.
    int status = 1000;
    try {
      start();
      ADD_FAILURE() << "the start-up returned";
    } catch (const testsupport::ProgramEnded& end) {
      status = end.status;
    }
    // This also ends the capture, so it stands after the catch, where both the returning and the
    // throwing path arrive.
    Failure f{testing::internal::GetCapturedStdout(), status};
    // Getting 'b' shows that 'a' was consumed. A start-up that did not wait would leave 'a' here,
    // and the empty queue checked next shows that nothing else is pending.
    EXPECT_EQ(platform::getch(), 'b') << "the start-up must wait for exactly one key";
    EXPECT_FALSE(platform::keyqueued());
    EXPECT_FALSE(platform::displayopen()) << "a failed start-up leaves text mode";
    EXPECT_EQ(gfx::maxx, 0);
    EXPECT_EQ(gfx::maxy, 0);
    return f;
  }
};

TEST_F(Startup, BothModesOpenTheWholeScreen) {
  // The title is ours, in the user's language.
  struct Case {
    void (*start)();
    messages::Language language;
    const char* title;
  } cases[] = {{gfx::initsvga256, messages::Language::en, "linesim - 640 x 480, 256 colours"},
               {gfx::initvga16, messages::Language::en, "linesim - 640 x 480, 16 colours"},
               {gfx::initsvga256, messages::Language::ru, "linesim — 640 × 480, цветов: 256"},
               {gfx::initvga16, messages::Language::ru, "linesim — 640 × 480, цветов: 16"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    testsupport::closegraphics();
    messages::setlanguage(c.language);
    // Colour 9 everywhere beforehand makes the zero checks on the first and last pixel prove that
    // opening the mode clears the screen.
    platform::framebuffer.pixels.fill(9);
    c.start();
    EXPECT_TRUE(memorydisplay().isopen());
    EXPECT_EQ(memorydisplay().title(), c.title);
    EXPECT_EQ(gfx::maxx, 639);
    EXPECT_EQ(gfx::maxy, 479);
    EXPECT_EQ(gfx::getmaxx(), 639);
    EXPECT_EQ(gfx::getmaxy(), 479);
    EXPECT_EQ(gfx::graphresult(), 0);
    EXPECT_EQ(platform::framebuffer.pixels[640 * 480 - 1], 0);
    EXPECT_EQ(platform::framebuffer.pixels[0], 0);
  }
  // The language is global, and other tests here compare the English title.
  messages::setlanguage(messages::Language::en);
}

TEST_F(Startup, SixteenColoursWrapColourIndicesAtSixteen) {
  gfx::initvga16();
  gfx::putpixel(3, 3, 20);
  // 20 modulo 16 is 4. With 256 colours the same index is stored unchanged, as the second half
  // checks.
  EXPECT_EQ(gfx::getpixel(3, 3), 4);
  gfx::initsvga256();
  gfx::putpixel(3, 3, 20);
  EXPECT_EQ(gfx::getpixel(3, 3), 20);
}

TEST_F(Startup, NoDisplayIsReportedWithTheModesOwnFormat) {
  memorydisplay().refuseopen(true);
  Failure svga = failing(gfx::initsvga256);
  EXPECT_EQ(svga.output, ">>Ошибка BGI: Graphics hardware not detected\n");
  EXPECT_EQ(svga.status, -2);
  // A parent process sees only the low eight bits of the status: -2 becomes 256 - 2 = 254.
  EXPECT_EQ(svga.status & 0xFF, 254);

  memorydisplay().refuseopen(true);
  Failure vga = failing(gfx::initvga16);
  EXPECT_EQ(vga.output, "Ошибка BGI: Graphics hardware not detected\n");
  EXPECT_EQ(vga.status, -2);
}

// Start-ups that differ from the 16-colour one only in the driver image they register.
gfx::DriverImage testimage;
gfx::GraphicsStart teststart;

// failing() takes a plain function pointer without arguments, so the case under test reaches the
// start-up through the two globals.
void starttest() {
  gfx::startgraphics(teststart);
}

TEST_F(Startup, BrokenDriverImagesFailTheStartUp) {
  struct Case {
    const char* what;
    void (*change)(gfx::DriverImage&);
    const char* output;
    int status;
  } cases[] = {
      {"no 640 x 480 mode", [](gfx::DriverImage& i) { i.modecount = 2; },
       "Ошибка BGI: Invalid graphics mode for selected driver\n", -10},
      {"mode 2 of another size",
       [](gfx::DriverImage& i) {
         // The mode count stays valid here, so the image itself is still accepted and the failure
         // comes from choosing the mode: -10. A refused image gives -3 instead, the same code as a
         // driver whose image was never registered.
         i.modes[2] = {800, 600, 16};
       },
       "Ошибка BGI: Invalid graphics mode for selected driver\n", -10},
      {"an image of another driver", [](gfx::DriverImage& i) { std::strcpy(i.name, "IBM8514"); },
       "Ошибка BGI: Device driver file not found (EGAVGA.BGI)\n", -3},
      {"not a driver image", [](gfx::DriverImage& i) { i.signature[0] = 'X'; },
       "Ошибка BGI: Device driver file not found (EGAVGA.BGI)\n", -3},
      {"a mode table out of range", [](gfx::DriverImage& i) { i.modecount = 1000; },
       "Ошибка BGI: Device driver file not found (EGAVGA.BGI)\n", -3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this, a good or broken image registered by the previous case could answer for this
    // one.
    gfx::resetdrivers();
    testimage = gfx::egavgaimage;
    c.change(testimage);
    teststart = gfx::vga16start;
    // Must follow the assignment from vga16start, which overwrites the image pointer. The image is
    // copied afresh for each case, so the changes do not add up.
    teststart.image = &testimage;
    Failure f = failing(starttest);
    EXPECT_EQ(f.output, c.output);
    EXPECT_EQ(f.status, c.status);
  }
  // The status of -10 as the process sees it.
  EXPECT_EQ(-10 & 0xFF, 246);
}

TEST_F(Startup, DriverImagesAreCheckedAndNeedAKnownName) {
  gfx::DriverImage image = gfx::svga256image;
  // SVGA256 is not one of the library's own drivers: its image is refused until it is installed.
  EXPECT_EQ(gfx::registerfarbgidriver(&gfx::svga256image), gfx::grinvaliddriver);
  EXPECT_STREQ(gfx::grapherrormsg(gfx::graphresult()), "Invalid device driver file (SVGA256.BGI)");
  const int svga = gfx::installuserdriver("Svga256", gfx::detectsvga);
  // Installed drivers get numbers above the built-in ones.
  EXPECT_GT(svga, gfx::vga);
  EXPECT_EQ(gfx::registerfarbgidriver(&gfx::svga256image), svga);
  // The library's own EGAVGA is known from the start.
  EXPECT_EQ(gfx::registerfarbgidriver(&gfx::egavgaimage), gfx::vga);

  // The name is installed by now and the rest of the image is intact, so the major version is the
  // only reason left to refuse it.
  image.major = 1;
  EXPECT_EQ(gfx::registerfarbgidriver(&image), gfx::grinvalidversion);
  EXPECT_EQ(gfx::graphresult(), gfx::grinvalidversion);
  const char notadriver[16] = "TRIP font data";
  EXPECT_EQ(gfx::registerfarbgidriver(notadriver), gfx::grinvaliddriver);
  EXPECT_EQ(gfx::registerfarbgidriver(nullptr), gfx::grinvaliddriver);
}

TEST_F(Startup, InstalledNamesCompareWithoutCase) {
  EXPECT_EQ(gfx::installuserdriver("egavga", gfx::detectvga), gfx::vga);
  // For a name already in the table the call adds nothing and returns the existing number; other
  // tests use it with a null detect function as a lookup.
  EXPECT_EQ(gfx::installuserdriver("EgaVga", nullptr), gfx::vga);
  const int svga = gfx::installuserdriver("Svga256", gfx::detectsvga);
  EXPECT_EQ(gfx::installuserdriver("SVGA256", gfx::detectsvga), svga);
  EXPECT_EQ(gfx::installuserdriver("svga256", nullptr), svga);
  const int other = gfx::installuserdriver("Other", nullptr);
  EXPECT_NE(other, svga);
  EXPECT_NE(other, gfx::vga);
  EXPECT_EQ(gfx::installuserdriver("", nullptr), gfx::grerror);
  EXPECT_EQ(gfx::installuserdriver(nullptr, nullptr), gfx::grerror);
  // The table holds ten drivers besides the library's own.
  for (int i = 0; i < 8; ++i)
    EXPECT_GT(gfx::installuserdriver(("D" + std::to_string(i)).c_str(), nullptr), 0);
  // Svga256, Other and D0 to D7 make ten. Egavga, the empty name and the null name took no slot,
  // or the last of the eight would have failed already. A full table still finds the names it
  // holds.
  EXPECT_EQ(gfx::installuserdriver("ONETOOMANY", nullptr), gfx::grerror);
  EXPECT_EQ(gfx::installuserdriver("svga256", nullptr), svga);
}

// Light red pixels of "Конец pаботы!", 13 characters of font 0 from (10, 110); -1 when
// anything else is drawn on the screen.
int closingmessagepixels() {
  int red = 0;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      const int c = platform::framebuffer.at(x, y);
      if (c == 0) continue;
      // The box spans 13 * 8 = 104 columns, 10 to 113, and the eight rows 110 to 117.
      const bool inbox = x >= 10 && x < 10 + 13 * 8 && y >= 110 && y < 118;
      if (!inbox || c != 12) return -1;
      ++red;
    }
  }
  return red;
}

int detectcalls = 0;
int countingdetect() {
  ++detectcalls;
  // initgraph hands this number back as the detected mode.
  return 2;
}

TEST_F(Startup, DetectFunctionsAreCalledOnlyWhenAskedToDetect) {
  // Starts the count afresh when the tests are repeated within one process.
  detectcalls = 0;
  teststart = gfx::svga256start;
  teststart.detect = countingdetect;
  gfx::startgraphics(teststart);
  EXPECT_EQ(detectcalls, 0);
  EXPECT_EQ(memorydisplay().title(), "linesim - 640 x 480, 256 colours");

  testsupport::closegraphics();
  // The start-up above installed the counting function under the driver's name, and closing
  // graphics keeps that entry, so detection now finds it and calls it once.
  int driver = gfx::detect;
  int mode = 0;
  gfx::initgraph(&driver, &mode, "");
  EXPECT_EQ(gfx::graphresult(), 0);
  EXPECT_EQ(detectcalls, 1);
  EXPECT_EQ(driver, gfx::installuserdriver("svga256", nullptr));
  EXPECT_EQ(mode, 2);
  EXPECT_TRUE(memorydisplay().isopen());
}

TEST_F(Startup, InitgraphFailuresAndGraphresult) {
  int driver = gfx::installuserdriver("egavga", gfx::detectvga);
  int mode = 2;
  // Installed but never registered: the library would need the file.
  gfx::initgraph(&driver, &mode, "");
  // Kept in a variable because a second read would already return 0.
  const int code = gfx::graphresult();
  EXPECT_EQ(code, gfx::grfilenotfound);
  EXPECT_STREQ(gfx::grapherrormsg(code), "Device driver file not found (EGAVGA.BGI)");
  EXPECT_EQ(gfx::graphresult(), 0) << "reading the result resets it";

  gfx::registerfarbgidriver(&gfx::egavgaimage);
  struct Case {
    int driver, mode, result;
  } cases[] = {{gfx::vga, 0, -10},    {gfx::vga, 3, -10}, {gfx::vga, -1, -10},
               {gfx::vga + 5, 2, -2}, {-4, 2, -2},        {gfx::vga, 2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "driver " << c.driver << " mode " << c.mode);
    // Copied for each case because initgraph takes both by pointer and can write to them. The one
    // successful case comes last, so the display is still closed when each failing case is
    // checked.
    driver = c.driver;
    mode = c.mode;
    gfx::initgraph(&driver, &mode, "");
    EXPECT_EQ(gfx::graphresult(), c.result);
    EXPECT_EQ(memorydisplay().isopen(), c.result == 0);
  }
  gfx::closegraph();
  EXPECT_FALSE(memorydisplay().isopen());
}

TEST_F(Startup, EveryErrorCodeHasItsMessage) {
  // The file name given here is what appears in brackets for -3, -4, -8 and -13. Codes without a
  // text of their own are shown by number, and 246 is not read back as -10.
  gfx::seterror(gfx::grinvalidfont, "TRIP.CHR");
  struct Case {
    int code;
    const char* message;
  } cases[] = {
      {0, "No error"},
      {-1, "(BGI) graphics not installed"},
      {-2, "Graphics hardware not detected"},
      {-3, "Device driver file not found (TRIP.CHR)"},
      {-4, "Invalid device driver file (TRIP.CHR)"},
      {-5, "Not enough memory to load driver"},
      {-6, "Out of memory in scan fill"},
      {-7, "Out of memory in flood fill"},
      {-8, "Font file not found (TRIP.CHR)"},
      {-9, "Not enough memory to load font"},
      {-10, "Invalid graphics mode for selected driver"},
      {-11, "Graphics error"},
      {-12, "Graphics I/O error"},
      {-13, "Invalid font file (TRIP.CHR)"},
      {-14, "Invalid font number"},
      {-15, "Graphics error (-15)"},
      {-16, "Invalid Printer Initialize"},
      {-17, "Printer Module Not Linked"},
      {-18, "Invalid File Version Number"},
      {-19, "Graphics error (-19)"},
      {246, "Graphics error (246)"},
      {1, "Graphics error (1)"},
  };
  for (const Case& c : cases) EXPECT_STREQ(gfx::grapherrormsg(c.code), c.message) << c.code;
}

TEST_F(Startup, FinishworkShowsItsMessageThenLeavesGraphicsWithStatusZero) {
  testsupport::opengraphics();
  testsupport::ExitCatcher catcher;
  platform::framebuffer.pixels.fill(0);
  // Stays -1, and fails the check, if finishwork returns instead of ending the program.
  int status = -1;
  try {
    gfx::finishwork();
  } catch (const testsupport::ProgramEnded& end) {
    status = end.status;
  }
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(memorydisplay().isopen());
  // Asks for more than 78 pixels, six per character on average; the -1 for stray drawing fails as
  // well. The framebuffer keeps its picture after the display is closed, so the message can still
  // be counted.
  EXPECT_GT(closingmessagepixels(), 13 * 6);
}

TEST_F(Startup, FinishworkWithoutGraphicsOnlyExits) {
  // maxx 0 means graphics were never opened: nothing is closed.
  ASSERT_TRUE(platform::opendisplay("not by initgraph"));
  testsupport::ExitCatcher catcher;
  int status = -1;
  try {
    gfx::finishwork();
  } catch (const testsupport::ProgramEnded& end) {
    status = end.status;
  }
  EXPECT_EQ(status, 0);
  // The display was opened without initgraph, so maxx is still 0 and finishwork leaves the display
  // alone.
  EXPECT_TRUE(memorydisplay().isopen());
}

TEST_F(Startup, ClosingTheWindowEndsTheProgramThroughFinishwork) {
  testsupport::opengraphics(testsupport::GraphicsMode::vga16);
  testsupport::ExitCatcher catcher;
  memorydisplay().closewindow();
  int status = -1;
  try {
    // No key is queued: the wait notices the closed window and leaves through the exception, with
    // the closing message drawn on the way.
    platform::getch();
  } catch (const testsupport::ProgramEnded& end) {
    status = end.status;
  }
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(memorydisplay().isopen());
  EXPECT_GT(closingmessagepixels(), 13 * 6);
}

}  // namespace
