#include "platform/placement.h"

#include <algorithm>

#include "platform/framebuffer.h"

namespace platform {
namespace {

// Room left around a new window for its frame and the desktop's panels or taskbar.
constexpr int desktopmargin = 64;

}  // namespace

Placement placescreen(int areawidth, int areaheight) {
  const int scale = std::max(1, std::min(areawidth / screenwidth, areaheight / screenheight));
  const int w = screenwidth * scale;
  const int h = screenheight * scale;
  return {scale, (areawidth - w) / 2, (areaheight - h) / 2, w, h};
}

bool screenpixel(const Placement& p, int areax, int areay, int& x, int& y) {
  // Below the picture's origin the division would round towards it, not away.
  if (areax < p.x || areay < p.y) return false;
  x = (areax - p.x) / p.scale;
  y = (areay - p.y) / p.scale;
  return x < screenwidth && y < screenheight;
}

int openingscale(int desktopwidth, int desktopheight) {
  return std::max(1, std::min((desktopwidth - desktopmargin) / screenwidth,
                              (desktopheight - desktopmargin) / screenheight));
}

}  // namespace platform
