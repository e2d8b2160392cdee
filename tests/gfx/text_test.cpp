// The bitmap font: placement under each justification, set pixels only, code page 866 glyphs.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "assets/fonts/fontdata.h"
#include "gfx/device.h"
#include "gfx/fonts.h"
#include "gfx/graphics.h"
#include "platform/cp866.h"
#include "platform/framebuffer.h"
#include "tests/support/graphicstest.h"

namespace {

using namespace gfx;
using platform::framebuffer;

// "A" of the console font, as the font file holds it.
constexpr std::array<std::uint8_t, 8> glypha = {0x38, 0x6C, 0xC6, 0xFE, 0xC6, 0xC6, 0xC6, 0x00};
constexpr int inka = 30;  // its set pixels

int pixel(int x, int y) {
  return framebuffer.at(x, y);
}

// True when the 8 x 8 cell at (left, top) shows glyph in ink over background.
::testing::AssertionResult cellshows(int left, int top, const unsigned char* glyph, int ink,
                                     int background) {
  for (int row = 0; row < 8; ++row)
    for (int col = 0; col < 8; ++col) {
      const int want = (glyph[row] & (0x80 >> col)) ? ink : background;
      const int x = left + col;
      const int y = top + row;
      if (x < 0 || y < 0 || x >= platform::screenwidth || y >= platform::screenheight) continue;
      if (pixel(x, y) != want)
        return ::testing::AssertionFailure()
               << "pixel (" << x << ", " << y << ") is " << pixel(x, y) << ", wanted " << want;
    }
  return ::testing::AssertionSuccess();
}

int countcolour(int colour) {
  int n = 0;
  for (auto p : framebuffer.pixels) n += p == colour;
  return n;
}

class BitmapText : public testsupport::MemoryGraphics {};

TEST_F(BitmapText, TheFontHoldsTheConsoleGlyphs) {
  for (int row = 0; row < 8; ++row) EXPECT_EQ(bitmapfont[int{'A'}][row], glypha[row]) << row;
  // Д of code page 866 at 0x84, not the Latin D.
  constexpr std::array<std::uint8_t, 8> de = {0x1E, 0x36, 0x66, 0x66, 0x66, 0x66, 0xFF, 0xC3};
  for (int row = 0; row < 8; ++row) EXPECT_EQ(bitmapfont[0x84][row], de[row]) << row;
}

TEST_F(BitmapText, JustificationPlacesTheTopLeftCorner) {
  struct Case {
    int horiz;
    int vert;
    int left;  // of "AAA" anchored at (100, 50)
    int top;
  };
  const Case cases[] = {
      {lefttext, toptext, 100, 50},     {centertext, toptext, 88, 50},
      {centertext, centertext, 88, 46}, {lefttext, centertext, 100, 46},
      {righttext, toptext, 76, 50},     {lefttext, bottomtext, 100, 43},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "justify " << c.horiz << ", " << c.vert);
    framebuffer.pixels.fill(0);
    setcolor(14);
    settextjustify(c.horiz, c.vert);
    outtextxy(100, 50, "AAA");
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(cellshows(c.left + 8 * i, c.top, glypha.data(), 14, 0));
    // Nothing outside the three cells.
    EXPECT_EQ(countcolour(14), 3 * inka);
  }
}

TEST_F(BitmapText, OnlySetPixelsAreDrawnInTheCurrentColour) {
  setfillstyle(solidfill, 3);
  bar(0, 0, 200, 100);
  setcolor(12);
  outtextxy(20, 30, "A");
  EXPECT_TRUE(cellshows(20, 30, glypha.data(), 12, 3));
  // Over earlier text the new text adds ink and clears nothing.
  setcolor(15);
  outtextxy(20, 30, "_");
  EXPECT_EQ(pixel(21, 31), 12);  // in "A", not in "_"
  EXPECT_EQ(getcolor(), 15);
}

TEST_F(BitmapText, CyrillicLettersAreNotBlank) {
  for (int code = 0x80; code <= 0xEF; ++code) {
    if (code >= 0xB0 && code < 0xE0) continue;
    framebuffer.pixels.fill(0);
    const char text[2] = {static_cast<char>(code), '\0'};
    setcolor(15);
    outtextxy(10, 10, text);
    EXPECT_GT(countcolour(15), 6) << "code " << code;
    EXPECT_TRUE(cellshows(10, 10, bitmapfont[code], 15, 0)) << "code " << code;
  }
  // The letters of a text map to their glyphs one by one.
  framebuffer.pixels.fill(0);
  outtextxy(0, 0, "ДA"_cp866);
  EXPECT_TRUE(cellshows(0, 0, bitmapfont[0x84], 15, 0));
  EXPECT_TRUE(cellshows(8, 0, glypha.data(), 15, 0));
}

TEST_F(BitmapText, TextIsClippedAtTheScreenEdges) {
  setcolor(9);
  outtextxy(-3, -2, "A");
  EXPECT_TRUE(cellshows(-3, -2, glypha.data(), 9, 0));
  outtextxy(636, 476, "A");
  EXPECT_TRUE(cellshows(636, 476, glypha.data(), 9, 0));
  // Entirely outside: nothing drawn, and no wrap onto the next row or column.
  framebuffer.pixels.fill(0);
  for (int x : {-32768, -9, 640, 32767, INT32_MIN, INT32_MAX})
    for (int y : {-32768, -9, 480, 32767, INT32_MIN, INT32_MAX}) outtextxy(x, y, "AAAA");
  outtextxy(-20000, 100, std::string(2000, 'A').c_str());
  EXPECT_EQ(countcolour(9), 0);
  // A long text from the left edge runs out at the right one.
  outtextxy(0, 200, std::string(100, 'A').c_str());
  EXPECT_TRUE(cellshows(632, 200, glypha.data(), 9, 0));
  EXPECT_EQ(countcolour(9), 80 * inka);
}

TEST_F(BitmapText, SizeIsAlwaysNormal) {
  for (int charsize : {0, 1, 4}) {
    settextstyle(defaultfont, 0, charsize);
    EXPECT_EQ(textwidth("AAA"), 24) << charsize;
    EXPECT_EQ(textheight("AAA"), 8) << charsize;
    framebuffer.pixels.fill(0);
    setcolor(15);
    outtextxy(0, 0, "A");
    EXPECT_TRUE(cellshows(0, 0, glypha.data(), 15, 0)) << charsize;
    EXPECT_EQ(countcolour(15), inka) << charsize;
  }
  EXPECT_EQ(textwidth(""), 0);
}

TEST_F(BitmapText, ResetTextRestoresFontZeroLeftTop) {
  settextstyle(triplexfont, 0, 0);
  setusercharsize(3, 1, 3, 1);
  settextjustify(centertext, centertext);
  resettext();
  EXPECT_EQ(currentfont(), defaultfont);
  setcolor(15);
  outtextxy(30, 40, "A");
  EXPECT_TRUE(cellshows(30, 40, glypha.data(), 15, 0));
  EXPECT_EQ(countcolour(15), inka);
  // The user size is back to 1:1 for font 1.
  settextstyle(triplexfont, 0, 0);
  EXPECT_EQ(textheight("H"), 25);
}

TEST_F(BitmapText, BadSettingsAreRefusedAndReported) {
  graphresult();
  settextjustify(3, 2);
  EXPECT_EQ(graphresult(), grerror);
  settextstyle(5, 0, 0);
  EXPECT_EQ(graphresult(), grinvalidfontnum);
  EXPECT_EQ(currentfont(), defaultfont);
  // The justification in effect is still left and top.
  setcolor(15);
  outtextxy(30, 40, "A");
  EXPECT_TRUE(cellshows(30, 40, glypha.data(), 15, 0));
}

}  // namespace
