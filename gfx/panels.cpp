#include "gfx/panels.h"

#include <algorithm>
#include <cstdint>

#include "gfx/graphics.h"

namespace gfx {
namespace {

// x + d without overflow: coordinates far outside the screen stay far outside it.
int offsetby(int x, std::int64_t d) {
  return static_cast<int>(std::clamp<std::int64_t>(x + d, INT32_MIN, INT32_MAX));
}

}  // namespace

void drawpanel(int x, int y, int w, int h, int fill, int style, int depth) {
  const int saved = getcolor();
  setfillstyle(solidfill, fill);
  bar(x, y, offsetby(x, std::int64_t{w} - 1), offsetby(y, std::int64_t{h} - 1));
  if (style == 0 || style == 1) {
    for (int i = 0; i < depth; ++i) {
      const int left = offsetby(x, i);
      const int top = offsetby(y, i);
      const int right = offsetby(x, std::int64_t{w} - 1 - i);
      const int bottom = offsetby(y, std::int64_t{h} - 1 - i);
      const bool edge = i == 0 || i == depth - 1;
      const int dark = edge ? 0 : 8;
      const int light = edge ? 15 : 11;
      // Top and left first, so the three other corners take the second pair's colour.
      setcolor(style == 0 ? dark : light);
      line(left, top, right, top);
      line(left, top, left, bottom);
      setcolor(style == 0 ? light : dark);
      line(right, bottom, right, top);
      line(right, bottom, left, bottom);
    }
  }
  setcolor(saved);
}

void embosstext(int x, int y, const char* text, int colour, int raised, int offset) {
  const int saved = getcolor();
  const bool highlight = colour <= 6 || colour == 8;
  // Light comes from the upper left: a raised text casts its shadow down and right.
  const bool upperleft = (raised == 0) != highlight;
  const std::int64_t shift = upperleft ? -std::int64_t{offset} : offset;
  const int copyx = offsetby(x, shift);
  const int copyy = offsetby(y, shift);
  setcolor(highlight ? 15 : 0);
  outtextxy(copyx, copyy, text);
  setcolor(colour);
  outtextxy(x, y, text);
  setcolor(saved);
}

}  // namespace gfx
