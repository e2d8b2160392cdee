// A PNG writer that needs no PNG library: the pixels go into stored (uncompressed) deflate
// blocks. Files are large (about 900 kB for a screen) but any viewer opens them.
#pragma once

#include <cstdint>
#include <string>

namespace testsupport {

// Writes width x height pixels, three bytes each (red, green, blue), row after row, as an
// 8-bit RGB PNG. False if the file could not be written.
bool writestoredpng(const std::string& path, int width, int height, const std::uint8_t* rgb);

}  // namespace testsupport
