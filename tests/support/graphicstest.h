// A test fixture with graphics open on the memory display.
#pragma once

#include <gtest/gtest.h>

#include "tests/support/memorygraphics.h"

namespace testsupport {

// Opens graphics before each test and closes them after; override mode() for 16 colours.
class MemoryGraphics : public ::testing::Test {
 protected:
  void SetUp() override { opengraphics(mode()); }
  void TearDown() override { closegraphics(); }
  virtual GraphicsMode mode() const { return GraphicsMode::svga256; }
};

}  // namespace testsupport
