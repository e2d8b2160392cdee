/*
 * Integer arithmetic that fits the screen into a drawing area and chooses where a new window
 * opens. screenpixel undoes the placement that placescreen returns, so both must be given the same
 * area. openingplace scores a short list of corners by the area covered, then by distance from the
 * centre.
 */
#include "platform/placement.h"

#include <algorithm>

#include "platform/framebuffer.h"

namespace platform {
namespace {

// Room left around a new window for its frame and the desktop's panels or taskbar.
constexpr int desktopmargin = 64;

}  // namespace

// An area of 1400 x 1000 gives min(2, 2) = 2: a picture of 1280 x 960 at (60, 20).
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
  return fittingscale(desktopwidth, desktopheight, desktopmargin, desktopmargin);
}

int fittingscale(int areawidth, int areaheight, int framewidth, int frameheight) {
  return std::max(1, std::min((areawidth - framewidth) / screenwidth,
                              (areaheight - frameheight) / screenheight));
}

namespace {

// The signs are tested before multiplying: two negative gaps would give a positive area. Windows
// that only touch overlap by 0.
long long overlap(const Rect& a, const Rect& b) {
  const long long w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
  const long long h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
  return w > 0 && h > 0 ? w * h : 0;
}

}  // namespace

Rect openingplace(const Rect& area, int width, int height, const std::vector<Rect>& others) {
  const Rect centred{area.x + (area.width - width) / 2, area.y + (area.height - height) / 2,
                     width, height};
  // No place tried below could lie inside the area; a side that is too long starts at the area's
  // edge.
  if (width > area.width || height > area.height) {
    return {area.x + std::max(0, (area.width - width) / 2),
            area.y + std::max(0, (area.height - height) / 2), width, height};
  }
  // The places worth trying: centred, against the area's edges, and against each side of
  // each other window, in either line.
  std::vector<int> xs{centred.x, area.x, area.x + area.width - width};
  std::vector<int> ys{centred.y, area.y, area.y + area.height - height};
  for (const Rect& o : others) {
    // On each axis: near edges in line, just after the other window, just before it, far edges in
    // line.
    xs.insert(xs.end(), {o.x, o.x + o.width, o.x - width, o.x + o.width - width});
    ys.insert(ys.end(), {o.y, o.y + o.height, o.y - height, o.y + o.height - height});
  }
  const auto inside = [&](int x, int y) {
    return x >= area.x && y >= area.y && x + width <= area.x + area.width &&
           y + height <= area.y + area.height;
  };
  Rect best = centred;
  long long bestcovered = -1, bestdistance = 0;
  for (const int y : ys) {
    for (const int x : xs) {
      // The centred place always passes, so best is a tested place.
      if (!inside(x, y)) continue;
      const Rect r{x, y, width, height};
      long long covered = 0;
      for (const Rect& o : others) covered += overlap(r, o);
      const long long dx = x - centred.x, dy = y - centred.y;
      const long long distance = dx * dx + dy * dy;
      // The -1 lets the first place in; on a full tie the earlier one stays.
      if (bestcovered < 0 || covered < bestcovered ||
          (covered == bestcovered && distance < bestdistance)) {
        best = r;
        bestcovered = covered;
        bestdistance = distance;
      }
    }
  }
  return best;
}

}  // namespace platform
