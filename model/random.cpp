#include "model/random.h"

#include <bit>
#include <cmath>

#include "model/extended.h"

namespace model {
namespace {

// A 32-bit linear congruential generator, so that a seed gives the same numbers everywhere.
std::uint32_t randstate = 1;

// Maps an integer of the sequence onto [0, 1]; 32767 maps to exactly 1.
constexpr float randmax = 32767.0f;
// Stands in for a uniform of exactly 0, whose logarithm does not exist.
constexpr float smallestuniform = 0.0001f;

}  // namespace

int rand() {
  randstate = randstate * 22695477u + 1u;
  return static_cast<int>((randstate >> 16) & 0x7FFFu);
}

void srand(std::uint16_t seed) {
  randstate = seed;
}

// Intermediate values have a 64-bit significand, as the results are specified for one; in
// software, so that every machine gives the same bits (the x87 would, WebAssembly would not).
//
// r / 32767 is r's fifteen bits repeated without end, as 32767 is 2^15 - 1: its significand
// is that pattern from r's leading one, rounded up when the bit after it is set (the bits
// beyond are never all zero). The same as Extended(r) / Extended(randmax), without dividing.
Extended quotientof(int r) {
  if (r == 0) return Extended(0.0);
  if (r == static_cast<int>(randmax)) return Extended(1.0);
  const auto p = static_cast<std::uint64_t>(r);
  // The first 128 bits of the fraction 0.rrrr...
  std::uint64_t hi = p << 49 | p << 34 | p << 19 | p << 4 | p >> 11;
  std::uint64_t lo = (p & 0x7FF) << 53 | p << 38 | p << 23 | p << 8 | p >> 7;
  const int shift = std::countl_zero(p) - 49;  // r's leading zeros in 15 bits
  if (shift != 0) {
    hi = hi << shift | lo >> (64 - shift);
    lo <<= shift;
  }
  return Extended::fromparts(false, -64 - shift, hi + (lo >> 63));
}

namespace {

// The quotient, times the width, plus the lower bound.
float uniformover(int r, Extended a, Extended width) {
  return (quotientof(r) * width + a).tofloat();
}

}  // namespace

float uniformof(int r, float a, float b) {
  return uniformover(r, Extended(a), Extended(b) - Extended(a));
}

float uniform(float a, float b) {
  return uniformof(rand(), a, b);
}

float meanof4(float a, float b) {
  const Extended lower(a), width = Extended(b) - Extended(a);
  float sum = 0.0f;
  for (int i = 0; i < 4; ++i) sum = sum + uniformover(rand(), lower, width);
  return sum / 4;
}

float exponentialof(int r, float mean) {
  float u = uniformof(r, 0.0f, 1.0f);
  if (u == 0.0f) u = smallestuniform;
  return (-(Extended(std::log(static_cast<double>(u))) * Extended(mean))).tofloat();
}

float exponential(float mean) {
  return exponentialof(rand(), mean);
}

}  // namespace model
