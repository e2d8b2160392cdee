// Where the 640 x 480 screen goes in a window: the same for every desktop display.
#pragma once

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

}  // namespace platform
