// Where the 640 x 480 screen goes in a window: the same for every desktop display.
#pragma once

#include <vector>

namespace platform {

// Where the screen goes in a drawing area of the given size: the largest whole-number scale
// that fits, but at least 1, centred (x or y below 0 when the area is smaller).
struct Placement {
  int scale, x, y, width, height;
};
Placement placescreen(int areawidth, int areaheight);

// The screen pixel under a point of the drawing area, for a pointer press; false when the
// point lies outside the picture.
bool screenpixel(const Placement& p, int areax, int areay, int& x, int& y);

// The scale a new window opens at, leaving room for the window's frame and the desktop's
// panels: 1 on a 1024 x 768 desktop, 2 on 1920 x 1080.
int openingscale(int desktopwidth, int desktopheight);

// The largest whole scale, at least 1, at which the screen and a frame that adds framewidth
// by frameheight around it fit an area: for a desktop that says what its frames measure.
int fittingscale(int areawidth, int areaheight, int framewidth, int frameheight);

// A window's place on the desktop, its frame included.
struct Rect {
  int x, y, width, height;
};

// Where a new window of the given size opens in the desktop's work area: centred when no
// other window of the program is there (others), else beside them, where it covers none of
// them, nearest the centre; where the area has no such room, where it covers the least of
// them. Never outside the area, unless the window is larger than the area: then centred.
Rect openingplace(const Rect& area, int width, int height, const std::vector<Rect>& others);

}  // namespace platform
