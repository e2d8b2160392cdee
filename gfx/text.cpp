// Text: the 8 x 8 bitmap font and the stroked font TRIP, placed by the justification.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "assets/fonts/fontdata.h"
#include "gfx/device.h"
#include "gfx/fonts.h"
#include "gfx/graphics.h"
#include "platform/framebuffer.h"

namespace gfx {
namespace {

using i64 = std::int64_t;
// Scaled distances: font units times the largest char sizes need more than 64 bits.
using wide = __int128;

struct TextState {
  int font = defaultfont;
  int horiz = lefttext;
  int vert = toptext;
  int multx = 1;
  int divx = 1;
  int multy = 1;
  int divy = 1;
};

TextState state;

// The registered stroked-font image; null until registerfarbgifont accepts one.
const unsigned char* tripfont = nullptr;

const char* const tripfontfile = "TRIP.CHR";

constexpr std::size_t tripheader = 14;
constexpr int tripmoveop = 1;
constexpr int tripdrawop = 2;

unsigned read16(const unsigned char* p) {
  return p[0] | (p[1] << 8);
}
std::uint32_t read32(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Checks everything drawing will rely on, so that drawing needs no checks: every offset and
// every stroke list lies inside the stated size and ends properly.
bool validtrip(const unsigned char* p) {
  if (p == nullptr || std::memcmp(p, "TRIP", 4) != 0 || p[4] != 1) return false;
  const int first = p[5];
  const int last = p[6];
  if (first > last || p[7] == 0 || p[8] == 0) return false;
  const std::size_t size = read32(p + 10);
  const std::size_t strokes = tripheader + 3 * static_cast<std::size_t>(last - first + 1);
  if (size < strokes) return false;
  for (int c = first; c <= last; ++c) {
    std::size_t at = strokes + read16(p + tripheader + 3 * (c - first));
    bool pendown = false;
    for (;;) {
      if (at >= size) return false;
      const int op = p[at];
      if (op == 0) break;
      if (op != tripmoveop && op != tripdrawop) return false;
      if (op == tripdrawop && !pendown) return false;
      if (at + 3 > size) return false;
      pendown = true;
      at += 3;
    }
  }
  return true;
}

// floor(n / d + 1/2) for d > 0: rounds to nearest the same way on both sides of zero, so a
// glyph keeps its shape wherever it stands.
wide rounddiv(wide n, wide d) {
  const wide q = 2 * n + d;
  const wide dd = 2 * d;
  return q >= 0 ? q / dd : -((-q + dd - 1) / dd);
}

// Font units to pixels at the user char size.
wide scalex(i64 units) {
  const unsigned char* f = tripfont;
  return rounddiv(wide{units} * f[8] * state.multx, wide{f[7]} * state.divx);
}
wide scaley(i64 units) {
  const unsigned char* f = tripfont;
  return rounddiv(wide{units} * f[8] * state.multy, wide{f[7]} * state.divy);
}

// Pixel rows from a capital's baseline up to its top row; a capital covers one more.
wide capspan() {
  return -scaley(-static_cast<i64>(tripfont[7]));
}

bool tripcovers(unsigned char c) {
  return c >= tripfont[5] && c <= tripfont[6];
}
const unsigned char* tripentry(unsigned char c) {
  return tripfont + tripheader + 3 * (c - tripfont[5]);
}
const unsigned char* tripstrokes(unsigned char c) {
  const std::size_t strokes =
      tripheader + 3 * static_cast<std::size_t>(tripfont[6] - tripfont[5] + 1);
  return tripfont + strokes + read16(tripentry(c));
}

i64 tripunits(const char* text) {
  i64 units = 0;
  for (const char* s = text; *s != '\0'; ++s) {
    const auto c = static_cast<unsigned char>(*s);
    if (tripcovers(c)) units += tripentry(c)[2];
  }
  return units;
}

int toint(wide v) {
  return static_cast<int>(std::clamp<wide>(v, INT32_MIN, INT32_MAX));
}

wide strokedwidth(const char* text) {
  return scalex(tripunits(text));
}

void drawstroked(int x, int y, const char* text) {
  const wide width = strokedwidth(text);
  const wide height = capspan() + 1;
  wide left = x;
  if (state.horiz == centertext) left -= width / 2;
  if (state.horiz == righttext) left -= width;
  wide baseline = y;
  if (state.vert == toptext) baseline = y + capspan();
  if (state.vert == centertext) baseline = y - height / 2 + capspan();

  const int colour = getcolor();
  i64 units = 0;
  for (const char* s = text; *s != '\0'; ++s) {
    const auto c = static_cast<unsigned char>(*s);
    if (!tripcovers(c)) continue;
    int px = 0;
    int py = 0;
    for (const unsigned char* p = tripstrokes(c); *p != 0; p += 3) {
      const int gx = static_cast<signed char>(p[1]);
      const int gy = static_cast<signed char>(p[2]);
      const int nx = toint(left + scalex(units + gx));
      const int ny = toint(baseline + scaley(gy));
      if (*p == tripdrawop) plotline(px, py, nx, ny, colour);
      px = nx;
      py = ny;
    }
    units += tripentry(c)[2];
  }
}

constexpr int cell = 8;

void drawbitmap(int x, int y, const char* text) {
  const i64 width = static_cast<i64>(cell) * static_cast<i64>(std::strlen(text));
  i64 left = x;
  if (state.horiz == centertext) left -= width / 2;
  if (state.horiz == righttext) left -= width;
  i64 top = y;
  if (state.vert == centertext) top -= cell / 2;
  if (state.vert == bottomtext) top -= cell - 1;
  if (top >= platform::screenheight || top + cell <= 0) return;

  const int colour = getcolor();
  i64 cx = left;
  for (const char* s = text; *s != '\0' && cx < platform::screenwidth; ++s, cx += cell) {
    if (cx + cell <= 0) continue;
    const unsigned char* glyph = bitmapfont[static_cast<unsigned char>(*s)];
    for (int row = 0; row < cell; ++row)
      for (int col = 0; col < cell; ++col)
        if (glyph[row] & (0x80 >> col))
          plot(static_cast<int>(cx + col), static_cast<int>(top + row), colour);
  }
}

}  // namespace

int currentfont() {
  return state.font;
}

void resetfonts() {
  tripfont = nullptr;
  state.font = defaultfont;
}

void resettext() {
  state = TextState{};
}

int registerfarbgifont(const void* font) {
  const auto* image = static_cast<const unsigned char*>(font);
  if (!validtrip(image)) {
    seterror(grinvalidfont, tripfontfile);
    return grinvalidfont;
  }
  tripfont = image;
  return triplexfont;
}

// Text is always horizontal; font 0 always has its normal size and font 1 the user size, so
// direction and charsize change nothing.
void settextstyle(int font, int /*direction*/, int /*charsize*/) {
  if (font == defaultfont) {
    state.font = defaultfont;
  } else if (font == triplexfont) {
    if (tripfont != nullptr) {
      state.font = triplexfont;
    } else {
      seterror(grfontnotfound, tripfontfile);
      state.font = defaultfont;
    }
  } else {
    seterror(grinvalidfontnum);
  }
}

// A zero divisor or a negative factor is refused and the size stays as it was.
void setusercharsize(int multx, int divx, int multy, int divy) {
  if (multx < 0 || multy < 0 || divx <= 0 || divy <= 0) {
    seterror(grerror);
    return;
  }
  state.multx = multx;
  state.divx = divx;
  state.multy = multy;
  state.divy = divy;
}

void settextjustify(int horiz, int vert) {
  if (horiz < lefttext || horiz > righttext || vert < bottomtext || vert > toptext) {
    seterror(grerror);
    return;
  }
  state.horiz = horiz;
  state.vert = vert;
}

void outtextxy(int x, int y, const char* text) {
  if (text == nullptr) return;
  if (state.font == triplexfont) {
    drawstroked(x, y, text);
  } else {
    drawbitmap(x, y, text);
  }
}

int textwidth(const char* text) {
  if (text == nullptr) return 0;
  if (state.font == triplexfont) return toint(strokedwidth(text));
  return toint(static_cast<i64>(cell) * static_cast<i64>(std::strlen(text)));
}

int textheight(const char* /*text*/) {
  if (state.font == triplexfont) return toint(capspan() + 1);
  return cell;
}

}  // namespace gfx
