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
#include "tests/screens/framerecorder.h"
#include "tests/support/screenpicture.h"

namespace {

using testsupport::paintink;
using testsupport::paintrect;
using testsupport::paintring;
using testsupport::px;
using testsupport::samepicture;
using testsupport::Shot;
using testsupport::textink;

constexpr const char* credit = "Модель производственной линии"_cp866;

struct Ink {
  std::vector<bool> text, copy;
};

// A text and its copy, each drawn alone with the settings in effect.
Ink inkpair(int x, int y, int copyx, int copyy, const char* text) {
  return {textink(x, y, text), textink(copyx, copyy, text)};
}

bool any(const std::vector<bool>& ink) {
  return std::find(ink.begin(), ink.end(), true) != ink.end();
}

class TitleScreen : public testsupport::RecordedGraphics {
 protected:
  void SetUp() override {
    RecordedGraphics::SetUp();
    gfx::settextjustify(gfx::centertext, gfx::centertext);
    gfx::setusercharsize(7, 10, 6, 10);
    gfx::settextstyle(gfx::triplexfont, 0, 0);
    course = inkpair(319, 159, 323, 163, "Курсовая pабота по"_cp866);
    gfx::setusercharsize(8, 10, 8, 10);
    modelling = inkpair(319, 199, 323, 203, "ИМИТАЦИОННОМУ"_cp866);
    systems = inkpair(319, 232, 323, 236, "МОДЕЛИРОВАНИЮ СИСТЕМ"_cp866);
    gfx::settextstyle(gfx::defaultfont, 0, 0);
    variant = inkpair(319, 279, 318, 278, "ВАРИАНТ N 20"_cp866);
    creditline = inkpair(319, 349, 318, 348, credit);
    gfx::settextjustify(gfx::lefttext, gfx::toptext);
    leftink = textink(100, 100, "Ж"_cp866);
    gfx::setcolor(3);
  }

  Shot title() const {
    Shot s{};
    s.fill(8);
    paintrect(s, 50, 100, 588, 378, 7);
    paintring(s, 50, 100, 588, 378, 15, 0);
    paintring(s, 51, 101, 587, 377, 15, 0);
    paintink(s, course.copy, 8);
    paintink(s, course.text, 15);
    paintink(s, modelling.copy, 8);
    paintink(s, modelling.text, 14);
    paintink(s, systems.copy, 8);
    paintink(s, systems.text, 14);
    paintink(s, variant.copy, 0);
    paintink(s, variant.text, 14);
    paintrect(s, 170, 314, 470, 314, 8);
    paintrect(s, 170, 315, 470, 315, 15);
    paintink(s, creditline.copy, 0);
    paintink(s, creditline.text, 11);
    return s;
  }

  Ink course, modelling, systems, variant, creditline;
  std::vector<bool> leftink;
};

TEST_F(TitleScreen, ShowsThePanelHeadingsRuleAndLines) {
  for (const Ink* ink : {&course, &modelling, &systems, &variant, &creditline})
    ASSERT_TRUE(any(ink->text) && any(ink->copy));
  screens::showtitle();

  ASSERT_EQ(recorder.frames.size(), 1u);
  EXPECT_TRUE(samepicture(recorder.frames[0], title()));
  platform::framebuffer.pixels = recorder.frames[0];
  testsupport::savepicture("title");
}

TEST_F(TitleScreen, CreditLineIsOneLineInsideThePanel) {
  int left = platform::screenwidth, right = -1, top = platform::screenheight, bottom = -1;
  for (int y = 0; y < platform::screenheight; ++y)
    for (int x = 0; x < platform::screenwidth; ++x)
      if (creditline.text[y * platform::screenwidth + x]) {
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
  ASSERT_EQ(recorder.frames.size(), 1u);
  EXPECT_TRUE(samepicture(recorder.frames[0], title()));
  Shot grey{};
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
