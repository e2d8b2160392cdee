// Pictures of the screen in memory, for a reader to open: build/pictures/NAME.png; and the
// reading and writing of whole frames as PNG files in the exact palette.
#pragma once

#include <cstdint>
#include <string>

#include "tests/support/frame.h"

namespace testsupport {

// Writes the framebuffer to build/pictures/NAME.png for a reader to open. False when the
// file could not be written.
bool savepicture(const std::string& name);

// Writes a frame of colour indices as a 640 x 480 RGB PNG in the palette. False on failure.
bool writeframe(const std::string& path, const Frame& frame);

// Reads a 640 x 480 PNG back into colour indices. A pixel whose colour is not in the palette
// becomes `unknowncolour`. Empty string on success, else what went wrong.
inline constexpr std::uint8_t unknowncolour = 0xFF;
std::string readframe(const std::string& path, Frame& frame);

// Writes `actual` at a quarter of its brightness, with every pixel that differs from
// `expected` in light magenta (white where the pixel got is itself light magenta), so that
// one look shows the fault.
bool writedifference(const std::string& path, const Frame& actual, const Frame& expected);

}  // namespace testsupport
