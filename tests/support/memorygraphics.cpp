/*
 * Brings graphics up and down for tests, with opening built on closing so that both start from the
 * same state.
 */
#include "tests/support/memorygraphics.h"

#include "gfx/graphics.h"
#include "gfx/startup.h"
#include "platform/console.h"
#include "platform/display.h"
#include "platform/display_memory.h"
#include "platform/process.h"

namespace testsupport {

void opengraphics(GraphicsMode mode) {
  // Clears what an earlier opening left, queued keys included.
  closegraphics();
  if (mode == GraphicsMode::vga16) {
    gfx::initvga16();
  } else {
    gfx::initsvga256();
  }
  gfx::registertripfont();
}

void closegraphics() {
  gfx::closegraph();
  platform::closedisplay();
  platform::setquithandler(nullptr);
  platform::resetconsole();
  platform::memorydisplay().reset();
  gfx::maxx = 0;
  gfx::maxy = 0;
}

}  // namespace testsupport
