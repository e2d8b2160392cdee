// A whole screen as the tests hold it: 640 x 480 colour indices, the type of the
// framebuffer's pixels; painting expected pictures, and comparing two pixel for pixel.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/framebuffer.h"

namespace testsupport {

using Frame = decltype(platform::Framebuffer::pixels);

inline Frame takeshot() {
  return platform::framebuffer.pixels;
}
inline std::uint8_t& px(Frame& f, int x, int y) {
  return f[static_cast<std::size_t>(y) * platform::screenwidth + x];
}
inline int px(const Frame& f, int x, int y) {
  return f[static_cast<std::size_t>(y) * platform::screenwidth + x];
}

// Paints a text's ink, as textink gives it, into an expected picture.
void paintink(Frame& f, const std::vector<bool>& ink, int colour);
void paintrect(Frame& f, int left, int top, int right, int bottom, int colour);
// A one-pixel ring: `first` along the top and the left, `second` along the right and the
// bottom, which also take the top-right and bottom-left corners.
void paintring(Frame& f, int left, int top, int right, int bottom, int first, int second);

// Every pixel alike; otherwise how many differ and where the first few are, with the
// colours' names.
::testing::AssertionResult samepicture(const Frame& actual, const Frame& expected);

}  // namespace testsupport
