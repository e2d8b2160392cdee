/*
 * Converts between colour indices and RGB pixels and passes the pixels to the pngfile functions.
 * The writers all go through the local writergb, which makes the folder first; readframe goes the
 * other way, by searching the palette.
 */
#include "tests/support/screenpicture.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "platform/framebuffer.h"
#include "tests/support/pngfile.h"

namespace testsupport {
namespace {

bool writergb(const std::string& path, const std::vector<std::uint8_t>& rgb) {
  std::error_code ignored;
  // The error is dropped because a folder that is still missing makes the write below return
  // false.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
  return pngfile::writergb(path, rgb);
}

// The casts keep the low eight bits, so the top byte is lost: 0xFF123456 is stored as 0x12, 0x34,
// 0x56.
void putrgb(std::vector<std::uint8_t>& rgb, std::size_t i, std::uint32_t colour) {
  rgb[i * 3] = static_cast<std::uint8_t>(colour >> 16);
  rgb[i * 3 + 1] = static_cast<std::uint8_t>(colour >> 8);
  rgb[i * 3 + 2] = static_cast<std::uint8_t>(colour);
}

std::uint32_t colourof(std::uint8_t index) {
  // An index past the palette's end is shown as magenta instead of reading outside the array.
  return index < platform::palette.size() ? platform::palette[index] : 0xFF00FF;
}

}  // namespace

bool savepicture(const std::string& name) {
  std::vector<std::uint32_t> argb(platform::screenwidth * platform::screenheight);
  platform::framebuffertorgb(platform::framebuffer, argb.data());
  std::vector<std::uint8_t> rgb(argb.size() * 3);
  for (std::size_t i = 0; i < argb.size(); ++i) putrgb(rgb, i, argb[i]);
  return writergb(std::string(LINESIM_PICTURE_DIR) + "/" + name + ".png", rgb);
}

bool writeframe(const std::string& path, const Frame& frame) {
  std::vector<std::uint8_t> rgb(frame.size() * 3);
  for (std::size_t i = 0; i < frame.size(); ++i) putrgb(rgb, i, colourof(frame[i]));
  return writergb(path, rgb);
}

std::string readframe(const std::string& path, Frame& frame) {
  std::vector<std::uint8_t> rgb;
  if (std::string error = pngfile::readrgb(path, rgb); !error.empty()) return error;
  for (std::size_t i = 0; i < frame.size(); ++i) {
    const std::uint32_t colour = std::uint32_t{rgb[i * 3]} << 16 |
                                 std::uint32_t{rgb[i * 3 + 1]} << 8 | rgb[i * 3 + 2];
    frame[i] = unknowncolour;
    // The match must be exact. The loop does not stop at a match, so where two entries share a
    // colour the higher index wins.
    for (std::size_t c = 0; c < platform::palette.size(); ++c)
      if (platform::palette[c] == colour) frame[i] = static_cast<std::uint8_t>(c);
  }
  return {};
}

bool writedifference(const std::string& path, const Frame& actual, const Frame& expected) {
  std::vector<std::uint8_t> rgb(actual.size() * 3);
  for (std::size_t i = 0; i < actual.size(); ++i) {
    if (actual[i] != expected[i]) {
      putrgb(rgb, i, platform::palette[actual[i] == 13 ? 15 : 13]);
      continue;
    }
    // A quarter of the brightness, so that the marks stand out on any screen.
    const std::uint32_t c = colourof(actual[i]);
    // Each channel is divided apart, so no bits spill into its neighbour: 0xFF8040 becomes
    // 0x3F2010.
    const std::uint32_t dim = ((c >> 16 & 0xFF) / 4) << 16 | ((c >> 8 & 0xFF) / 4) << 8 |
                              (c & 0xFF) / 4;
    putrgb(rgb, i, dim);
  }
  return writergb(path, rgb);
}

}  // namespace testsupport
