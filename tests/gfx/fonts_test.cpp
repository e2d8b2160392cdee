// The stroked font TRIP: its size at the user char size, its placement, its letters, and the
// checks on its image.
#include "gfx/fonts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "assets/fonts/fontdata.h"
#include "gfx/device.h"
#include "gfx/graphics.h"
#include "platform/cp866.h"
#include "platform/framebuffer.h"
#include "tests/support/graphicstest.h"

namespace {

using namespace gfx;
using platform::framebuffer;

// The rectangle of all pixels that are not colour 0.
struct Ink {
  int left = INT_MAX;
  int top = INT_MAX;
  int right = INT_MIN;
  int bottom = INT_MIN;
  int count = 0;
  int width() const { return count ? right - left + 1 : 0; }
  int height() const { return count ? bottom - top + 1 : 0; }
  double centrex() const { return (left + right) / 2.0; }
  double centrey() const { return (top + bottom) / 2.0; }
};

Ink ink() {
  Ink k;
  for (int y = 0; y < platform::screenheight; ++y)
    for (int x = 0; x < platform::screenwidth; ++x)
      if (framebuffer.at(x, y) != 0) {
        k.left = std::min(k.left, x);
        k.right = std::max(k.right, x);
        k.top = std::min(k.top, y);
        k.bottom = std::max(k.bottom, y);
        ++k.count;
      }
  return k;
}

class StrokedText : public testsupport::MemoryGraphics {
 protected:
  void SetUp() override {
    MemoryGraphics::SetUp();
    settextstyle(triplexfont, 0, 0);
    setcolor(15);
  }
  // One text alone on a cleared screen; the ink it leaves.
  Ink draw(int x, int y, const char* text) {
    framebuffer.pixels.fill(0);
    outtextxy(x, y, text);
    return ink();
  }
};

TEST_F(StrokedText, CapitalHeightFollowsTheUserSize) {
  struct Case {
    int mult;
    int div;
    int rows;
  };
  const Case cases[] = {{1, 1, 25}, {8, 10, 20}, {6, 10, 15}, {2, 1, 49}};
  // Changed without a new settextstyle: the size applies at once.
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.mult << "/" << c.div);
    setusercharsize(c.mult, c.div, c.mult, c.div);
    for (const char* capital : {"H", "E", "\x8d" /* Н */, "\x8f" /* П */}) {
      EXPECT_EQ(draw(100, 100, capital).height(), c.rows) << capital;
    }
    EXPECT_EQ(textheight("H"), c.rows);
  }
}

TEST_F(StrokedText, WidthAndHeightScaleApart) {
  const int full = textwidth("HHHH");
  const Ink h = draw(100, 100, "HHHH");
  setusercharsize(7, 10, 6, 10);
  EXPECT_NEAR(textwidth("HHHH"), full * 0.7, 1);
  const Ink narrow = draw(100, 100, "HHHH");
  EXPECT_NEAR(narrow.width(), h.width() * 0.7, 2);
  EXPECT_EQ(narrow.height(), 15);
  // Width and only width.
  setusercharsize(2, 1, 1, 1);
  EXPECT_NEAR(textwidth("HHHH"), 2 * full, 1);
  EXPECT_EQ(draw(100, 100, "HHHH").height(), 25);
}

TEST_F(StrokedText, TopLeftJustificationPutsTheCapitalTopAtTheAnchor) {
  for (int size : {10, 8, 6}) {
    setusercharsize(size, 10, size, 10);
    const Ink k = draw(50, 60, "H");
    EXPECT_EQ(k.top, 60) << size;
    EXPECT_GT(k.left, 50) << size;  // the glyph's own left bearing
    EXPECT_LT(k.left, 58) << size;
    // A descender goes below the capital; nothing goes above it.
    const Ink p = draw(50, 60, "Hp");
    EXPECT_EQ(p.top, 60) << size;
    EXPECT_GT(p.bottom, k.bottom) << size;
  }
}

TEST_F(StrokedText, CentringPutsTheInkAroundTheAnchor) {
  settextjustify(centertext, centertext);
  const std::string texts[] = {"H", "HOH", "ИМИТАЦИОННОМУ"_cp866, "МОДЕЛИРОВАНИЮ СИСТЕМ"_cp866};
  for (int size : {10, 8}) {
    setusercharsize(size, 10, size, 10);
    for (const std::string& text : texts) {
      SCOPED_TRACE(text);
      const Ink k = draw(319, 199, text.c_str());
      EXPECT_NEAR(k.centrex(), 319, 2.0);
      // The capitals' rows are centred; Д and Ц hang below them.
      EXPECT_EQ(k.top, 199 - textheight("H") / 2);
      EXPECT_EQ(draw(319, 199, "H").centrey(), 199 - (textheight("H") % 2 ? 0 : 0.5));
    }
  }
  // Centred on top: the capital's top at the anchor row, centred across.
  settextjustify(centertext, toptext);
  setusercharsize(1, 1, 1, 1);
  const Ink k = draw(319, 100, "HOH");
  EXPECT_EQ(k.top, 100);
  EXPECT_NEAR(k.centrex(), 319, 2.0);
  // The text's width is what the centring used.
  settextjustify(righttext, toptext);
  const Ink r = draw(319, 100, "HOH");
  EXPECT_NEAR(r.left, k.left - textwidth("HOH") / 2, 1);
}

TEST_F(StrokedText, LatinAndCyrillicLettersMatch) {
  setusercharsize(7, 10, 6, 10);
  struct Pair {
    const char* latin;
    std::string cyrillic;
  };
  const Pair pairs[] = {{"p", "р"_cp866}, {"a", "а"_cp866}, {"o", "о"_cp866},
                        {"c", "с"_cp866}, {"H", "Н"_cp866}, {"T", "Т"_cp866}};
  for (const Pair& p : pairs) {
    SCOPED_TRACE(p.latin);
    const Ink l = draw(100, 100, p.latin);
    const Ink c = draw(100, 100, p.cyrillic.c_str());
    EXPECT_NEAR(l.height(), c.height(), 1);
    EXPECT_NEAR(l.width(), c.width(), 2);
    EXPECT_NEAR(l.top, c.top, 1);
    EXPECT_NEAR(textwidth(p.latin), textwidth(p.cyrillic.c_str()), 2);
  }
}

TEST_F(StrokedText, EveryCyrillicLetterHasItsOwnGlyph) {
  // Й and И, э and Э, е and Е must differ: the source set repeats or lacks some of them.
  std::vector<std::vector<std::uint8_t>> seen;
  for (int code = 0x80; code <= 0xEF; ++code) {
    if (code >= 0xB0 && code < 0xE0) continue;
    const char text[2] = {static_cast<char>(code), '\0'};
    const Ink k = draw(100, 100, text);
    EXPECT_GT(k.count, 20) << code;
    EXPECT_GT(textwidth(text), 5) << code;
    std::vector<std::uint8_t> picture(framebuffer.pixels.begin(), framebuffer.pixels.end());
    EXPECT_EQ(std::count(seen.begin(), seen.end(), picture), 0) << code;
    seen.push_back(std::move(picture));
  }
  // The small letters stand lower than the capitals.
  const Ink capital = draw(100, 100, "\x9d");  // Э
  const Ink small = draw(100, 100, "\xed");    // э
  EXPECT_LT(small.height(), capital.height() - 5);
  EXPECT_EQ(small.bottom, capital.bottom);
}

TEST_F(StrokedText, CodesOutsideTheLettersDrawNothing) {
  for (int code = 176; code <= 223; ++code) {
    const char text[2] = {static_cast<char>(code), '\0'};
    EXPECT_EQ(draw(100, 100, text).count, 0) << code;
    EXPECT_EQ(textwidth(text), 0) << code;
  }
  // Every byte draws without fault, on screen and far outside it.
  std::string all;
  for (int code = 1; code <= 255; ++code) all += static_cast<char>(code);
  setusercharsize(3, 1, 3, 1);
  framebuffer.pixels.fill(0);
  outtextxy(-200, 200, all.c_str());
  EXPECT_GT(ink().count, 0);
  framebuffer.pixels.fill(0);
  for (int x : {-32768, -5000, 5000, 32767, INT_MIN, INT_MAX})
    for (int y : {-32768, -500, 2000, 32767, INT_MIN, INT_MAX}) outtextxy(x, y, all.c_str());
  EXPECT_EQ(ink().count, 0);
}

TEST_F(StrokedText, LinesAreThinSolidAndInTheCurrentColour) {
  const Ink plain = draw(100, 100, "HOW");
  const std::vector<std::uint8_t> solid(framebuffer.pixels.begin(), framebuffer.pixels.end());
  setlinestyle(dashedln, 0, thickwidth);
  setcolor(14);
  draw(100, 100, "HOW");
  for (std::size_t i = 0; i < solid.size(); ++i)
    ASSERT_EQ(framebuffer.pixels[i], solid[i] ? 14 : 0) << "pixel " << i;
  EXPECT_GT(plain.count, 100);
}

TEST_F(StrokedText, RegisteringChecksTheImage) {
  EXPECT_EQ(registerfarbgifont(tripfontimage), triplexfont);
  EXPECT_EQ(graphresult(), grok);

  const std::vector<unsigned char> good(tripfontimage, tripfontimage + tripfontimagesize);
  auto broken = [&](auto change) {
    std::vector<unsigned char> image = good;
    change(image);
    return image;
  };
  const std::vector<unsigned char> bad[] = {
      broken([](auto& v) { v[0] = 'X'; }),  // signature
      broken([](auto& v) { v[4] = 2; }),    // format version
      broken([](auto& v) { v[5] = 240; }),  // first code after the last
      broken([](auto& v) {
        v[10] = 20;
        v[11] = v[12] = v[13] = 0;
      }),                                             // size below the table
      broken([](auto& v) { v[14] = v[15] = 0xFF; }),  // strokes beyond the end
      broken([](auto& v) { v.back() = 7; }),          // unknown operation
  };
  for (const auto& image : bad) {
    EXPECT_EQ(registerfarbgifont(image.data()), grinvalidfont);
    EXPECT_EQ(graphresult(), grinvalidfont);
  }
  EXPECT_EQ(registerfarbgifont(nullptr), grinvalidfont);
  EXPECT_STREQ(grapherrormsg(grinvalidfont), "Invalid font file (TRIP.CHR)");
  // A refused image leaves the registered font in use.
  EXPECT_EQ(currentfont(), triplexfont);
  EXPECT_EQ(draw(100, 100, "H").height(), 25);
}

// A font of one glyph, "A", with the widest metrics an image can state: 255 units of advance,
// a capital 1 unit high drawn 255 pixels high. At the largest user size a long text of it
// overflowed the scaling arithmetic; the drawing fuzzer's sanitizers caught it.
const char widefont[] =
    "TRIP\x01"                              // signature, format 1
    "AA\x01\xff\x00"                        // codes A to A, 1 unit, 255 pixel steps
    "\x1b\x00\x00\x00"                      // 27 bytes
    "\x00\x00\xff"                          // A: strokes at 0, advance 255
    "\x01\x00\x00\x02\x05\xf6\x02\x08\x00"  // move, two lines
    "";                                     // and the terminating NUL ends them

TEST_F(StrokedText, LargestSizesSaturateTheScaling) {
  const std::string longtext(131070, 'A');
  ASSERT_EQ(registerfarbgifont(widefont), triplexfont);
  settextstyle(triplexfont, 0, 0);
  setusercharsize(INT_MAX, 1, INT_MAX, 1);
  EXPECT_EQ(textwidth(longtext.c_str()), INT_MAX);
  EXPECT_EQ(textheight("A"), INT_MAX);
  // Drawing it goes through the same arithmetic; the sanitizer build watches that.
  settextjustify(centertext, centertext);
  outtextxy(320, 240, longtext.c_str());

  ASSERT_EQ(registerfarbgifont(tripfontimage), triplexfont);
  EXPECT_EQ(textwidth(longtext.c_str()), INT_MAX);
  setusercharsize(1, INT_MAX, 1, INT_MAX);
  EXPECT_EQ(textwidth(longtext.c_str()), 0);
}

TEST_F(StrokedText, UnregisteredFontFallsBackToTheBitmapFont) {
  resetfonts();
  graphresult();
  settextstyle(triplexfont, 0, 0);
  EXPECT_EQ(graphresult(), grfontnotfound);
  EXPECT_STREQ(grapherrormsg(grfontnotfound), "Font file not found (TRIP.CHR)");
  EXPECT_EQ(currentfont(), defaultfont);
  const Ink k = draw(100, 100, "A");
  EXPECT_EQ(k.top, 100);
  EXPECT_EQ(k.height(), 7);  // the bitmap "A": seven rows and an empty one
  EXPECT_EQ(textheight("A"), 8);

  EXPECT_EQ(registerfarbgifont(tripfontimage), triplexfont);
  settextstyle(triplexfont, 0, 0);
  EXPECT_EQ(graphresult(), grok);
  EXPECT_EQ(draw(100, 100, "H").height(), 25);
}

// The Latin letters, digits and signs: each has ink of its own, and only the space is blank.
TEST_F(StrokedText, EveryPrintableAsciiCharacterHasItsOwnGlyph) {
  std::vector<std::vector<std::uint8_t>> seen;
  for (int code = 33; code <= 126; ++code) {
    const char text[2] = {static_cast<char>(code), '\0'};
    const Ink k = draw(100, 100, text);
    EXPECT_GT(k.count, 2) << static_cast<char>(code);
    EXPECT_GT(textwidth(text), 2) << static_cast<char>(code);
    std::vector<std::uint8_t> picture(framebuffer.pixels.begin(), framebuffer.pixels.end());
    EXPECT_EQ(std::count(seen.begin(), seen.end(), picture), 0) << static_cast<char>(code);
    seen.push_back(std::move(picture));
  }
  EXPECT_EQ(draw(100, 100, " ").count, 0);
  EXPECT_GT(textwidth(" "), 2) << "a space still moves the text on";
}

}  // namespace
