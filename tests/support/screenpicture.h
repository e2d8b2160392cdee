// Pictures of the screen in memory, for a reader to open: build/pictures/NAME.png.
#pragma once

#include <string>

namespace testsupport {

// Writes the framebuffer as a PNG; returns the file's path.
std::string savepicture(const std::string& name);

}  // namespace testsupport
