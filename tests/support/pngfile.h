// The PNG files behind screenpicture.h: with libpng in the desktop build (pngfile_libpng.cpp),
// with storedpng.h alone in the web build, which has no PNG library (tests/web/).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport::pngfile {

// Writes 640 x 480 pixels of three bytes (red, green, blue). False on failure.
bool writergb(const std::string& path, const std::vector<std::uint8_t>& rgb);

// Reads a 640 x 480 PNG into the same layout. Empty string on success, else what went wrong.
std::string readrgb(const std::string& path, std::vector<std::uint8_t>& rgb);

}  // namespace testsupport::pngfile
