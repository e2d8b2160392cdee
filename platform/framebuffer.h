// The screen in memory: 640 x 480 colour indices, drawn by the graphics device and shown
// by the display. Only the device writes it; it sets `changed` so that the display knows
// when to show it again.
#pragma once

#include <array>
#include <cstdint>

namespace platform {

inline constexpr int screenwidth = 640;
inline constexpr int screenheight = 480;

struct Framebuffer {
  std::array<std::uint8_t, screenwidth * screenheight> pixels{};
  bool changed = true;

  std::uint8_t at(int x, int y) const { return pixels[y * screenwidth + x]; }
};

extern Framebuffer framebuffer;

// The 16 colours, as 0xRRGGBB, the same in both graphics modes.
inline constexpr std::array<std::uint32_t, 16> palette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// The screen as 640 x 480 0xAARRGGBB pixels (alpha 0xFF), row by row; for the window
// and for pictures.
void framebuffertorgb(const Framebuffer& fb, std::uint32_t* out);

}  // namespace platform
