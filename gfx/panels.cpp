#include "gfx/panels.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "gfx/graphics.h"

namespace gfx {
namespace {

// x + d without overflow: coordinates far outside the screen stay far outside it.
int offsetby(int x, std::int64_t d) {
  return static_cast<int>(std::clamp<std::int64_t>(x + d, INT32_MIN, INT32_MAX));
}

using Span = std::pair<std::int64_t, std::int64_t>;  // first and last, inclusive

// The rings that can draw anything, in order: those with an edge in a row or a column next
// to the screen. An edge lies in one row or column (a thick line one more on each side), and
// every further ring moves each edge one step on, so the rest draw nothing at all and the
// cost of a border stays bounded however deep it is. Returns how many spans it wrote.
int visiblerings(int x, int y, int w, int h, int depth, std::array<Span, 4>& rings) {
  const std::int64_t columns = std::int64_t{getmaxx()} + 1, rows = std::int64_t{getmaxy()} + 1;
  const std::int64_t right = std::int64_t{x} + w - 1, bottom = std::int64_t{y} + h - 1;
  // Ring i's edges: columns x + i and right - i, rows y + i and bottom - i.
  std::array<Span, 4> spans = {{
      {-1 - std::int64_t{x}, columns - x},
      {right - columns, right + 1},
      {-1 - std::int64_t{y}, rows - y},
      {bottom - rows, bottom + 1},
  }};
  std::sort(spans.begin(), spans.end());
  int count = 0;
  for (auto [first, last] : spans) {
    first = std::max<std::int64_t>(first, 0);
    last = std::min<std::int64_t>(last, std::int64_t{depth} - 1);
    if (first > last) continue;
    if (count > 0 && first <= rings[count - 1].second + 1) {
      rings[count - 1].second = std::max(rings[count - 1].second, last);
    } else {
      rings[count++] = {first, last};
    }
  }
  return count;
}

}  // namespace

void drawpanel(int x, int y, int w, int h, int fill, int style, int depth) {
  const int saved = getcolor();
  setfillstyle(solidfill, fill);
  bar(x, y, offsetby(x, std::int64_t{w} - 1), offsetby(y, std::int64_t{h} - 1));
  if (style == 0 || style == 1) {
    std::array<Span, 4> rings;
    const int spans = visiblerings(x, y, w, h, depth, rings);
    for (int s = 0; s < spans; ++s) {
      for (std::int64_t i = rings[s].first; i <= rings[s].second; ++i) {
        const int left = offsetby(x, i);
        const int top = offsetby(y, i);
        const int right = offsetby(x, std::int64_t{w} - 1 - i);
        const int bottom = offsetby(y, std::int64_t{h} - 1 - i);
        const bool edge = i == 0 || i == std::int64_t{depth} - 1;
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
