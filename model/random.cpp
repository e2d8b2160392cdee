#include "model/random.h"

#include <cmath>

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

void srand(std::uint16_t seed) { randstate = seed; }

// Intermediate values are long double (x87 extended precision on x86), as the results are
// specified for a 64-bit significand.
float uniform(float a, float b) {
  long double quotient = static_cast<long double>(rand()) / randmax;
  return static_cast<float>(quotient * (static_cast<long double>(b) - a) + a);
}

float meanof4(float a, float b) {
  float sum = 0.0f;
  for (int i = 0; i < 4; ++i) sum = sum + uniform(a, b);
  return sum / 4;
}

float exponential(float mean) {
  float u = uniform(0.0f, 1.0f);
  if (u == 0.0f) u = smallestuniform;
  return static_cast<float>(static_cast<long double>(std::log(static_cast<double>(u))) * mean * -1);
}

}  // namespace model
