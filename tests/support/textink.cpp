/*
 * Finds a text's pixels by drawing it alone in colour 15 on a framebuffer of zeros and reading
 * back which pixels became 15.
 */
#include "tests/support/textink.h"

#include "gfx/graphics.h"
#include "platform/framebuffer.h"

namespace testsupport {

std::vector<bool> textink(int x, int y, const char* text) {
  const platform::Framebuffer saved = platform::framebuffer;
  const int colour = gfx::getcolor();
  platform::framebuffer.pixels.fill(0);
  gfx::setcolor(15);
  gfx::outtextxy(x, y, text);
  std::vector<bool> ink(platform::framebuffer.pixels.size());
  for (std::size_t i = 0; i < ink.size(); ++i) ink[i] = platform::framebuffer.pixels[i] == 15;
  // Only after the ink is read, since this overwrites the drawing.
  platform::framebuffer = saved;
  gfx::setcolor(colour);
  return ink;
}

}  // namespace testsupport
