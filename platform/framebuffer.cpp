/*
 * Expands colour indices to opaque pixels by their low four bits: 17 gives 0xFF0000AA.
 */
#include "platform/framebuffer.h"

namespace platform {

Framebuffer framebuffer;

void framebuffertorgb(const Framebuffer& fb, std::uint32_t* out) {
  for (std::uint8_t index : fb.pixels) *out++ = 0xFF000000u | palette[index & 15];
}

}  // namespace platform
