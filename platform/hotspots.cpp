/*
 * Keeps one table of rectangles and answers a press with the keys of the nearest one in reach. A
 * window press is first turned into a screen pixel, then pointerpress looks up its keys and queues
 * them.
 */
#include "platform/hotspots.h"

#include <algorithm>
#include <utility>

#include "platform/console.h"
#include "platform/placement.h"

namespace platform {
namespace {

std::vector<Hotspot> current;

}  // namespace

void sethotspots(std::vector<Hotspot> table) { current = std::move(table); }

const std::vector<Hotspot>& hotspots() { return current; }

std::array<int, 2> hotspotkeys(int x, int y) { return hotspotkeysnear(x, y, 0); }

std::array<int, 2> hotspotkeysnear(int x, int y, int reach) {
  const Hotspot* nearest = nullptr;
  long nearestdistance = 0;
  for (const Hotspot& h : current) {
    // How far the box reaches past the rectangle on each side.
    const int growx = std::max(0, (reach - (h.right - h.left + 1) + 1) / 2);
    // Halves are rounded up: a height of 10 with reach 25 grows by 16 / 2 = 8 on each side, to 26.
    const int growy = std::max(0, (reach - (h.bottom - h.top + 1) + 1) / 2);
    if (x < h.left - growx || x > h.right + growx || y < h.top - growy || y > h.bottom + growy)
      continue;
    // Measured from the rectangle itself, not from its grown box, so a press inside it has
    // distance 0.
    const long dx = std::max({h.left - x, 0, x - h.right});
    const long dy = std::max({h.top - y, 0, y - h.bottom});
    const long distance = dx * dx + dy * dy;
    if (nearest == nullptr || distance < nearestdistance) {
      nearest = &h;
      nearestdistance = distance;
    }
  }
  return nearest != nullptr ? nearest->keys : std::array<int, 2>{0, 0};
}

bool pointerpress(int x, int y) {
  const std::array<int, 2> keys = hotspotkeys(x, y);
  for (int code : keys) pushkey(code);
  return keys[0] != 0 || keys[1] != 0;
}

bool windowpress(int areawidth, int areaheight, int areax, int areay) {
  int x = 0, y = 0;
  // x and y count only when screenpixel returns true; otherwise no key is queued.
  return screenpixel(placescreen(areawidth, areaheight), areax, areay, x, y) && pointerpress(x, y);
}

}  // namespace platform
