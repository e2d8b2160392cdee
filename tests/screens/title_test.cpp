#include "screens/title.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "control/keyboard.h"
#include "gfx/graphics.h"
#include "platform/console.h"
#include "platform/cp866.h"
#include "platform/display_memory.h"
#include "platform/framebuffer.h"
#include "tests/support/frame.h"
#include "tests/support/graphicstest.h"
#include "tests/support/textink.h"

namespace {

using testsupport::samepicture;
using testsupport::Frame;
using testsupport::textink;

constexpr const char* credit = "Модель производственной линии"_cp866;

// The title's picture is pinned by its golden frame; these are what a frame cannot show:
// where the credit line's ink lies, how long the title waits, and what it leaves behind.
class TitleScreen : public testsupport::RecordedGraphics {
 protected:
  void SetUp() override {
    RecordedGraphics::SetUp();
    gfx::settextjustify(gfx::centertext, gfx::centertext);
    creditline = textink(319, 349, credit);
    gfx::settextjustify(gfx::lefttext, gfx::toptext);
    leftink = textink(100, 100, "Ж"_cp866);
    gfx::setcolor(3);
  }

  std::vector<bool> creditline, leftink;
};

TEST_F(TitleScreen, CreditLineIsOneLineInsideThePanel) {
  int left = platform::screenwidth, right = -1, top = platform::screenheight, bottom = -1;
  for (int y = 0; y < platform::screenheight; ++y)
    for (int x = 0; x < platform::screenwidth; ++x)
      if (creditline[y * platform::screenwidth + x]) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  EXPECT_GE(left, 52);
  EXPECT_LE(right, 586);
  EXPECT_LE(bottom - top, 7) << "one line of the 8 x 8 font";
  // Every character has a glyph: the ink spans nearly the whole width the text takes.
  EXPECT_GE(right - left + 1, gfx::textwidth(credit) - 8);
  EXPECT_NEAR((left + right) / 2, 319, 1) << "centred on the screen";
}

struct Wait {
  const char* name;
  int key;        // 0: none
  int at;         // when it is typed, on the display's clock
  int endsat;     // the clock when the title goes
  bool leftover;  // the key comes after the title and is still to be read
};
void PrintTo(const Wait& w, std::ostream* os) {
  *os << w.name;
}

class TitleWait : public TitleScreen, public ::testing::WithParamInterface<Wait> {};

TEST_P(TitleWait, LastsFiveSecondsOrUntilAKeyThenTurnsLightGrey) {
  const Wait& w = GetParam();
  if (w.key != 0) platform::memorydisplay().typekey(w.key, w.at);
  screens::showtitle();

  EXPECT_EQ(platform::memorydisplay().millis(), static_cast<std::uint64_t>(w.endsat));
  ASSERT_EQ(recorder.frames.size(), 1u) << "the title is shown once, for the whole wait";
  Frame grey{};
  grey.fill(7);
  EXPECT_TRUE(samepicture(testsupport::takeshot(), grey));

  // The resting state the later screens draw in.
  EXPECT_EQ(gfx::getcolor(), 15);
  gfx::putpixel(5, 5, 1);
  gfx::bar(0, 0, 9, 9);
  EXPECT_EQ(gfx::getpixel(5, 5), 7) << "solid light grey fill";
  EXPECT_TRUE(textink(100, 100, "Ж"_cp866) == leftink) << "font 0, left and top";

  if (w.leftover) {
    EXPECT_EQ(control::readkey(), w.key);
  } else {
    EXPECT_FALSE(platform::keyqueued()) << "the key that ends the title is read whole";
    EXPECT_THROW(control::readkey(), platform::NoMoreKeys);
  }
}

INSTANTIATE_TEST_SUITE_P(
    , TitleWait,
    ::testing::Values(Wait{"NoKey", 0, 0, 5000, false}, Wait{"KeyTypedBefore", 'a', 0, 1, false},
                      Wait{"LetterMidway", 'a', 1234, 1234, false},
                      Wait{"ExtendedF1", control::keyf1, 2000, 2000, false},
                      Wait{"EscAtTheLastPoll", control::keyesc, 5000, 5000, false},
                      Wait{"KeyJustAfter", 'b', 5001, 5000, true}),
    [](const ::testing::TestParamInfo<Wait>& info) { return std::string(info.param.name); });

}  // namespace
