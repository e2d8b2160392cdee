// Test fixtures with graphics open on the memory display.
#pragma once

#include <gtest/gtest.h>

#include "platform/display.h"
#include "tests/support/framerecorder.h"
#include "tests/support/memorygraphics.h"

namespace testsupport {

// Opens graphics before each test and closes them after; override mode() for 16 colours.
class MemoryGraphics : public ::testing::Test {
 protected:
  void SetUp() override { opengraphics(mode()); }
  void TearDown() override { closegraphics(); }
  virtual GraphicsMode mode() const { return GraphicsMode::svga256; }
};

// The same on a recorder of the frames shown, none of them yet.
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

}  // namespace testsupport
