/*
 * Reads the console a key at a time, folding two-part extended keys into one code, with or without
 * a time limit.
 */
#include "control/keyboard.h"

#include "platform/console.h"

namespace control {

std::int16_t readkey() {
  int k = platform::getch();
  // A zero announces an extended key, whose scan code is the next read: 0 then 59 gives 315,
  // keyf1.
  if (k == 0) return static_cast<std::int16_t>(256 + platform::getch());
  return static_cast<std::int16_t>(k);
}

std::int16_t waitkey(std::uint16_t ms) {
  for (std::uint16_t i = 0; i < ms; ++i) {
    platform::delay(1);
    if (platform::kbhit()) return readkey();
  }
  return 0;
}

}  // namespace control
