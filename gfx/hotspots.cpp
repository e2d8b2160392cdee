/*
 * Passes the hotspot table through to the platform layer and keeps no copy here.
 */
#include "gfx/hotspots.h"

#include <utility>

namespace gfx {

void sethotspots(std::vector<Hotspot> table) { platform::sethotspots(std::move(table)); }

void clearhotspots() { platform::sethotspots({}); }

const std::vector<Hotspot>& hotspots() { return platform::hotspots(); }

}  // namespace gfx
