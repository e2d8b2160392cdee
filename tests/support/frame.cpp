/*
 * Paints expected pictures and compares them with what was drawn. The painters write straight into
 * the frame without clipping, so coordinates must lie on the screen, and later painting covers
 * earlier.
 */
#include "tests/support/frame.h"

#include <string>

namespace testsupport {
namespace {

std::string describe(int c) {
  static const char* const names[16] = {
      "black",     "blue",          "green",      "cyan",       "red",         "magenta",
      "brown",     "light grey",    "dark grey",  "light blue", "light green", "light cyan",
      "light red", "light magenta", "yellow",     "white"};
  // The range check keeps a stray pixel value from indexing past the names.
  return std::to_string(c) + " (" + (c >= 0 && c < 16 ? names[c] : "not a palette colour") + ")";
}

}  // namespace

void paintink(Frame& f, const std::vector<bool>& ink, int colour) {
  // Entry i belongs to pixel i, counted row by row; unset entries keep what is there, and ink must
  // not be longer than the frame.
  for (std::size_t i = 0; i < ink.size(); ++i)
    if (ink[i]) f[i] = static_cast<std::uint8_t>(colour);
}

// Both ends are inclusive: left 3, right 5 paints three columns.
void paintrect(Frame& f, int left, int top, int right, int bottom, int colour) {
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) px(f, x, y) = static_cast<std::uint8_t>(colour);
}

void paintring(Frame& f, int left, int top, int right, int bottom, int first, int second) {
  paintrect(f, left, top, right, top, first);
  paintrect(f, left, top, left, bottom, first);
  // Painted after the first colour so that the shared corners end up in the second.
  paintrect(f, right, top, right, bottom, second);
  paintrect(f, left, bottom, right, bottom, second);
}

::testing::AssertionResult samepicture(const Frame& actual, const Frame& expected) {
  constexpr int listed = 8;
  int wrong = 0;
  std::string first;
  for (int y = 0; y < platform::screenheight; ++y)
    for (int x = 0; x < platform::screenwidth; ++x) {
      if (px(actual, x, y) == px(expected, x, y)) continue;
      // Counts every difference but describes only the first eight.
      if (wrong++ < listed)
        first += "\n  (" + std::to_string(x) + ", " + std::to_string(y) +
                 "): " + describe(px(actual, x, y)) + " instead of " + describe(px(expected, x, y));
    }
  if (wrong == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << wrong << (wrong == 1 ? " pixel differs:" : " pixels differ; the first:") << first;
}

}  // namespace testsupport
