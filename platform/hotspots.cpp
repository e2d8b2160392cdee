#include "platform/hotspots.h"

#include <utility>

#include "platform/console.h"
#include "platform/placement.h"

namespace platform {
namespace {

std::vector<Hotspot> current;

}  // namespace

void sethotspots(std::vector<Hotspot> table) { current = std::move(table); }

const std::vector<Hotspot>& hotspots() { return current; }

std::array<int, 2> hotspotkeys(int x, int y) {
  for (const Hotspot& h : current)
    if (x >= h.left && x <= h.right && y >= h.top && y <= h.bottom) return h.keys;
  return {0, 0};
}

bool pointerpress(int x, int y) {
  const std::array<int, 2> keys = hotspotkeys(x, y);
  for (int code : keys) pushkey(code);
  return keys[0] != 0 || keys[1] != 0;
}

bool windowpress(int areawidth, int areaheight, int areax, int areay) {
  int x = 0, y = 0;
  return screenpixel(placescreen(areawidth, areaheight), areax, areay, x, y) && pointerpress(x, y);
}

}  // namespace platform
