// Reading keys as one code each: a character as its code (1 to 255), an extended key as
// 256 + its scan code.
#pragma once

#include <cstdint>

namespace control {

inline constexpr std::int16_t keyenter = 13;
inline constexpr std::int16_t keyesc = 27;
inline constexpr std::int16_t keyaltx = 256 + 45;
inline constexpr std::int16_t keyf1 = 256 + 59;
inline constexpr std::int16_t keyleft = 256 + 75;
inline constexpr std::int16_t keyright = 256 + 77;

// Waits for a key and returns its code; never 0.
std::int16_t readkey();

// Waits up to ms polls of a millisecond for a key: its code, or 0 when none came.
std::int16_t waitkey(std::uint16_t ms);

}  // namespace control
