// Every screen as a whole frame: the program runs with its real model and screens on the
// memory display, and each frame it shows while waiting for a key is compared pixel for
// pixel with a picture kept beside this file. Probe tests say what a pixel means; these say
// that no pixel moved.
//
// The pictures change only on purpose: LINESIM_UPDATE_GOLDEN=1 writes them anew into the
// source tree (scripts/update-golden.sh), and a rewritten picture is looked at before it is
// committed. On a mismatch the frame got and a difference picture go to the build tree.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "control/keyboard.h"
#include "control/program.h"
#include "gfx/graphics.h"
#include "model/random.h"
#include "platform/console.h"
#include "platform/display_memory.h"
#include "platform/farheap.h"
#include "platform/framebuffer.h"
#include "screens/charts.h"
#include "tests/support/frame.h"
#include "tests/support/programrun.h"
#include "tests/support/screenpicture.h"

namespace {

using control::keyaltx;
using control::keyenter;
using control::keyesc;
using control::keyf1;
using control::keyright;
using testsupport::Frame;
using testsupport::GraphicsMode;
using testsupport::ProgramRun;

ProgramRun runprogram(bool vga16, std::uint16_t seed, const std::vector<int>& keys) {
  testsupport::ProgramStart start;
  start.seed = seed;
  start.mode = vga16 ? GraphicsMode::vga16 : GraphicsMode::svga256;
  start.keys = keys;
  return testsupport::runprogram(start);
}

const std::string goldendir = LINESIM_GOLDEN_DIR;
const std::string faultdir = std::string(LINESIM_PICTURE_DIR) + "/golden";

bool updating() {
  const char* v = std::getenv("LINESIM_UPDATE_GOLDEN");
  return v != nullptr && std::string(v) == "1";
}

// The frame is the golden picture, pixel for pixel; otherwise how and where it is not.
::testing::AssertionResult matchesgolden(const Frame& actual, const std::string& name,
                                         const std::string& label) {
  const std::string path = goldendir + "/" + name + ".png";
  Frame expected{};
  if (std::string error = testsupport::readframe(path, expected); !error.empty())
    return ::testing::AssertionFailure() << error << " (LINESIM_UPDATE_GOLDEN=1 makes it)";

  ::testing::AssertionResult same = testsupport::samepicture(actual, expected);
  if (same) return same;

  const std::string got = faultdir + "/" + label + "-got.png";
  const std::string diff = faultdir + "/" + label + "-difference.png";
  testsupport::writeframe(got, actual);
  testsupport::writedifference(diff, actual, expected);
  return ::testing::AssertionFailure()
         << label << " against " << path << ": " << same.message() << "\n  frame got: " << got
         << "\n  difference (light magenta): " << diff;
}

struct Case {
  const char* name;  // the golden picture
  std::uint16_t seed;
  std::vector<int> keys;
  int frame;  // which shown frame, counted from the title's; -1: the screen as the program ended
  int frames;  // how many frames the run shows in all
};

constexpr int anykey = 'a';

// Seed 1 is a typical start; 65535 is the last seed the clock can give; 12345 is also
// the seed of the charts.
const std::vector<Case> cases = {
    {"title", 1, {anykey, keyaltx}, 0, 2},
    {"results-1", 1, {anykey, keyaltx}, 1, 2},
    {"results-12345", 12345, {anykey, keyaltx}, 1, 2},
    {"results-65535", 65535, {anykey, keyaltx}, 1, 2},
    {"charts-12345", 12345, {anykey, keyf1, keyaltx}, 2, 3},
    {"dialog-yes-1", 1, {anykey, keyesc, keyright, keyaltx}, 2, 4},
    {"dialog-no-1", 1, {anykey, keyesc, keyright, keyaltx}, 3, 4},
    {"closing-1", 1, {anykey, keyesc, keyenter}, -1, 3},
};

TEST(GoldenFrames, EveryScreenIsItsPicturePixelForPixelInBothModes) {
  for (const Case& c : cases) {
    for (bool vga16 : {false, true}) {
      const std::string label = std::string(c.name) + (vga16 ? "-vga16" : "-svga256");
      SCOPED_TRACE(label);
      const ProgramRun run = runprogram(vga16, c.seed, c.keys);
      ASSERT_EQ(run.end, ProgramRun::End::exited) << "the program did not end through finishwork";
      ASSERT_EQ(run.status, 0);
      ASSERT_EQ(static_cast<int>(run.frames.size()), c.frames) << "frames shown";
      const Frame& frame = c.frame < 0 ? run.last : run.frames[static_cast<std::size_t>(c.frame)];
      if (updating() && !vga16) {
        ASSERT_TRUE(testsupport::writeframe(goldendir + "/" + c.name + ".png", frame));
        continue;
      }
      EXPECT_TRUE(matchesgolden(frame, c.name, label));
    }
  }
}

// The comparison itself: a frame one pixel off is caught, named and drawn.
TEST(GoldenFrames, AMismatchIsCountedLocatedAndDrawn) {
  if (updating()) GTEST_SKIP() << "writing the pictures";
  const ProgramRun run = runprogram(false, 1, {anykey, keyaltx});
  ASSERT_EQ(run.frames.size(), 2u);
  Frame moved = run.frames[1];
  moved[100 * platform::screenwidth + 530] ^= 1;
  moved[479 * platform::screenwidth + 639] = 13;
  const ::testing::AssertionResult result = matchesgolden(moved, "results-1", "selfcheck");
  ASSERT_FALSE(result);
  const std::string message = result.message();
  EXPECT_NE(message.find("2 pixels differ"), std::string::npos) << message;
  EXPECT_NE(message.find("(530, 100)"), std::string::npos) << message;
  EXPECT_NE(message.find("(639, 479): 13 (light magenta) instead of 7 (light grey)"),
            std::string::npos)
      << message;

  Frame difference{};
  ASSERT_EQ(testsupport::readframe(faultdir + "/selfcheck-difference.png", difference), "");
  EXPECT_EQ(difference[100 * platform::screenwidth + 530], 13) << "a differing pixel is marked";
  EXPECT_EQ(difference[479 * platform::screenwidth + 639], 15) << "so is one that is itself 13";
  EXPECT_EQ(difference[0], testsupport::unknowncolour) << "the rest is dimmed";
  Frame got{};
  ASSERT_EQ(testsupport::readframe(faultdir + "/selfcheck-got.png", got), "");
  EXPECT_EQ(got, moved);
}

}  // namespace

namespace {

// Whatever an earlier test left in the process, a run starts as a new process would: here a
// tiny far heap, a display that refuses to open, a key typed ahead, a moved sequence, the
// loop's last key, drawing settings and graphics left open.
TEST(GoldenFrames, ARunStartsAfreshWhateverTheProcessHeld) {
  if (updating()) GTEST_SKIP() << "writing the pictures";
  testsupport::runprogram({});  // graphics opened and left waiting at the results
  platform::setfarheapsize(16);
  platform::memorydisplay().refuseopen(true);
  platform::pushkey(keyesc);
  model::srand(77);
  control::lastkey = keyesc;
  control::svgamode = 0;
  gfx::setcolor(4);
  gfx::setfillstyle(gfx::solidfill, 9);
  gfx::settextjustify(gfx::centertext, gfx::centertext);
  screens::hist[500] = 99;
  const ProgramRun run = runprogram(false, 1, {anykey, keyesc, keyright, keyaltx});
  ASSERT_EQ(run.end, ProgramRun::End::exited);
  ASSERT_EQ(run.frames.size(), 4u);
  EXPECT_TRUE(matchesgolden(run.frames[0], "title", "afresh-title"));
  EXPECT_TRUE(matchesgolden(run.frames[2], "dialog-yes-1", "afresh-dialog"));
  EXPECT_TRUE(matchesgolden(run.frames[3], "dialog-no-1", "afresh-dialog-no"));
}

}  // namespace
