#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "gfx/graphics.h"
#include "platform/framebuffer.h"
#include "tests/support/frame.h"
#include "tests/support/graphicstest.h"

namespace {

using platform::framebuffer;
using testsupport::Frame;

constexpr int W = platform::screenwidth;
constexpr int H = platform::screenheight;

int px(int x, int y) {
  return framebuffer.at(x, y);
}

int count(int colour) {
  return static_cast<int>(std::count(framebuffer.pixels.begin(), framebuffer.pixels.end(),
                                     static_cast<std::uint8_t>(colour)));
}

void clear() {
  framebuffer.pixels.fill(0);
}

// The pixels of one row between x1 and x2 as '#' (colour c) and '.' (anything else).
std::string row(int y, int x1, int x2, int c) {
  std::string s;
  for (int x = x1; x <= x2; ++x) s += px(x, y) == c ? '#' : '.';
  return s;
}

class Device : public testsupport::MemoryGraphics {};

// --- Lines ---

struct LineCase {
  int x1, y1, x2, y2;
};

TEST_F(Device, LinesDrawBothEndsOnePixelPerStepCloseToTheTrueLine) {
  const LineCase cases[] = {
      {10, 10, 60, 10}, {60, 12, 10, 12},     {5, 5, 5, 40},      {7, 40, 7, 5},
      {0, 0, 99, 99},   {99, 0, 0, 99},       {20, 20, 80, 37},   {80, 37, 20, 20},
      {20, 20, 27, 90}, {300, 200, 301, 479}, {123, 45, 123, 45}, {639, 479, 600, 0},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "line(" << c.x1 << ", " << c.y1 << ", " << c.x2 << ", " << c.y2 << ")");
    clear();
    gfx::setcolor(14);
    gfx::line(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(px(c.x1, c.y1), 14);
    EXPECT_EQ(px(c.x2, c.y2), 14);
    const int dx = c.x2 - c.x1, dy = c.y2 - c.y1;
    const int steps = std::max(std::abs(dx), std::abs(dy));
    EXPECT_EQ(count(14), steps + 1);
    // Every lit pixel lies within half a pixel of the true line, along the minor axis.
    for (int y = 0; y < H; ++y) {
      for (int x = 0; x < W; ++x) {
        if (px(x, y) != 14) continue;
        if (steps == 0) continue;
        double off = std::abs(dx) >= std::abs(dy)
                         ? y - (c.y1 + static_cast<double>(dy) * (x - c.x1) / dx)
                         : x - (c.x1 + static_cast<double>(dx) * (y - c.y1) / dy);
        EXPECT_LE(std::abs(off), 0.5) << "pixel " << x << "," << y;
      }
    }
  }
}

TEST_F(Device, DashedPatternStartsAtTheFirstPointMostSignificantBitFirst) {
  gfx::setcolor(11);
  gfx::setlinestyle(gfx::dashedln, 0, gfx::normwidth);
  gfx::line(10, 10, 45, 10);      // left to right
  gfx::line(45, 20, 10, 20);      // right to left: the pattern runs from x = 45 down
  gfx::line(100, 100, 100, 131);  // downwards
  gfx::line(-3, 30, 40, 30);      // starts off the screen: bit 3 falls on x = 0
  EXPECT_EQ(row(10, 10, 45, 11), "#####...#####...#####...#####...####");
  std::string back = row(20, 10, 45, 11);
  std::reverse(back.begin(), back.end());
  EXPECT_EQ(back, "#####...#####...#####...#####...####");
  std::string column;
  for (int y = 100; y <= 131; ++y) column += px(100, y) == 11 ? '#' : '.';
  EXPECT_EQ(column, "#####...#####...#####...#####...");
  EXPECT_EQ(row(30, 0, 12, 11), "##...#####...");
  // The user-defined pattern of style 4 follows the same rule.
  gfx::setlinestyle(gfx::userbitln, 0x8001, gfx::normwidth);
  gfx::line(0, 50, 31, 50);
  EXPECT_EQ(row(50, 0, 31, 11), "#..............##..............#");
}

TEST_F(Device, ThickLinesAreThreeParallelLines) {
  const LineCase cases[] = {
      {10, 50, 200, 80},   // more horizontal: rows y - 1, y, y + 1
      {30, 10, 60, 200},   // more vertical: columns x - 1, x, x + 1
      {50, 50, 150, 150},  // diagonal counts as vertical
      {300, 5, 300, 5},    // a point: three pixels side by side
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "line(" << c.x1 << ", " << c.y1 << ", " << c.x2 << ", " << c.y2 << ")");
    clear();
    gfx::setcolor(9);
    gfx::setlinestyle(gfx::solidln, 0, gfx::normwidth);
    gfx::line(c.x1, c.y1, c.x2, c.y2);
    const Frame thin = framebuffer.pixels;
    clear();
    gfx::setlinestyle(gfx::solidln, 0, gfx::thickwidth);
    gfx::line(c.x1, c.y1, c.x2, c.y2);
    const bool rows = std::abs(c.x2 - c.x1) > std::abs(c.y2 - c.y1);
    for (int y = 1; y < H - 1; ++y) {
      for (int x = 1; x < W - 1; ++x) {
        auto lit = [&](int ax, int ay) { return thin[ay * W + ax] == 9; };
        const bool expected = rows ? lit(x, y - 1) || lit(x, y) || lit(x, y + 1)
                                   : lit(x - 1, y) || lit(x, y) || lit(x + 1, y);
        ASSERT_EQ(px(x, y) == 9, expected) << "pixel " << x << "," << y;
      }
    }
  }
}

TEST_F(Device, LinerelDrawsFromAndMovesTheCurrentPosition) {
  gfx::setcolor(2);
  gfx::moveto(5, 5);
  gfx::linerel(10, 0);
  EXPECT_EQ(gfx::getx(), 15);
  EXPECT_EQ(gfx::gety(), 5);
  gfx::linerel(0, 10);
  EXPECT_EQ(gfx::getx(), 15);
  EXPECT_EQ(gfx::gety(), 15);
  gfx::line(100, 100, 120, 100);  // line leaves the position alone
  EXPECT_EQ(gfx::getx(), 15);
  EXPECT_EQ(row(5, 4, 16, 2), ".###########.");
  for (int y = 5; y <= 15; ++y) EXPECT_EQ(px(15, y), 2);
  EXPECT_EQ(px(15, 16), 0);
  EXPECT_EQ(count(2), 11 + 10 + 21);
}

// --- Bars and fills ---

TEST_F(Device, BarFillsCornersInclusiveInTheFillColourWithoutOutline) {
  gfx::setcolor(4);
  gfx::setfillstyle(gfx::solidfill, 3);
  gfx::bar(10, 20, 14, 22);
  EXPECT_EQ(count(3), 5 * 3);
  for (auto [x, y] : {std::pair{10, 20}, {14, 20}, {10, 22}, {14, 22}}) EXPECT_EQ(px(x, y), 3);
  EXPECT_EQ(px(9, 20) + px(15, 20) + px(10, 19) + px(10, 23), 0);
  EXPECT_EQ(count(4), 0);
  // Right of left or bottom above top: nothing.
  gfx::bar(30, 30, 29, 40);
  gfx::bar(30, 30, 40, 29);
  EXPECT_EQ(count(3), 15);
}

TEST_F(Device, UserPatternIsTiedToTheScreen) {
  const char checker[8] = {'\xAA', '\x55', '\xAA', '\x55', '\xAA', '\x55', '\xAA', '\x55'};
  framebuffer.pixels.fill(7);
  gfx::setfillpattern(checker, 12);
  gfx::bar(3, 3, 10, 4);
  // 0xAA on even rows: columns 0, 2, 4 ... set; unset bits are the background 0.
  EXPECT_EQ(row(3, 2, 11, 12), ".#.#.#.#..");
  EXPECT_EQ(row(4, 2, 11, 12), "..#.#.#.#.");
  EXPECT_EQ(px(4, 3), 0);
  EXPECT_EQ(px(2, 3), 7);
}

class Floodfill : public Device {
 protected:
  // A triangle outlined in colour 12 with corners (100, 100), (300, 120), (150, 400), on
  // colour 7; the edges are diagonal, so a 4-connected fill must not slip between their pixels.
  void SetUp() override {
    Device::SetUp();
    framebuffer.pixels.fill(7);
    gfx::setcolor(12);
    gfx::line(100, 100, 300, 120);
    gfx::line(300, 120, 150, 400);
    gfx::line(150, 400, 100, 100);
  }
  // Signed distance of (x, y) inside the triangle: positive inside, in pixels.
  static double inside(int x, int y) {
    const double p[3][2] = {{100, 100}, {300, 120}, {150, 400}};
    double d = 1e9;
    for (int i = 0; i < 3; ++i) {
      const double* a = p[i];
      const double* b = p[(i + 1) % 3];
      const double ex = b[0] - a[0], ey = b[1] - a[1];
      const double cross = ex * (y - a[1]) - ey * (x - a[0]);
      d = std::min(d, cross / std::hypot(ex, ey));
    }
    return d;
  }
};

TEST_F(Floodfill, FillsTheInsideUpToTheBorderAndNoFurther) {
  gfx::setfillstyle(gfx::solidfill, 3);
  gfx::floodfill(180, 200, 12);
  int filled = 0;
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W; ++x) {
      const double d = inside(x, y);
      if (d > 1.0) {
        ASSERT_EQ(px(x, y), 3) << x << "," << y;
      } else if (d < -1.0) {
        ASSERT_EQ(px(x, y), 7) << x << "," << y;
      }
      filled += px(x, y) == 3;
    }
  }
  EXPECT_GT(filled, 20000);
}

TEST_F(Floodfill, WithTheBorderColourItselfAsSolidPattern) {
  // The program's case: solidpattern in colour 12 up to the colour 12 outline.
  const char solidpattern[8] = {'\xFF', '\xFF', '\xFF', '\xFF', '\xFF', '\xFF', '\xFF', '\xFF'};
  gfx::setfillpattern(solidpattern, 12);
  gfx::floodfill(180, 200, 12);
  EXPECT_EQ(px(180, 200), 12);
  EXPECT_EQ(px(150, 300), 12);
  EXPECT_EQ(px(99, 100), 7);
  EXPECT_EQ(px(200, 105), 7);  // just above the top edge
  EXPECT_EQ(px(400, 400), 7);
}

TEST_F(Floodfill, PatternFillDoesNotStopAtItsOwnBackgroundPixels) {
  const char stripes[8] = {'\xFF', '\x00', '\xFF', '\x00', '\xFF', '\x00', '\xFF', '\x00'};
  gfx::setfillpattern(stripes, 5);
  gfx::floodfill(180, 200, 12);
  // Whole rows of background inside do not cut the fill off: rows far from the seed are striped
  // too.
  EXPECT_EQ(px(160, 350), 5);
  EXPECT_EQ(px(160, 351), 0);
  EXPECT_EQ(px(200, 250), 5);
  EXPECT_EQ(px(200, 251), 0);
  EXPECT_EQ(px(50, 50), 7);
  EXPECT_EQ(px(400, 400), 7);
}

TEST_F(Floodfill, SeedOnTheBorderOrOffTheScreenFillsNothing) {
  const Frame before = framebuffer.pixels;
  gfx::setfillstyle(gfx::solidfill, 3);
  gfx::floodfill(100, 100, 12);
  gfx::floodfill(-1, 200, 12);
  gfx::floodfill(W, 200, 12);
  gfx::floodfill(200, H, 12);
  gfx::floodfill(INT_MIN, INT_MAX, 12);
  EXPECT_TRUE(testsupport::samepicture(framebuffer.pixels, before));
}

TEST_F(Device, FloodfillOfAnOpenScreenReachesEveryPixel) {
  gfx::setfillstyle(gfx::solidfill, 6);
  gfx::floodfill(W - 1, H - 1, 12);
  EXPECT_EQ(count(6), W * H);
}

// --- Clipping ---

TEST_F(Device, DrawingIsClippedAtAllFourEdges) {
  gfx::setcolor(10);
  gfx::line(-50, 0, W + 50, 0);          // top row, whole
  gfx::line(-50, H - 1, W + 50, H - 1);  // bottom row
  gfx::line(0, -50, 0, H + 50);          // left column
  gfx::line(W - 1, -50, W - 1, H + 50);  // right column
  EXPECT_EQ(count(10), 2 * W + 2 * H - 4);
  clear();
  gfx::setfillstyle(gfx::solidfill, 10);
  gfx::bar(-5, -5, 2, 2);
  gfx::bar(W - 3, H - 3, W + 5, H + 5);
  EXPECT_EQ(count(10), 9 + 9);
  clear();
  for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {W, 0}, {0, H}, {INT_MIN, INT_MIN}, {INT_MAX, 5}})
    gfx::putpixel(x, y, 10);
  EXPECT_EQ(count(10), 0);
  EXPECT_EQ(gfx::getpixel(-1, 0), 0);
  EXPECT_EQ(gfx::getpixel(INT_MAX, INT_MAX), 0);
}

TEST_F(Device, ExtremeCoordinatesNeitherOverflowNorMissTheScreen) {
  gfx::setcolor(13);
  gfx::line(INT_MIN, INT_MIN, INT_MAX, INT_MAX);  // the screen's main diagonal
  for (int k = 0; k < H; ++k) ASSERT_EQ(px(k, k), 13) << k;
  EXPECT_EQ(count(13), H);
  clear();
  gfx::line(320, INT_MIN, 320, INT_MAX);
  gfx::line(INT_MAX, 240, INT_MIN, 240);
  EXPECT_EQ(count(13), W + H - 1);
  clear();
  // The dash pattern keeps its phase however far away the line begins: 2^31 steps lie
  // before (0, 0), a multiple of 16.
  gfx::setlinestyle(gfx::dashedln, 0, gfx::normwidth);
  gfx::line(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
  for (int k = 0; k < H; ++k) ASSERT_EQ(px(k, k) == 13, k % 8 < 5) << k;
  gfx::setlinestyle(gfx::dashedln, 0, gfx::thickwidth);
  gfx::line(INT_MIN, INT_MAX, INT_MAX, INT_MIN);
  gfx::line(INT_MIN, 0, INT_MIN, INT_MAX);  // wholly off the screen
  gfx::moveto(INT_MAX, INT_MIN);
  gfx::linerel(INT_MAX, INT_MIN);
  gfx::linerel(INT_MIN, INT_MAX);
  EXPECT_EQ(gfx::getx(), -1);  // INT_MAX, then INT_MAX + INT_MIN
  EXPECT_EQ(gfx::gety(), -1);
  gfx::setfillstyle(gfx::solidfill, 13);
  gfx::bar(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
  EXPECT_EQ(count(13), W * H);
}

TEST_F(Device, CurrentPositionSaturatesInsteadOfWrapping) {
  gfx::moveto(INT_MAX - 5, INT_MIN + 5);
  gfx::linerel(100, -100);
  EXPECT_EQ(gfx::getx(), INT_MAX);
  EXPECT_EQ(gfx::gety(), INT_MIN);
  gfx::linerel(-10, 10);
  EXPECT_EQ(gfx::getx(), INT_MAX - 10);
  EXPECT_EQ(gfx::gety(), INT_MIN + 10);
}

// --- Images ---

TEST_F(Device, GetimageAndPutimageCopyPixelForPixelWithinTheStatedSize) {
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 60; ++x) gfx::putpixel(200 + x, 100 + y, (x * 7 + y * 3) % 16);
  const Frame drawn = framebuffer.pixels;
  const unsigned size = gfx::imagesize(200, 100, 259, 139);
  ASSERT_GE(size, 60u * 40u);
  std::vector<unsigned char> buffer(size + 64, 0xCD);
  gfx::getimage(200, 100, 259, 139, buffer.data());
  for (std::size_t i = size; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], 0xCD) << "written past";
  clear();
  gfx::putimage(200, 100, buffer.data(), gfx::copyput);
  EXPECT_TRUE(testsupport::samepicture(framebuffer.pixels, drawn));
  // Elsewhere, it is the same picture, and copy overwrites what was there.
  framebuffer.pixels.fill(9);
  gfx::putimage(10, 300, buffer.data(), gfx::copyput);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 60; ++x) ASSERT_EQ(px(10 + x, 300 + y), (x * 7 + y * 3) % 16);
  EXPECT_EQ(px(9, 300), 9);
  EXPECT_EQ(px(70, 300), 9);
  EXPECT_EQ(px(10, 340), 9);
}

TEST_F(Device, ImagesAtAndBeyondTheEdges) {
  framebuffer.pixels.fill(4);
  // Partly off the screen: what is off reads as 0 and is not put back.
  const unsigned size = gfx::imagesize(W - 5, H - 5, W + 4, H + 4);
  std::vector<unsigned char> buffer(size);
  gfx::getimage(W - 5, H - 5, W + 4, H + 4, buffer.data());
  clear();
  gfx::putimage(W - 5, H - 5, buffer.data(), gfx::copyput);
  EXPECT_EQ(count(4), 25);
  clear();
  gfx::putimage(-5, -5, buffer.data(), gfx::copyput);  // the on-screen quarter lands at 0..4
  EXPECT_EQ(count(4), 0);
  gfx::putimage(INT_MIN, INT_MAX, buffer.data(), gfx::copyput);
  gfx::putimage(INT_MAX - 3, 0, buffer.data(), gfx::copyput);
  EXPECT_EQ(count(4), 0);
  // Empty and unrepresentable rectangles have size 0, and nothing is written for them.
  EXPECT_EQ(gfx::imagesize(10, 10, 9, 20), 0u);
  EXPECT_EQ(gfx::imagesize(10, 10, 20, 9), 0u);
  EXPECT_EQ(gfx::imagesize(INT_MIN, INT_MIN, INT_MAX, INT_MAX), 0u);
  unsigned char guard = 0xCD;
  gfx::getimage(INT_MIN, INT_MIN, INT_MAX, INT_MAX, &guard);
  gfx::getimage(10, 10, 9, 20, &guard);
  EXPECT_EQ(guard, 0xCD);
}

// --- State after start-up ---

TEST_F(Device, InitgraphClearsTheScreenAndResetsTheDrawingState) {
  framebuffer.pixels.fill(5);
  gfx::setcolor(3);
  gfx::setlinestyle(gfx::dashedln, 0, gfx::thickwidth);
  gfx::setfillstyle(gfx::solidfill, 2);
  gfx::moveto(100, 100);
  testsupport::opengraphics(testsupport::GraphicsMode::vga16);
  EXPECT_EQ(count(0), W * H);
  EXPECT_EQ(gfx::getcolor(), 15);
  EXPECT_EQ(gfx::getx(), 0);
  EXPECT_EQ(gfx::gety(), 0);
  gfx::linerel(20, 0);
  EXPECT_EQ(row(0, 0, 21, 15), "#####################.");  // solid
  EXPECT_EQ(row(1, 0, 21, 15), "......................");  // one pixel wide
  gfx::bar(0, 10, 9, 10);
  EXPECT_EQ(row(10, 0, 10, 15), "##########.");
}

}  // namespace
