#include "gfx/panels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "gfx/graphics.h"
#include "platform/cp866.h"
#include "platform/framebuffer.h"
#include "tests/support/frame.h"
#include "tests/support/graphicstest.h"
#include "tests/support/screenpicture.h"
#include "tests/support/textink.h"

namespace {

using platform::framebuffer;
using testsupport::Frame;

constexpr int W = platform::screenwidth;
constexpr int H = platform::screenheight;

int px(int x, int y) {
  return framebuffer.at(x, y);
}

class Panels : public testsupport::MemoryGraphics {
 protected:
  void SetUp() override {
    MemoryGraphics::SetUp();
    framebuffer.pixels.fill(5);  // a background none of the panels uses
    gfx::setcolor(13);
  }
};

// The (dark, light) pair of ring i of depth rings.
std::pair<int, int> ringcolours(int i, int depth) {
  const bool edge = i == 0 || i == depth - 1;
  return edge ? std::pair{0, 15} : std::pair{8, 11};
}

// Checks a panel pixel by pixel: ring i has its first pair's colour along the top and the left
// (with the top-left corner), the second pair's along the right and the bottom (with the three
// other corners); inside the rings the fill; outside the panel the background.
void expectpanel(int x, int y, int w, int h, int fill, int style, int depth, int background = 5) {
  const int rings = (style == 0 || style == 1) ? std::max(depth, 0) : 0;
  for (int py = std::max(y - 2, 0); py < std::min(y + h + 2, H); ++py) {
    for (int qx = std::max(x - 2, 0); qx < std::min(x + w + 2, W); ++qx) {
      int expected;
      if (qx < x || qx >= x + w || py < y || py >= y + h) {
        expected = background;
      } else {
        const int i = std::min({qx - x, py - y, x + w - 1 - qx, y + h - 1 - py});
        if (i >= rings) {
          expected = fill;
        } else {
          auto [dark, light] = ringcolours(i, rings);
          const bool second = qx == x + w - 1 - i || py == y + h - 1 - i;
          const int first = style == 0 ? dark : light;
          const int other = style == 0 ? light : dark;
          expected = second ? other : first;
        }
      }
      ASSERT_EQ(px(qx, py), expected) << "pixel " << qx << "," << py;
    }
  }
}

TEST_F(Panels, RingsFollowTheDepthAndStyleTables) {
  struct Case {
    int style, depth;
  } cases[] = {{0, 0}, {1, 0}, {0, -3}, {0, 1}, {1, 1}, {0, 2}, {1, 2},  {0, 3},
               {1, 3}, {0, 4}, {1, 4},  {0, 6}, {1, 7}, {2, 3}, {-1, 2}, {7, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "style " << c.style << " depth " << c.depth);
    framebuffer.pixels.fill(5);
    gfx::drawpanel(40, 30, 50, 31, 7, c.style, c.depth);
    expectpanel(40, 30, 50, 31, 7, c.style, c.depth);
    EXPECT_EQ(gfx::getcolor(), 13);
  }
}

TEST_F(Panels, CornerPixelsOfAOneRingFrame) {
  gfx::drawpanel(100, 100, 20, 10, 3, 0, 1);  // sunken
  EXPECT_EQ(px(100, 100), 0);                 // top left: dark
  EXPECT_EQ(px(119, 100), 15);                // top right, bottom right, bottom left: light
  EXPECT_EQ(px(119, 109), 15);
  EXPECT_EQ(px(100, 109), 15);
  gfx::drawpanel(200, 100, 20, 10, 3, 1, 1);  // raised
  EXPECT_EQ(px(200, 100), 15);
  EXPECT_EQ(px(219, 100), 0);
  EXPECT_EQ(px(219, 109), 0);
  EXPECT_EQ(px(200, 109), 0);
}

TEST_F(Panels, SizeCoversExactlyWidthByHeightPixels) {
  gfx::drawpanel(0, 0, 10, 4, 2, 0, 1);
  expectpanel(0, 0, 10, 4, 2, 0, 1);
  EXPECT_EQ(px(9, 1), 15);  // the right edge is column 9
  EXPECT_EQ(px(1, 3), 15);  // the bottom edge is row 3
  EXPECT_EQ(px(10, 1), 5);
  EXPECT_EQ(px(1, 4), 5);
  // Nothing for no width or height.
  framebuffer.pixels.fill(5);
  gfx::drawpanel(50, 50, 0, 10, 2, 2, 0);
  gfx::drawpanel(50, 50, 10, 0, 2, 2, 0);
  EXPECT_TRUE(std::all_of(framebuffer.pixels.begin(), framebuffer.pixels.end(),
                          [](std::uint8_t c) { return c == 5; }));
}

TEST_F(Panels, LeavesTheFillSolidInTheFillColourAndTheColourAsFound) {
  gfx::setfillstyle(gfx::solidfill, 1);
  gfx::drawpanel(10, 10, 30, 30, 14, 1, 3);
  EXPECT_EQ(gfx::getcolor(), 13);
  gfx::bar(300, 300, 301, 301);
  EXPECT_EQ(px(300, 300), 14);
}

TEST_F(Panels, PanelsFarOffTheScreenDrawNothingAndDoNotOverflow) {
  const Frame before = framebuffer.pixels;
  gfx::drawpanel(INT_MAX - 5, INT_MAX - 5, INT_MAX, INT_MAX, 1, 0, 3);
  gfx::drawpanel(INT_MIN, INT_MIN, 100, 100, 1, 1, 3);
  gfx::drawpanel(-1000, 100, 500, 10, 1, 0, 2);
  EXPECT_TRUE(testsupport::samepicture(framebuffer.pixels, before));
}

// The panel as the ring rule draws it, every ring one by one.
void ringbyring(int x, int y, int w, int h, int fill, int style, int depth) {
  gfx::setfillstyle(gfx::solidfill, fill);
  gfx::bar(x, y, x + w - 1, y + h - 1);
  for (int i = 0; i < depth; ++i) {
    auto [dark, light] = ringcolours(i, depth);
    const int l = x + i, t = y + i, r = x + w - 1 - i, b = y + h - 1 - i;
    gfx::setcolor(style == 0 ? dark : light);
    gfx::line(l, t, r, t);
    gfx::line(l, t, l, b);
    gfx::setcolor(style == 0 ? light : dark);
    gfx::line(r, b, r, t);
    gfx::line(r, b, l, b);
  }
}

// Rings deeper than half the panel cross over and go on outwards; a border deeper than the
// screen still gives just the rings that reach it, and in bounded time.
TEST_F(Panels, BordersDeeperThanTheScreen) {
  // Found by fuzzing: ring i of a 0 x 0 panel at the origin is the row i and the column i up
  // to the diagonal, so every pixel is dark grey but the black corner of ring 0.
  gfx::drawpanel(0, 0, 0, 0, 14, 0, INT_MAX - 1);
  EXPECT_EQ(px(0, 0), 0);
  EXPECT_EQ(std::count(framebuffer.pixels.begin(), framebuffer.pixels.end(), 8), W * H - 1);
  EXPECT_EQ(gfx::getcolor(), 13);

  struct Case {
    int x, y, w, h, style, depth, thickness;
  } cases[] = {
      {100, 50, 20, 10, 0, 3000, 1},           // crossed rings sweep out over the whole screen
      {-1500, -1200, 3000, 2500, 1, 3000, 1},  // only rings 820 to 2140 reach it
      {-1500, -1200, 3000, 2500, 0, 3000, 3},  // thick edges reach one row and column further
      {-2899, 10, 3500, 400, 0, 3000, 1},      // the last ring, black and white, on the screen
      {700, 500, -300, -200, 1, 2500, 3},      // negative sizes
      // Thick edges just off the screen, each alone: the rest of the ring is far off.
      {-10, -1, 660, 1000, 0, 1, 3},
      {-10, -519, 660, 1000, 1, 1, 3},
      {-1, -10, 1000, 500, 0, 1, 3},
      {-359, -10, 1000, 500, 1, 1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.w << " x " << c.h << " depth "
                                    << c.depth << " width " << c.thickness);
    gfx::setlinestyle(gfx::solidln, 0, c.thickness);
    framebuffer.pixels.fill(5);
    ringbyring(c.x, c.y, c.w, c.h, 7, c.style, c.depth);
    const Frame expected = framebuffer.pixels;
    EXPECT_LT(std::count(expected.begin(), expected.end(), 5), W * H) << "something shows";
    framebuffer.pixels.fill(5);
    gfx::drawpanel(c.x, c.y, c.w, c.h, 7, c.style, c.depth);
    EXPECT_TRUE(testsupport::samepicture(framebuffer.pixels, expected));
  }
  gfx::setlinestyle(gfx::solidln, 0, gfx::normwidth);
}

// Panels side by side and embossed texts under them, as the screens put them: each panel
// keeps its own rings and fill. The picture is for a reader to open.
TEST_F(Panels, PanelsSideBySideLeaveEachOtherAlone) {
  struct Panel {
    int x, y, w, h, fill, style, depth;
  };
  const Panel panels[] = {
      {20, 20, 180, 120, 9, 0, 1},   {220, 20, 180, 120, 9, 1, 1},  {420, 20, 180, 120, 3, 0, 4},
      {20, 170, 180, 120, 3, 1, 4},  {220, 170, 180, 120, 14, 2, 4}, {420, 170, 180, 120, 7, 1, 3},
  };
  framebuffer.pixels.fill(7);
  for (const Panel& p : panels) gfx::drawpanel(p.x, p.y, p.w, p.h, p.fill, p.style, p.depth);
  gfx::settextjustify(gfx::lefttext, gfx::toptext);
  gfx::embosstext(40, 330, "Курсовая pабота"_cp866, 14, 1, 1);
  gfx::embosstext(40, 360, "Engraved, dark"_cp866, 1, 0, 1);
  gfx::embosstext(300, 330, "Engraved, light"_cp866, 15, 0, 1);
  gfx::embosstext(300, 360, "Конец pаботы!"_cp866, 12, 1, 2);
  EXPECT_TRUE(testsupport::savepicture("panels"));
  for (const Panel& p : panels) {
    SCOPED_TRACE(testing::Message() << "panel at " << p.x << ", " << p.y);
    expectpanel(p.x, p.y, p.w, p.h, p.fill, p.style, p.depth, 7);
  }
}

// --- Embossed text ---

TEST_F(Panels, EmbossedTextIsOneCopyUnderTheText) {
  struct Case {
    int colour, raised, offset;
    int copy;  // colour of the copy
    int dx;    // where it goes: +1 lower right, -1 upper left (times offset)
  } cases[] = {
      {0, 0, 1, 15, +1}, {6, 0, 2, 15, +1},  {8, 0, 1, 15, +1}, {-1, 0, 1, 15, +1},
      {7, 0, 1, 0, -1},  {9, 0, 1, 0, -1},   {14, 0, 1, 0, -1}, {15, 0, 3, 0, -1},
      {0, 1, 1, 15, -1}, {8, -5, 2, 15, -1}, {7, 1, 1, 0, +1},  {14, 1, 2, 0, +1},
      {12, 0, 0, 0, 0},  {1, 1, 0, 15, 0},
  };
  const char* text = "Да Hет 20"_cp866;
  const int x = 200, y = 200;
  const std::vector<bool> own = testsupport::textink(x, y, text);
  ASSERT_GT(std::count(own.begin(), own.end(), true), 20) << "the font draws nothing";
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "colour " << c.colour << " raised " << c.raised << " offset " << c.offset);
    framebuffer.pixels.fill(5);
    gfx::setcolor(13);
    gfx::embosstext(x, y, text, c.colour, c.raised, c.offset);
    EXPECT_EQ(gfx::getcolor(), 13);
    const int d = c.dx * c.offset;
    const std::vector<bool> copy = testsupport::textink(x + d, y + d, text);
    for (int i = 0; i < W * H; ++i) {
      const int expected = own[i] ? (c.colour & 255) : copy[i] ? c.copy : 5;
      ASSERT_EQ(framebuffer.pixels[i], expected) << "pixel " << i % W << "," << i / W;
    }
  }
}

}  // namespace
