// Where the screen in view answers a click or a tap as keys, as the screens tell it.
#pragma once

#include <vector>

#include "platform/hotspots.h"

namespace gfx {

using Hotspot = platform::Hotspot;

// The table of the screen just drawn, in place of the last one's.
void sethotspots(std::vector<Hotspot> table);
// No part of the screen answers a press: the screen went and none took its place.
void clearhotspots();
// The table in force, for a screen drawn over another to give back when it goes.
const std::vector<Hotspot>& hotspots();

}  // namespace gfx
