// The variates as first written, in the x87's long double: the reference that the software
// arithmetic must match bit for bit. Meaningful only where long double has a 64-bit
// significand (x86); elsewhere the tests that use it skip.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "model/random.h"

namespace x87reference {

inline bool available() {
  return std::numeric_limits<long double>::digits == 64;
}

inline float uniformof(int r, float a, float b) {
  long double quotient = static_cast<long double>(r) / 32767.0f;
  return static_cast<float>(quotient * (static_cast<long double>(b) - a) + a);
}

inline float exponentialof(int r, float mean) {
  float u = uniformof(r, 0.0f, 1.0f);
  if (u == 0.0f) u = 0.0001f;
  return static_cast<float>(static_cast<long double>(std::log(static_cast<double>(u))) * mean * -1);
}

// Drawing from the program's own sequence.
inline float uniform(float a, float b) {
  return uniformof(model::rand(), a, b);
}
inline float meanof4(float a, float b) {
  float sum = 0.0f;
  for (int i = 0; i < 4; ++i) sum = sum + uniform(a, b);
  return sum / 4;
}
inline float exponential(float mean) {
  return exponentialof(model::rand(), mean);
}

inline std::uint32_t bitsof(float f) {
  std::uint32_t b;
  std::memcpy(&b, &f, sizeof b);
  return b;
}

// FNV-1a over 32-bit words, low byte first, so that the digest does not depend on the
// machine's byte order.
class Digest {
 public:
  void add(std::uint32_t word) {
    for (int i = 0; i < 4; ++i) {
      hash_ ^= (word >> (8 * i)) & 0xFFu;
      hash_ *= 0x100000001B3ull;
    }
  }
  void add(float f) { add(bitsof(f)); }
  std::uint64_t value() const { return hash_; }

 private:
  std::uint64_t hash_ = 0xCBF29CE484222325ull;
};

}  // namespace x87reference
