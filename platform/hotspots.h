// The parts of the screen that answer a pointer press (a click or a tap) as keys: the
// screen in view says where they are, and each display turns a press inside its picture
// into screen pixels and hands them here.
#pragma once

#include <array>
#include <vector>

namespace platform {

// A rectangle of screen pixels, corners inclusive, and up to two key codes (as readkey
// gives them: 13, 27, 256 + a scan code) that a press inside it stands for; 0: none.
struct Hotspot {
  int left, top, right, bottom;
  std::array<int, 2> keys;
};

// The table of the screen now in view; an earlier one is forgotten.
void sethotspots(std::vector<Hotspot> table);
const std::vector<Hotspot>& hotspots();

// The key codes for a press at screen pixel (x, y): those of the first rectangle that holds
// it, or {0, 0}.
std::array<int, 2> hotspotkeys(int x, int y);

// The same for a finger's press, which lands less exactly: each rectangle also answers as
// far out as a box of at least reach x reach pixels centred on it, and where two such boxes
// overlap the nearer rectangle has the press (at the same distance, the first in the table).
// A reach of 0 is hotspotkeys.
std::array<int, 2> hotspotkeysnear(int x, int y, int reach);

// Queues the keys of a press at (x, y), as the keyboard's would be; true when there were any.
bool pointerpress(int x, int y);

// The same for a press at a point of a window's drawing area of the given size, in which the
// screen is placed as placescreen() puts it: nothing outside the picture.
bool windowpress(int areawidth, int areaheight, int areax, int areay);

}  // namespace platform
