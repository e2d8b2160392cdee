// Screen tests' view of what a user would have seen: the frame shown at each wait for a key,
// and pictures of texts drawn alone.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "gfx/graphics.h"
#include "platform/display.h"
#include "platform/display_memory.h"
#include "platform/framebuffer.h"
#include "tests/support/memorygraphics.h"

namespace testsupport {

using Shot = std::array<std::uint8_t, platform::screenwidth * platform::screenheight>;

inline Shot takeshot() {
  return platform::framebuffer.pixels;
}
inline std::uint8_t& px(Shot& s, int x, int y) {
  return s[y * platform::screenwidth + x];
}
inline int px(const Shot& s, int x, int y) {
  return s[y * platform::screenwidth + x];
}

// The memory display, keeping a copy of every frame it is asked to show. The console shows
// the screen only when it changed and only while waiting for a key, so each frame is what
// stood on the screen during one wait.
class FrameRecorder : public platform::Display {
 public:
  bool open(const char* title) override { return platform::memorydisplay().open(title); }
  void close() override { platform::memorydisplay().close(); }
  void present() override {
    platform::memorydisplay().present();
    frames.push_back(takeshot());
    if (afterpresent) afterpresent();
  }
  void pumpevents(int timeout_ms) override { platform::memorydisplay().pumpevents(timeout_ms); }
  std::uint64_t millis() override { return platform::memorydisplay().millis(); }

  std::vector<Shot> frames;
  // Runs after a frame is taken, before the wait goes on.
  std::function<void()> afterpresent;
};

// Memory graphics opened on a recorder.
class RecordedGraphics : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::setdisplay(&recorder);
    opengraphics();
    recorder.frames.clear();
  }
  void TearDown() override {
    closegraphics();
    platform::setdisplay(nullptr);
  }
  FrameRecorder recorder;
};

// The pixels a text covers when drawn at (x, y) with the font and justification in effect:
// drawn alone on a cleared screen, which it leaves so.
inline std::vector<bool> textink(int x, int y, const char* text) {
  const int colour = gfx::getcolor();
  gfx::setfillstyle(gfx::solidfill, 0);
  gfx::bar(0, 0, platform::screenwidth - 1, platform::screenheight - 1);
  gfx::setcolor(15);
  gfx::outtextxy(x, y, text);
  std::vector<bool> ink(platform::framebuffer.pixels.size());
  for (std::size_t i = 0; i < ink.size(); ++i) ink[i] = platform::framebuffer.pixels[i] == 15;
  gfx::bar(0, 0, platform::screenwidth - 1, platform::screenheight - 1);
  gfx::setcolor(colour);
  return ink;
}

// Paints a text's ink, as textink gives it, into an expected picture.
inline void paintink(Shot& s, const std::vector<bool>& ink, int colour) {
  for (std::size_t i = 0; i < ink.size(); ++i)
    if (ink[i]) s[i] = static_cast<std::uint8_t>(colour);
}

inline void paintrect(Shot& s, int left, int top, int right, int bottom, int colour) {
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) px(s, x, y) = static_cast<std::uint8_t>(colour);
}

// A one-pixel ring: `first` along the top and the left, `second` along the right and the
// bottom, which also take the top-right and bottom-left corners.
inline void paintring(Shot& s, int left, int top, int right, int bottom, int first, int second) {
  paintrect(s, left, top, right, top, first);
  paintrect(s, left, top, left, bottom, first);
  paintrect(s, right, top, right, bottom, second);
  paintrect(s, left, bottom, right, bottom, second);
}

// Every pixel alike; otherwise the number of wrong ones and the first of them.
inline ::testing::AssertionResult samepicture(const Shot& actual, const Shot& expected) {
  int wrong = 0, firstx = 0, firsty = 0;
  for (int y = 0; y < platform::screenheight; ++y)
    for (int x = 0; x < platform::screenwidth; ++x)
      if (px(actual, x, y) != px(expected, x, y) && wrong++ == 0) firstx = x, firsty = y;
  if (wrong == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << wrong << " pixels differ, the first at (" << firstx << ", " << firsty
         << "): " << px(actual, firstx, firsty) << " instead of " << px(expected, firstx, firsty);
}

}  // namespace testsupport
