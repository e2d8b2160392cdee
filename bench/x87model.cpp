// The model with its variates as first written, in the x87's long double, for the benchmarks
// to set beside today's: the same model code under another namespace, with the tests' x87
// reference variates; the define renames their model::rand too, to this file's own sequence.
#define model x87model
#include "tests/model/x87reference.h"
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
  return x87reference::uniformof(rand(), a, b);
}

float meanof4(float a, float b) {
  float sum = 0.0f;
  for (int i = 0; i < 4; ++i) sum = sum + uniform(a, b);
  return sum / 4;
}

float exponential(float mean) {
  return x87reference::exponentialof(rand(), mean);
}

}  // namespace x87model
#undef model
