/*
 * Runs the exit dialog against a script of typed keys and compares every screen it shows, pixel
 * for pixel, with a picture painted independently. The fixture first captures the ink of each
 * text, then fills the screen with a pattern and keeps it as the background that must come back. A
 * test queues its keys, calls the dialog, and reads the recorded frames: one for each wait, so the
 * last key, which closes the box, adds none. Other tests cover ending the program, too little far
 * heap for the saved area, and the buttons drawn alone.
 */
#include "screens/exitdialog.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "control/keyboard.h"
#include "gfx/graphics.h"
#include "gfx/startup.h"
#include "model/productionline.h"
#include "platform/console.h"
#include "platform/cp866.h"
#include "platform/display_memory.h"
#include "platform/farheap.h"
#include "platform/framebuffer.h"
#include "screens/results.h"
#include "tests/support/frame.h"
#include "tests/support/graphicstest.h"
#include "tests/support/programend.h"
#include "tests/support/screenpicture.h"
#include "tests/support/textink.h"

namespace {

using testsupport::paintink;
using testsupport::paintrect;
using testsupport::paintring;
using testsupport::samepicture;
using testsupport::Frame;

// Keys the dialog has no use for; the tests type them to show that the box stays open and the mark
// stays put.
constexpr int up = 256 + 72;
constexpr int down = 256 + 80;
constexpr int tab = 9;
constexpr int cyrillicde = 0xA4;  // д in code page 866

// A screen in which every pixel differs from its neighbours, so that a restore off by one
// pixel, or a box drawn outside its place, shows.
void paintbusyscreen() {
  for (int y = 0; y < platform::screenheight; ++y)
    for (int x = 0; x < platform::screenwidth; ++x)
      platform::framebuffer.pixels[y * platform::screenwidth + x] =
          static_cast<std::uint8_t>((x * 3 + y * 5 + (x * y) % 7) % 16);
  // The pixels were written directly, not through gfx, so the flag is set by hand.
  platform::framebuffer.changed = true;
}

// Holds the expected inks and the background, and builds from them the picture the dialog should
// show.
class ExitDialog : public testsupport::RecordedGraphics {
 protected:
  void SetUp() override {
    RecordedGraphics::SetUp();
    // Ink depends on the justification in force when it is taken. Centred, x is the middle of the
    // text: 284 for the button spanning 254 to 313, 354 for the one spanning 324 to 383.
    gfx::settextjustify(gfx::centertext, gfx::toptext);
    question = testsupport::textink(319, 250, "Завеpшить pаботу?"_cp866);
    questioncopy = testsupport::textink(320, 251, "Завеpшить pаботу?"_cp866);
    yeslabel = testsupport::textink(284, 284, "Да"_cp866);
    nolabel = testsupport::textink(354, 284, "Hет"_cp866);
    // Left-top is also the state the dialog starts from and must leave behind; leftink is the
    // reference for checking that.
    gfx::settextjustify(gfx::lefttext, gfx::toptext);
    leftink = testsupport::textink(100, 100, "Ж"_cp866);
    farewell = testsupport::textink(10, 110, "Конец pаботы!"_cp866);
    paintbusyscreen();
    // Colour 5 appears nowhere in the expected dialog, so finding it current afterwards shows that
    // the caller's colour was put back.
    gfx::setcolor(5);
    before = testsupport::takeshot();
  }
  void TearDown() override {
    // The heap size outlives a test, and one test shrinks it. Resetting it here works even when an
    // ASSERT leaves that test early.
    platform::setfarheapsize(400 * 1024);
    RecordedGraphics::TearDown();
  }

  // The box over the screen as it was, with "Да" marked when yes.
  Frame dialog(bool yes) const {
    Frame s = before;
    paintrect(s, 194, 230, 443, 319, 12);
    paintring(s, 194, 230, 443, 319, 15, 0);
    paintring(s, 195, 231, 442, 318, 15, 0);
    paintring(s, 197, 233, 440, 316, 0, 15);
    // The copy lies one pixel right and down and must be painted first, so that the question in
    // colour 11 covers it where they overlap.
    paintink(s, questioncopy, 0);
    paintink(s, question, 11);
    button(s, 254, yes);
    button(s, 324, !yes);
    paintink(s, yeslabel, 0);
    paintink(s, nolabel, 0);
    return s;
  }
  // Selection changes the fill from 12 to 14 and swaps the two ring colours.
  static void button(Frame& s, int left, bool selected) {
    paintrect(s, left, 275, left + 59, 298, selected ? 14 : 12);
    if (selected) {
      paintring(s, left, 275, left + 59, 298, 0, 15);
    } else {
      paintring(s, left, 275, left + 59, 298, 15, 0);
    }
  }

  static void type(const std::vector<int>& keys) {
    // Three keys arrive at 100, 200 and 300, so the dialog has to wait for each, and each wait
    // gives one frame.
    for (std::size_t i = 0; i < keys.size(); ++i)
      platform::memorydisplay().typekey(keys[i], 100 * (i + 1));
  }

  // True when text drawn now lands where it does under left-top justification in font 0.
  bool justifiedlefttop() const { return testsupport::textink(100, 100, "Ж"_cp866) == leftink; }

  std::vector<bool> question, questioncopy, yeslabel, nolabel, leftink, farewell;
  Frame before{};
};

TEST_F(ExitDialog, OpensWithYesMarkedAndTheArrowsMoveTheMark) {
  type({control::keyright, control::keyleft, control::keyesc});
  screens::confirmexit();

  ASSERT_EQ(recorder.frames.size(), 3u);
  EXPECT_TRUE(samepicture(recorder.frames[0], dialog(true))) << "as opened";
  EXPECT_TRUE(samepicture(recorder.frames[1], dialog(false))) << "after Right";
  EXPECT_TRUE(samepicture(recorder.frames[2], dialog(true))) << "after Left";
  EXPECT_TRUE(samepicture(testsupport::takeshot(), before)) << "after Esc";
}

struct Keys {
  // Becomes the suffix of the test's name, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  std::vector<int> keys;
  bool ends;  // the program ends; otherwise the dialog returns
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Keys.
void PrintTo(const Keys& k, std::ostream* os) {
  *os << k.name;
}

class ExitDialogKeys : public ExitDialog, public ::testing::WithParamInterface<Keys> {};

TEST_P(ExitDialogKeys, ClosesOverTheRestoredScreen) {
  const Keys& c = GetParam();
  type(c.keys);
  // Must be alive before the dialog runs: the program's end then arrives below as an exception
  // carrying the status.
  testsupport::ExitCatcher catcher;
  bool ended = false;
  int status = -1;
  try {
    screens::confirmexit();
  } catch (const testsupport::ProgramEnded& e) {
    ended = true;
    status = e.status;
  }

  EXPECT_EQ(ended, c.ends);
  EXPECT_EQ(platform::farheapused(), 0u) << "the save buffer is freed";
  EXPECT_FALSE(platform::keyqueued());
  // Every key before the last one kept the dialog open and was shown.
  EXPECT_EQ(recorder.frames.size(), c.keys.size());
  if (c.ends) {
    EXPECT_EQ(status, 0);
    Frame farewellscreen = before;
    paintink(farewellscreen, farewell, 12);
    EXPECT_TRUE(samepicture(testsupport::takeshot(), farewellscreen));
  } else {
    EXPECT_TRUE(samepicture(testsupport::takeshot(), before));
    EXPECT_EQ(gfx::getcolor(), 5);
    EXPECT_TRUE(justifiedlefttop());
  }
}

// Left on Yes and Right on No do not wrap round. Alt-X ends the program even with No marked, while
// Enter follows the mark.
INSTANTIATE_TEST_SUITE_P(
    , ExitDialogKeys,
    ::testing::Values(
        Keys{"EnterAtOnce", {control::keyenter}, true}, Keys{"AltX", {control::keyaltx}, true},
        Keys{"RightAltX", {control::keyright, control::keyaltx}, true},
        Keys{"LeftOnYesEnter", {control::keyleft, control::keyenter}, true},
        Keys{"RightLeftEnter", {control::keyright, control::keyleft, control::keyenter}, true},
        Keys{"LetterF1Enter", {'x', control::keyf1, control::keyenter}, true},
        Keys{"RightEnter", {control::keyright, control::keyenter}, false},
        Keys{"EscOnYes", {control::keyesc}, false},
        Keys{"EscOnNo", {control::keyright, control::keyesc}, false},
        Keys{"LeftRightLeftRightEnter",
             {control::keyleft, control::keyright, control::keyleft, control::keyright,
              control::keyenter},
             false},
        Keys{"OtherKeysKeepNo", {control::keyright, 'a', tab, up, control::keyenter}, false}),
    [](const ::testing::TestParamInfo<Keys>& info) { return std::string(info.param.name); });

TEST_F(ExitDialog, EveryKeyThatKeepsTheBoxOpenRedrawsBothButtons) {
  // Spoil both buttons at each wait: only a redraw can bring them back.
  recorder.afterpresent = [] {
    for (int left : {254, 324})
      for (int y = 275; y <= 298; ++y)
        for (int x = left; x < left + 60; ++x)
          platform::framebuffer.pixels[y * platform::screenwidth + x] = 5;
  };
  const std::vector<int> same = {control::keyleft, 'a', cyrillicde, control::keyf1, up, down, tab};
  std::vector<int> keys = same;
  // The second Right finds No already marked and must still redraw. That makes ten keys and ten
  // frames: the opening one, seven with Yes, two with No.
  keys.insert(keys.end(), {control::keyright, control::keyright, control::keyesc});
  type(keys);
  screens::confirmexit();

  ASSERT_EQ(recorder.frames.size(), keys.size());
  EXPECT_TRUE(samepicture(recorder.frames[0], dialog(true)));
  for (std::size_t i = 0; i < same.size(); ++i)
    EXPECT_TRUE(samepicture(recorder.frames[i + 1], dialog(true))) << "after key " << same[i];
  for (std::size_t i = same.size() + 1; i < keys.size(); ++i)
    EXPECT_TRUE(samepicture(recorder.frames[i], dialog(false))) << "after Right " << i;
  // The restore comes from the saved area, not from a redraw of what was there.
  EXPECT_TRUE(samepicture(testsupport::takeshot(), before));
}

TEST_F(ExitDialog, WithoutRoomForTheSavedAreaThereIsNoDialog) {
  // The saved area is 255 by 95 pixels, reaching two or three pixels beyond the box on each side.
  const unsigned size = gfx::imagesize(192, 228, 446, 322);
  ASSERT_GT(size, 255u * 95u);
  // One byte short, the smallest shortage there can be.
  platform::setfarheapsize(size - 1);
  platform::memorydisplay().typekey(control::keyesc);
  screens::confirmexit();

  EXPECT_TRUE(recorder.frames.empty());
  EXPECT_TRUE(samepicture(testsupport::takeshot(), before));
  EXPECT_EQ(gfx::getcolor(), 5);
  EXPECT_EQ(platform::farheapused(), 0u);
  // Reading the key here also empties the queue for the second half.
  EXPECT_EQ(control::readkey(), control::keyesc) << "no key was read";

  // Exactly the size of the area is enough.
  platform::setfarheapsize(size);
  recorder.frames.clear();
  // Timed from the present clock, since the first half may have moved it on.
  platform::memorydisplay().typekey(control::keyesc, platform::memorydisplay().millis() + 100);
  screens::confirmexit();
  ASSERT_EQ(recorder.frames.size(), 1u);
  EXPECT_TRUE(samepicture(recorder.frames[0], dialog(true)));
  EXPECT_TRUE(samepicture(testsupport::takeshot(), before));
  EXPECT_EQ(platform::farheapused(), 0u);
}

TEST_F(ExitDialog, ButtonsMarkYesForAnyNonzeroSelection) {
  for (int selected : {0, 1, 2, -1}) {
    SCOPED_TRACE(selected);
    // Each round starts from the clean background, so buttons left by the previous value cannot
    // pass for new ones.
    platform::framebuffer.pixels = before;
    screens::drawyesno(selected);
    Frame expected = before;
    button(expected, 254, selected != 0);
    button(expected, 324, selected == 0);
    paintink(expected, yeslabel, 0);
    paintink(expected, nolabel, 0);
    EXPECT_TRUE(samepicture(testsupport::takeshot(), expected));
    EXPECT_EQ(gfx::getcolor(), 5);
    EXPECT_TRUE(justifiedlefttop());
  }
}

TEST_F(ExitDialog, PictureOverTheResults) {
  model::averages = {2.5f, 0.4f, 12.3f, 1.0f, 99.0f, 100.0f, 199.5f};
  screens::showresults();
  const Frame results = testsupport::takeshot();
  platform::memorydisplay().typekey(control::keyright, 100);
  platform::memorydisplay().typekey(control::keyesc, 200);
  // Drops whatever was recorded while the results were drawn, so that the count below covers the
  // dialog alone.
  recorder.frames.clear();
  screens::confirmexit();

  ASSERT_EQ(recorder.frames.size(), 2u);
  EXPECT_TRUE(samepicture(testsupport::takeshot(), results));
  // Overwrites the screen, so the check of the restored results has to come before it.
  platform::framebuffer.pixels = recorder.frames[0];
  EXPECT_TRUE(testsupport::savepicture("exitdialog"));
  platform::framebuffer.pixels = recorder.frames[1];
  EXPECT_TRUE(testsupport::savepicture("exitdialog-no"));
}

}  // namespace
