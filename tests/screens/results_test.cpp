/*
 * Draws the results screen into memory and checks its pixels part by part, from the background and
 * the schematic to the texts and the key hints. The fixture puts known numbers into
 * model::averages and fills the screen with colour 5 before a test begins, so places the screen
 * fails to paint stand out. The tests then change what they need, such as gfx::maxx or the
 * averages, and only afterwards draw and copy the frame. The text checks learn a text's ink by
 * having it drawn separately, so they work on such a copy and not on the live framebuffer.
 */
#include "screens/results.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "gfx/graphics.h"
#include "gfx/startup.h"
#include "model/productionline.h"
#include "model/random.h"
#include "platform/cp866.h"
#include "platform/framebuffer.h"
#include "screens/charts.h"
#include "tests/support/frame.h"
#include "tests/support/graphicstest.h"
#include "tests/support/screenpicture.h"
#include "tests/support/textink.h"

namespace {

using testsupport::Frame;
using testsupport::px;
using testsupport::takeshot;

struct Point {
  int x, y;
};


// Where the device puts the ink of a text anchored at (x, y) under the justification (h, v).
std::vector<Point> inkpoints(int x, int y, const char* text, int h, int v) {
  // The justification has to be set before textink, which draws with the one in effect.
  gfx::settextjustify(h, v);
  const std::vector<bool> mask = testsupport::textink(x, y, text);
  // Goes back to left and top, not to whatever was set before; a caller that needs another
  // justification must set it again.
  gfx::settextjustify(gfx::lefttext, gfx::toptext);
  std::vector<Point> ink;
  // The mask runs row by row, so an index splits into column and row: on a screen 640 wide, 1283
  // is column 3 of row 2.
  for (std::size_t i = 0; i < mask.size(); ++i)
    if (mask[i]) ink.push_back({static_cast<int>(i % platform::screenwidth),
                                static_cast<int>(i / platform::screenwidth)});
  return ink;
}

struct Text {
  const char* what;  // for the failure message
  // The anchor handed to the drawing call. It is the text's corner under left and top
  // justification, but its middle under centertext.
  int x, y;
  const char* text;
  int h, v;    // justification
  int colour;  // of the text itself
  int copy;    // offset of the black copy up and left; 0 for a plain text
};

// Around the text, exactly its ink is in its colour; a black copy, if any, shows where the
// ink does not cover it.
void expecttext(const Frame& s, const Text& t) {
  SCOPED_TRACE(t.what);
  std::vector<Point> ink = inkpoints(t.x, t.y, t.text, t.h, t.v);
  // Without ink the bounds below would stay reversed, both loops would run zero times and the
  // check would pass having compared nothing.
  ASSERT_FALSE(ink.empty());
  std::vector<bool> inked(s.size());
  // The bounds start reversed, so the first ink pixel sets all four.
  int left = platform::screenwidth, right = 0, top = platform::screenheight, bottom = 0;
  for (Point p : ink) {
    inked[p.y * platform::screenwidth + p.x] = true;
    left = std::min(left, p.x), right = std::max(right, p.x);
    top = std::min(top, p.y), bottom = std::max(bottom, p.y);
  }
  int wrong = 0;
  // The box reaches one pixel beyond the ink to catch strokes that are too thick. Both directions
  // count: ink in another colour, and the text's colour where there is no ink. The indices are not
  // range-checked, so a text must stand clear of the screen's edges.
  for (int y = top - 1; y <= bottom + 1; ++y)
    for (int x = left - 1; x <= right + 1; ++x)
      if (inked[y * platform::screenwidth + x] != (px(s, x, y) == t.colour)) {
        if (wrong++ == 0) ADD_FAILURE() << "first wrong pixel (" << x << ", " << y << ")";
      }
  EXPECT_EQ(wrong, 0);
  auto inkedat = [&](int x, int y) { return inked[y * platform::screenwidth + x]; };
  if (t.copy == 0) {
    // A plain text: no copy peeks out on either diagonal.
    const int copycolour = t.colour <= 6 || t.colour == 8 ? 15 : 0;
    // Colours 0 to 6 and 8 are checked against a white copy, the others against a black one: a
    // heading in 2 looks for 15, the interval in 12 looks for 0. Neighbours that are ink
    // themselves are skipped, since they hold the text's own colour.
    int copies = 0;
    for (Point p : ink)
      for (int d : {-1, 1})
        if (!inkedat(p.x + d, p.y + d) && px(s, p.x + d, p.y + d) == copycolour) ++copies;
    EXPECT_EQ(copies, 0) << "a plain text has a copy";
    return;
  }
  int wrongcopy = 0;
  for (Point p : ink) {
    // The copy of an ink pixel lies up and left of it: with an offset of 1, ink at (256, 100)
    // wants black at (255, 99), unless the text's own ink covers that place.
    int cx = p.x - t.copy, cy = p.y - t.copy;
    if (!inkedat(cx, cy) && px(s, cx, cy) != 0) ++wrongcopy;
  }
  EXPECT_EQ(wrongcopy, 0) << "pixels of the black copy missing";
}

// One ring of a bevel: `first` along the top and the left, `second` along the right and the
// bottom, the top-right and bottom-left corners included.
void expectring(const Frame& s, int left, int top, int right, int bottom, int first, int second) {
  int wrong = 0;
  // The top and left runs stop one pixel short, because the top-right and bottom-left corners
  // belong to `second`. The top-left and bottom-right corners are visited twice, so a wrong one
  // adds 2 to the count.
  for (int x = left; x < right; ++x) wrong += px(s, x, top) != first;
  for (int y = top; y < bottom; ++y) wrong += px(s, left, y) != first;
  for (int y = top; y <= bottom; ++y) wrong += px(s, right, y) != second;
  for (int x = left; x <= right; ++x) wrong += px(s, x, bottom) != second;
  EXPECT_EQ(wrong, 0) << "ring " << left << ".." << right << " x " << top << ".." << bottom;
}

// Seven values that print differently with one decimal (12.3, 3.0, 0.0, 1.7, 98.8, 99.0, 199.0),
// so an average shown in another's place fails. The first four are the loads of machines 1 to 4,
// then come the assembled count and the two finished counts.
model::Averages distinct() {
  return {12.34f, 2.96f, 0.0f, 1.71f, 98.76f, 99.04f, 198.96f};
}

class ResultsScreen : public testsupport::MemoryGraphics {
 protected:
  void SetUp() override {
    MemoryGraphics::SetUp();
    model::averages = distinct();
    // An earlier screen in a colour the results screen never uses.
    gfx::setfillstyle(gfx::solidfill, 5);
    gfx::bar(0, 0, 639, 479);
  }
  void TearDown() override {
    // The averages are global and would otherwise carry over into whatever test runs next in the
    // same process.
    model::averages = {};
    MemoryGraphics::TearDown();
  }
  // Returns a copy, so later drawing leaves a frame already taken as it was.
  Frame draw() {
    screens::showresults();
    return takeshot();
  }
};

TEST_F(ResultsScreen, BackgroundCoversExactlyTheScreenThatMaxxAndMaxyDescribe) {
  struct Case {
    int maxx, maxy;
  } cases[] = {{639, 479}, {599, 449}};
  for (Case c : cases) {
    SCOPED_TRACE(c.maxx);
    // Painted afresh for each case: the full-size background of the first case has already covered
    // the colour 5 that the second one looks for.
    gfx::setfillstyle(gfx::solidfill, 5);
    gfx::bar(0, 0, 639, 479);
    gfx::maxx = c.maxx;
    gfx::maxy = c.maxy;
    Frame s = draw();
    int survivors = 0, outside = 0;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) {
        // Both limits are inclusive. With 599 and 449, columns 600 to 639 and rows 450 to 479 must
        // keep colour 5.
        bool covered = x <= c.maxx && y <= c.maxy;
        if (covered && px(s, x, y) == 5) ++survivors;
        if (!covered && px(s, x, y) != 5) ++outside;
      }
    EXPECT_EQ(survivors, 0);
    EXPECT_EQ(outside, 0);
    // The count of survivors only shows that something was painted; the two opposite corners show
    // that it is light grey.
    EXPECT_EQ(px(s, c.maxx, c.maxy), 7);
    EXPECT_EQ(px(s, 0, 0), 7);
  }
}

TEST_F(ResultsScreen, SchematicPanelIsDarkGreySunkenWithOneRing) {
  Frame s = draw();
  expectring(s, 85, 60, 554, 274, 0, 15);
  // Dark grey directly inside the ring, at two opposite corners, rules out a second ring.
  EXPECT_EQ(px(s, 86, 61), 8);
  EXPECT_EQ(px(s, 553, 273), 8);
  EXPECT_EQ(px(s, 100, 100), 8);
  for (Point p : {Point{84, 60}, Point{555, 100}, Point{100, 59}, Point{100, 275}})
    EXPECT_EQ(px(s, p.x, p.y), 7) << p.x << ", " << p.y;
}

TEST_F(ResultsScreen, TextsStandWhereTheyBelongInTheirColours) {
  Frame s = draw();
  const int l = gfx::lefttext, t = gfx::toptext, c = gfx::centertext;
  // The centred texts follow the machine boxes. For the box at (200, 110) the label is centred at
  // (255, 102), above the frame, with the queue caption at row 122 and the load at row 135 inside.
  // The loads and totals are the values of distinct() rounded to one decimal, so 2.96 reads 3.0.
  const Text texts[] = {
      {"heading 1", 140, 75, "Вход"_cp866, l, t, 2, 0},
      {"heading 2", 225, 75, "Обработка"_cp866, l, t, 2, 0},
      {"heading 3", 380, 75, "Сборка"_cp866, l, t, 2, 0},
      {"heading 4", 480, 75, "Выход"_cp866, l, t, 2, 0},
      {"1/3", 175, 160, "1/3", l, t, 12, 1},
      {"2/3", 175, 205, "2/3", l, t, 12, 1},
      {"interval", 90, 170, "20+-5 мин"_cp866, l, t, 12, 0},
      {"time line", 215, 280, "ВРЕМЯ МОДЕЛИРОВАНИЯ 100 ЧАСОВ"_cp866, l, t, 9, 0},
      {"label 1", 255, 102, "60 мин"_cp866, c, c, 12, 1},
      {"label 2", 255, 212, "30 мин"_cp866, c, c, 12, 1},
      {"label 3", 405, 102, "60+-2 мин"_cp866, c, c, 12, 1},
      {"label 4", 405, 212, "60+-8 мин"_cp866, c, c, 12, 1},
      {"queue 1", 255, 122, "очередь"_cp866, c, c, 15, 0},
      {"queue 2", 255, 232, "очередь"_cp866, c, c, 15, 0},
      {"queue 3", 405, 122, "очередь"_cp866, c, c, 15, 0},
      {"queue 4", 405, 232, "очередь"_cp866, c, c, 15, 0},
      {"load 1", 255, 135, "12.3 шт"_cp866, c, c, 14, 1},
      {"load 2", 255, 245, "3.0 шт"_cp866, c, c, 14, 1},
      {"load 3", 405, 135, "0.0 шт"_cp866, c, c, 14, 1},
      {"load 4", 405, 245, "1.7 шт"_cp866, c, c, 14, 1},
      {"assembled", 490, 170, "98.8 шт"_cp866, l, t, 11, 1},
      {"done 3", 470, 120, "99.0 шт"_cp866, l, t, 11, 1},
      {"done 4", 470, 245, "199.0 шт"_cp866, l, t, 11, 1},
  };
  for (const Text& text : texts) expecttext(s, text);
}

TEST_F(ResultsScreen, CountsAreFormattedWithOneDecimalIntoTextbuf) {
  struct Case {
    float value;
    const char* bytes;  // code page 866: ш 0xE8, т 0xE2
  } cases[] = {{12.34f, "12.3 \xE8\xE2"}, {2.96f, "3.0 \xE8\xE2"}, {0.0f, "0.0 \xE8\xE2"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    // With all seven averages equal, it does not matter which count was formatted last and is left
    // in textbuf.
    model::averages = {c.value, c.value, c.value, c.value, c.value, c.value, c.value};
    Frame s = draw();
    EXPECT_STREQ(screens::textbuf, c.bytes);
    // All seven places read the same.
    const int l = gfx::lefttext, t = gfx::toptext, m = gfx::centertext;
    for (Point p : {Point{255, 135}, Point{255, 245}, Point{405, 135}, Point{405, 245}})
      expecttext(s, {"load", p.x, p.y, c.bytes, m, m, 14, 1});
    for (Point p : {Point{490, 170}, Point{470, 120}, Point{470, 245}})
      expecttext(s, {"total", p.x, p.y, c.bytes, l, t, 11, 1});
  }
}

TEST_F(ResultsScreen, SeparatorsAreDashedFiveOnThreeOffFromRow65To265) {
  Frame s = draw();
  struct Case {
    int x;
    std::vector<std::pair<int, int>> covered;  // rows drawn over later
  } cases[] = {
      {120, {{168, 178}}},                                      // "20+-5 мин"
      {190, {{125, 135}, {235, 245}, {158, 168}, {203, 213}}},  // arrowheads, "1/3", "2/3"
      {330, {{128, 132}, {238, 242}}},                          // the branch lines
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    // Tells whether the separator is still visible in a row. The covered ranges include both ends.
    auto open = [&](int y) {
      for (auto [a, b] : c.covered)
        if (y >= a && y <= b) return false;
      return true;
    };
    EXPECT_EQ(px(s, c.x, 64), 8);
    EXPECT_EQ(px(s, c.x, 266), 8);
    // The dash pattern repeats every eight rows, five of them green; its phase is free.
    std::array<int, 8> green{}, seen{};
    for (int y = 65; y <= 265; ++y) {
      if (!open(y)) continue;
      int colour = px(s, c.x, y);
      ASSERT_TRUE(colour == 2 || colour == 8) << "row " << y << " colour " << colour;
      // Counts the visible rows of each phase, and the green ones among them, so that covered rows
      // do not weigh against the pattern.
      ++seen[(y - 65) % 8];
      green[(y - 65) % 8] += colour == 2;
    }
    int on = 0;
    for (int k = 0; k < 8; ++k) {
      // A phase must be green in every visible row or in none; a mixture means the period is not
      // eight.
      ASSERT_TRUE(green[k] == 0 || green[k] == seen[k]) << "phase " << k << " not steady";
      on += green[k] != 0;
    }
    EXPECT_EQ(on, 5);
    // The five lit phases are consecutive (cyclically): one dash, one gap.
    int starts = 0;
    // Counts lit phases whose predecessor is dark; (k + 7) % 8 is the phase before k, wrapping
    // from 0 to 7. A dash on phases 6, 7, 0, 1, 2 has one start, at 6.
    for (int k = 0; k < 8; ++k) starts += green[k] != 0 && green[(k + 7) % 8] == 0;
    EXPECT_EQ(starts, 1);
  }
}

TEST_F(ResultsScreen, ArrowheadsAreFilledSolidLightRedUpToTheirOutline) {
  Frame s = draw();
  struct Case {
    const char* what;
    // The top of the vertical edge. The head is 11 rows high and its tip lies at (px + 10, py +
    // 5).
    int px, py;
    bool tipunderframe;  // a machine box's frame is drawn over the tip
  } cases[] = {
      {"machine 1", 190, 125, true}, {"machine 2", 190, 235, true}, {"machine 3", 340, 125, true},
      {"machine 4", 340, 235, true}, {"input", 160, 180, false},    {"output", 515, 180, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int wrong = 0;
    for (int y = c.py; y <= c.py + 10; ++y)
      for (int x = c.px; x <= c.px + 10; ++x) {
        int dx = x - c.px;
        // Each row away from the top or bottom corner allows two more columns: row py + 2 is
        // filled up to dx 4, the middle row py + 5 up to the tip at dx 10.
        bool inside = dx <= 2 * (y - c.py) && dx <= 2 * (c.py + 10 - y);
        // For the machines the tip falls on the box's left edge, 190 + 10 = 200, where the frame's
        // colour replaces it.
        if (!inside || (c.tipunderframe && dx == 10)) continue;
        if (px(s, x, y) != 12) ++wrong;
      }
    EXPECT_EQ(wrong, 0) << "pixels of the triangle not light red";
    // The vertical edge, over the separator at 190 for the first two.
    for (int y = c.py; y <= c.py + 10; ++y) EXPECT_EQ(px(s, c.px, y), 12) << "edge row " << y;
    // Just beside the slanted edges the fill has not leaked.
    EXPECT_EQ(px(s, c.px + 4, c.py), 8);
    EXPECT_EQ(px(s, c.px + 4, c.py + 10), 8);
  }
  // A leak would have flooded the dark grey panel.
  EXPECT_EQ(px(s, 100, 100), 8);
  EXPECT_EQ(px(s, 540, 265), 8);
}

TEST_F(ResultsScreen, FlowLinesAreThreePixelsThick) {
  Frame s = draw();
  struct Horizontal {
    int y;
    // Sample columns between the arrowheads, boxes and crossing lines, where the rows beside the
    // line show the bare panel.
    std::vector<int> columns;
  } rows[] = {
      {130, {180, 320, 465}},  // upper branch
      {240, {180, 320, 465}},  // lower branch
      {185, {135, 150}},       // input
      {185, {485, 505}},       // output
  };
  for (const Horizontal& r : rows)
    for (int x : r.columns) {
      SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(r.y));
      for (int y = r.y - 1; y <= r.y + 1; ++y) EXPECT_EQ(px(s, x, y), 12) << y;
      EXPECT_EQ(px(s, x, r.y - 2), 8);
      EXPECT_EQ(px(s, x, r.y + 2), 8);
    }
  struct Vertical {
    int x;
    std::vector<int> rows;
  } columns[] = {
      {170, {150, 220}},  // split
      {480, {150, 200}},  // join
  };
  for (const Vertical& c : columns)
    for (int y : c.rows) {
      SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(y));
      for (int x = c.x - 1; x <= c.x + 1; ++x) EXPECT_EQ(px(s, x, y), 12) << x;
      EXPECT_EQ(px(s, c.x - 2, y), 8);
      EXPECT_EQ(px(s, c.x + 2, y), 8);
    }
  // The input line starts at column 130; nothing passes the output arrowhead's tip.
  for (int y = 184; y <= 186; ++y) {
    EXPECT_EQ(px(s, 129, y), 8) << y;
    EXPECT_EQ(px(s, 130, y), 12) << y;
  }
  // The output arrowhead starts at column 515, so its tip is at 525 and the panel resumes at 526.
  EXPECT_EQ(px(s, 526, 185), 8);
}

TEST_F(ResultsScreen, MachineBoxesHaveRaisedFramesAndSunkenColouredInsides) {
  Frame s = draw();
  struct Case {
    int x, y, fill;
  } cases[] = {{200, 110, 1}, {200, 220, 1}, {350, 110, 3}, {350, 220, 3}};
  for (Case c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
    // From the outside in: two raised rings, two pixels of light grey, a sunken ring, then the
    // fill. For the box at (200, 110) the fill spans columns 205 to 304 and rows 115 to 144.
    expectring(s, c.x, c.y, c.x + 109, c.y + 39, 15, 0);
    expectring(s, c.x + 1, c.y + 1, c.x + 108, c.y + 38, 15, 0);
    for (int y = c.y + 2; y <= c.y + 37; ++y)
      for (int x : {c.x + 2, c.x + 3, c.x + 106, c.x + 107}) EXPECT_EQ(px(s, x, y), 7);
    expectring(s, c.x + 4, c.y + 4, c.x + 105, c.y + 35, 0, 15);
    // The inside, away from the two centred texts.
    int wrong = 0;
    for (int y = c.y + 5; y <= c.y + 34; ++y)
      for (int x = c.x + 5; x <= c.x + 104; ++x) {
        // Leaves out columns 24 to 86 in rows 7 to 16 and 19 to 29 of the box, where the queue
        // caption and the load are drawn.
        bool clear = x < c.x + 24 || x > c.x + 86 || y <= c.y + 6 || y >= c.y + 30 ||
                     (y >= c.y + 17 && y <= c.y + 18);
        if (clear && px(s, x, y) != c.fill) ++wrong;
      }
    EXPECT_EQ(wrong, 0);
    // Outside the frame the panel goes on; the arrowhead's tip touches the left edge.
    EXPECT_EQ(px(s, c.x + 110, c.y + 5), 8);
    EXPECT_EQ(px(s, c.x + 30, c.y - 1), 8);
    EXPECT_EQ(px(s, c.x - 1, c.y + 20), 12);
  }
}

struct Hint {
  int x, y, w, h;  // outer panel; the inner one is 2 pixels inside it
  // The centre on which both lines are justified, not their left end.
  int textx;
  const char* line1;
  const char* line2;
  int colour;
};

// The panels are placed relative to the middle column. With xc 319 they span columns 112 to 315,
// 322 to 525 and, in the lower row, 222 to 415.
std::vector<Hint> hintsfor(int xc) {
  return {
      {xc - 207, 298, 204, 36, xc - 105, "Нажмите любую клавишу"_cp866,
       "для повторения опыта"_cp866, 0},
      {xc + 3, 298, 204, 36, xc + 105, "Нажмите <Esc> для"_cp866, "завершения работы"_cp866, 0},
      {xc - 97, 368, 194, 36, xc, "Нажмите <F1> для"_cp866, "показа графиков"_cp866, 8},
  };
}

TEST_F(ResultsScreen, KeyHintsStayCentredOnTheScreensMiddle) {
  for (int maxx : {639, 599}) {
    SCOPED_TRACE(maxx);
    gfx::maxx = maxx;
    Frame s = draw();
    // Integer division: 639 gives 319 and 599 gives 299.
    const int xc = maxx / 2;
    for (const Hint& b : hintsfor(xc)) {
      SCOPED_TRACE(b.line1);
      int r = b.x + b.w - 1, bottom = b.y + b.h - 1;
      expectring(s, b.x, b.y, r, bottom, 0, 15);
      expectring(s, b.x + 2, b.y + 2, r - 2, bottom - 2, 15, 0);
      expectring(s, b.x + 3, b.y + 3, r - 3, bottom - 3, 15, 0);
      // The gap between the two panels and the inner fill stay light grey.
      EXPECT_EQ(px(s, b.x + 1, b.y + 10), 7);
      EXPECT_EQ(px(s, b.x + 5, b.y + 18), 7);
      const int m = gfx::centertext;
      expecttext(s, {"line 1", b.textx, b.y + 12, b.line1, m, m, b.colour, 0});
      expecttext(s, {"line 2", b.textx, b.y + 24, b.line2, m, m, b.colour, 0});
    }
    // On the standard screen the numbers of the layout as they stand.
    if (maxx == 639) {
      EXPECT_EQ(px(s, 112, 298), 0);
      EXPECT_EQ(px(s, 525, 333), 15);
      EXPECT_EQ(px(s, 415, 403), 15);
      EXPECT_EQ(px(s, 111, 310), 7);
      EXPECT_EQ(px(s, 526, 310), 7);
    }
  }
}

TEST_F(ResultsScreen, OnlyTheKeyHintsMoveWithTheScreenWidth) {
  Frame wide = draw();
  gfx::maxx = 599;  // xc 299 instead of 319
  Frame narrow = draw();
  int moved = 0, fixed = 0;
  // Only columns 0 to 599 are compared, since the narrow screen does not paint beyond them. It is
  // drawn over the wide one, so remains of the old hints would count as differences too.
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 600; ++x) {
      bool hints = y >= 298 && y <= 403;
      // The middle moves from 319 to 299, so a hint pixel at x in the narrow frame stood at x + 20
      // in the wide one.
      if (hints && x + 20 < 640 && px(narrow, x, y) != px(wide, x + 20, y)) ++moved;
      if (!hints && px(narrow, x, y) != px(wide, x, y)) ++fixed;
    }
  EXPECT_EQ(moved, 0) << "the key hints are not shifted with xc";
  EXPECT_EQ(fixed, 0) << "the schematic moved";
}

TEST_F(ResultsScreen, LeavesSolidThinLinesColour12LightGreyFillAndLeftTopText) {
  // A colour other than the expected 12, so that the check below passes only if the screen sets it
  // itself.
  gfx::setcolor(4);
  screens::showresults();
  EXPECT_EQ(gfx::getcolor(), 12);
  // Fill, line style and justification are probed by drawing with them: the bar must come out
  // solid light grey, the line one pixel thick, and the letter right and down from its anchor.
  gfx::bar(90, 90, 110, 100);  // inside the dark grey panel
  gfx::line(90, 250, 115, 250);
  gfx::outtextxy(92, 226, "Ж"_cp866);
  Frame s = takeshot();
  for (int y = 90; y <= 100; ++y)
    for (int x = 90; x <= 110; ++x) ASSERT_EQ(px(s, x, y), 7) << x << ", " << y;
  for (int x = 90; x <= 115; ++x) EXPECT_EQ(px(s, x, 250), 12) << x;
  EXPECT_EQ(px(s, 100, 249), 8);
  EXPECT_EQ(px(s, 100, 251), 8);
  expecttext(s, {"probe", 92, 226, "Ж"_cp866, gfx::lefttext, gfx::toptext, 12, 0});
}

TEST_F(ResultsScreen, RedrawAfterTheChartsLeavesNoTraceOfThem) {
  Frame first = draw();
  EXPECT_TRUE(testsupport::savepicture("results"));
  // A fixed seed, so that random numbers drawn from here on are the same in every run.
  model::srand(2024);
  screens::showcharts();
  EXPECT_TRUE(testsupport::savepicture("results-charts"));
  Frame withcharts = takeshot();
  int chartpixels = 0;
  for (std::size_t i = 0; i < first.size(); ++i) chartpixels += first[i] != withcharts[i];
  // Makes sure the charts really changed much of the screen; otherwise the comparison at the end
  // would prove little.
  ASSERT_GT(chartpixels, 10000);
  // The middle chart hides the F1 hint entirely.
  for (int y = 368; y <= 403; ++y)
    for (int x = 222; x <= 415; ++x) {
      int colour = px(withcharts, x, y);
      ASSERT_TRUE(colour == 2 || colour == 10) << x << ", " << y << ": " << colour;
    }
  // Drawn straight over the charts with no clearing in between, so the results screen itself must
  // cover all they left.
  Frame second = draw();
  int differ = 0;
  for (std::size_t i = 0; i < first.size(); ++i) differ += first[i] != second[i];
  EXPECT_EQ(differ, 0);
}

}  // namespace
