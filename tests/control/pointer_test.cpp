// Clicks and taps on the screens: each box answers as the key it names, at every pixel of the
// box as painted and nowhere else, and only while its screen is in view.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "control/keyboard.h"
#include "platform/framebuffer.h"
#include "platform/hotspots.h"
#include "tests/support/inputrun.h"

namespace {

using testsupport::key;
using testsupport::press;
using Keys = std::array<int, 2>;

constexpr Keys none{0, 0};
constexpr Keys enter{control::keyenter, 0};
constexpr Keys esc{control::keyesc, 0};
constexpr Keys f1{control::keyf1, 0};
constexpr Keys yes{control::keyleft, control::keyenter};
constexpr Keys no{control::keyright, control::keyenter};

struct Probe {
  int x, y;
  Keys keys;
};

// The corners of a box, all answering, and the pixels just outside them, none answering.
std::vector<Probe> corners(int left, int top, int right, int bottom, Keys keys) {
  return {{left, top, keys},         {right, top, keys},         {left, bottom, keys},
          {right, bottom, keys},     {left - 1, top, none},      {left, top - 1, none},
          {right + 1, top, none},    {right, top - 1, none},     {left - 1, bottom, none},
          {left, bottom + 1, none},  {right + 1, bottom, none},  {right, bottom + 1, none}};
}

std::vector<Probe> operator+(std::vector<Probe> a, const std::vector<Probe>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The three hints of the results, as painted: two side by side under the schematic with six
// columns between them, and the charts' hint below.
const std::vector<Probe> repeatbox = corners(112, 298, 315, 333, enter);
const std::vector<Probe> exitbox = corners(322, 298, 525, 333, esc);
const std::vector<Probe> chartsbox = corners(222, 368, 415, 403, f1);
// The dialog's buttons.
const std::vector<Probe> yesbutton = corners(254, 275, 313, 298, yes);
const std::vector<Probe> nobutton = corners(324, 275, 383, 298, no);

std::vector<Probe> nowhere(std::vector<Probe> probes) {
  for (Probe& p : probes) p.keys = none;
  return probes;
}

void expectprobes(const std::vector<platform::Hotspot>& table, const std::vector<Probe>& probes) {
  platform::sethotspots(table);
  for (const Probe& p : probes) {
    SCOPED_TRACE(testing::Message() << "at (" << p.x << ", " << p.y << ")");
    EXPECT_EQ(platform::hotspotkeys(p.x, p.y), p.keys);
  }
  platform::sethotspots({});
}

// A box of the table is what the screen painted: each corner differs from the pixel
// diagonally outside it, the panel's ring against what lies around it.
void expectpainted(const testsupport::Seen& s) {
  auto at = [&](int x, int y) { return s.frame[y * platform::screenwidth + x]; };
  for (const platform::Hotspot& h : s.hotspots) {
    if (h.left == 0 && h.top == 0) continue;  // the whole screen
    SCOPED_TRACE(testing::Message() << "box (" << h.left << ", " << h.top << ") - (" << h.right
                                    << ", " << h.bottom << ")");
    EXPECT_NE(at(h.left, h.top), at(h.left - 1, h.top - 1));
    EXPECT_NE(at(h.right, h.top), at(h.right + 1, h.top - 1));
    EXPECT_NE(at(h.left, h.bottom), at(h.left - 1, h.bottom + 1));
    EXPECT_NE(at(h.right, h.bottom), at(h.right + 1, h.bottom + 1));
  }
}

TEST(PointerBoxes, EachScreenAnswersAtItsBoxesCornersAndNotJustOutside) {
  // The title, the results, the charts (F1), the dialog over them (Esc) with "Да" and then
  // "Hет" selected, the results again (Esc), the dialog, and "Да".
  const testsupport::InputRun run =
      testsupport::runwithinputs(1, {key('a'), key(control::keyf1), key(control::keyesc),
                                     key(control::keyright), key(control::keyesc),
                                     key(control::keyesc), key(control::keyenter)});
  ASSERT_TRUE(run.ended);
  ASSERT_EQ(run.seen.size(), 7u);
  const std::vector<Probe> hints = repeatbox + exitbox;
  const std::vector<Probe> buttons = yesbutton + nobutton;
  struct Case {
    const char* screen;
    std::vector<Probe> probes;
  } cases[] = {
      {"title", {{0, 0, {' ', 0}}, {639, 0, {' ', 0}}, {0, 479, {' ', 0}}, {639, 479, {' ', 0}},
                 {320, 240, {' ', 0}}}},
      {"results", hints + chartsbox},
      {"charts", hints + nowhere(chartsbox)},
      {"dialog, Да", buttons + nowhere(hints + chartsbox)},
      {"dialog, Hет", buttons + nowhere(hints + chartsbox)},
      {"results again", hints + chartsbox},
      {"dialog again", buttons + nowhere(hints)},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].screen);
    expectprobes(run.seen[i].hotspots, cases[i].probes);
    expectpainted(run.seen[i]);
  }
  // The end: the closing text answers nothing.
  expectprobes(run.lasthotspots, nowhere(hints + chartsbox + buttons) +
                                     std::vector<Probe>{{0, 0, none}, {320, 240, none}});
}

TEST(PointerBoxes, APressDoesWhatItsKeyDoes) {
  // The same flows by keys and by presses in the middle of each box: every frame alike, and
  // the same end.
  struct Case {
    const char* flow;
    std::vector<testsupport::Input> bykeys, bypresses;
    bool ends;
  } cases[] = {
      {"title, F1, Esc, Hет, Esc, Да",
       {key('x'), key(control::keyf1), key(control::keyesc), key(control::keyright, 13),
        key(control::keyesc), key(control::keyleft, 13)},
       {press(20, 460), press(318, 385), press(423, 315), press(353, 286), press(423, 315),
        press(283, 286)},
       true},
      {"title, any key twice, Esc, then Esc in the dialog (no box for it)",
       {key(' '), key('q'), key('7'), key(control::keyesc), key(control::keyesc)},
       {press(639, 0), press(213, 315), press(112, 298), press(525, 333), key(control::keyesc)},
       false},
      {"presses beside the boxes and on the covered charts' hint do nothing",
       {key(' '), key(control::keyf1), key(control::keyesc), key(control::keyenter)},
       {press(0, 479), press(60, 300), press(318, 345), press(318, 385), press(318, 385),
        press(600, 20), press(423, 315), press(150, 310), press(318, 286), press(253, 286),
        press(283, 286)},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flow);
    const testsupport::InputRun keys = testsupport::runwithinputs(4242, c.bykeys);
    const testsupport::InputRun presses = testsupport::runwithinputs(4242, c.bypresses);
    EXPECT_EQ(keys.ended, c.ends);
    EXPECT_EQ(presses.ended, c.ends);
    // A press that meant nothing leaves the screen as it was: no new frame for it.
    ASSERT_EQ(keys.seen.size(), presses.seen.size());
    for (std::size_t i = 0; i < keys.seen.size(); ++i)
      EXPECT_TRUE(keys.seen[i].frame == presses.seen[i].frame) << "frame " << i;
  }
}

}  // namespace
