// The model with its variates as first written, in the x87's long double, for the benchmarks
// to set beside today's: the same model code under another namespace, the old variates.
#include <cmath>

#define model x87model
#include "model/productionline.cpp"

namespace x87model {
namespace {
std::uint32_t randstate = 1;
}  // namespace

int rand() {
  randstate = randstate * 22695477u + 1u;
  return static_cast<int>((randstate >> 16) & 0x7FFFu);
}

void srand(std::uint16_t seed) {
  randstate = seed;
}

float uniform(float a, float b) {
  long double quotient = static_cast<long double>(rand()) / 32767.0f;
  return static_cast<float>(quotient * (static_cast<long double>(b) - a) + a);
}

float meanof4(float a, float b) {
  float sum = 0.0f;
  for (int i = 0; i < 4; ++i) sum = sum + uniform(a, b);
  return sum / 4;
}

float exponential(float mean) {
  float u = uniform(0.0f, 1.0f);
  if (u == 0.0f) u = 0.0001f;
  return static_cast<float>(static_cast<long double>(std::log(static_cast<double>(u))) * mean * -1);
}

}  // namespace x87model
#undef model
