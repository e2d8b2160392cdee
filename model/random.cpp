#include "model/random.h"

#include <bit>
#include <cfloat>
#include <cmath>
#include <optional>

#include "model/extended.h"

// The error bounds below count the roundings of double and float as written; a compiler that
// keeps intermediates wider (the x87's FLT_EVAL_METHOD 2) would round elsewhere. Only the
// tests' and benchmarks' x87 reference computes in long double, and does so on purpose.
static_assert(FLT_EVAL_METHOD == 0, "float and double expressions must be evaluated in their own type");

namespace model {
namespace {

// A 32-bit linear congruential generator, so that a seed gives the same numbers everywhere.
// One per thread (see productionline.h).
thread_local std::uint32_t randstate = 1;

// Maps an integer of the sequence onto [0, 1]; 32767 maps to exactly 1.
constexpr float randmax = 32767.0f;
// Stands in for a uniform of exactly 0, whose logarithm does not exist.
constexpr float smallestuniform = 0.0001f;

}  // namespace

namespace {

// Steps the generator's state and gives its next number.
inline int nextof(std::uint32_t& state) {
  state = state * 22695477u + 1u;
  return static_cast<int>((state >> 16) & 0x7FFFu);
}

}  // namespace

int rand() {
  return nextof(randstate);
}

void srand(std::uint16_t seed) {
  randstate = seed;
}

std::uint32_t randomposition() {
  return randstate;
}

void setrandomposition(std::uint32_t position) {
  randstate = position;
}

// Intermediate values have a 64-bit significand, as the results are specified for one: in
// software where double cannot settle the float (below), so that every machine gives the same
// bits (the x87 would, WebAssembly would not).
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

// The fast path: the same steps in double. With v the exact value, x the double result and s
// the x87's 64-bit one, |x - v| + |s - v| <= e; so if every value within e of x rounds to one
// float, s rounds to it too; else the software arithmetic decides.
//
// uniform: u = 2^-53 and U = 2^-64 are the rounding units of double and of the 64-bit
// significand. The double path takes r times (b - a) / 32767, which saves a division per
// number and rounds as often as the x87's r / 32767 times (b - a): three roundings before
// the sum, each off by at most one unit of its own size (floats are far from either type's
// underflow and overflow). For the exact v = r / 32767 * (b - a) + a and the double product p:
//   |x - v| <= 3.0001u |p| + u |x|,   |s - v| <= 3.0001U |p| + 1.0001U |x|.
// e = 4u (|p| + |x|) covers their sum, and the rounding of x - e and x + e (u |x| + 4u^2 |p|).
//
// exponential: the logarithm l is the same double in both, and only l * mean is rounded:
// std::log is the C library's, and libraries differ in its last bit for a few arguments. That
// the variate does not depend on that bit is held, for every one of the 32768 uniforms, by
// SameBits.ExponentialDoesNotDependOnTheLastBitOfTheLogarithm, for the one mean the program
// uses (50, the charts'); another mean would need that test run for it.
//
// |x - l mean| <= u |x| and |s - l mean| <= 1.0001U |x|; e = 4u |x| covers their sum and the
// rounding of the ends.
//
// Rounding to float is monotonic, so both ends giving one float means all between do. The
// ends are compared by their bits, so that zeros of both signs count as two floats.
namespace {

inline bool settles(double x, double e, float& out) {
  // x + e as -(-x - e), so that an exact zero (e = 0) keeps its sign at both ends.
  const float lo = static_cast<float>(x - e), hi = static_cast<float>(-(-x - e));
  if (__builtin_bit_cast(std::uint32_t, lo) != __builtin_bit_cast(std::uint32_t, hi))
    return false;
  out = lo;
  return true;
}

// step: (b - a) / 32767 in double.
inline double stepof(float a, float b) {
  return (static_cast<double>(b) - a) / static_cast<double>(randmax);
}

inline bool uniformsettles(int r, double a, double step, float& out) {
  const double product = r * step;
  const double sum = product + a;
  return settles(sum, 0x1p-51 * (std::fabs(product) + std::fabs(sum)), out);
}

inline bool exponentialsettles(double logarithm, float mean, float& out) {
  const double product = logarithm * mean;
  return settles(-product, 0x1p-51 * std::fabs(product), out);
}

// The uniform, from the software arithmetic only where the double result is not enough.
inline float uniformwith(int r, float a, float b, double step) {
  float u;
  if (__builtin_expect(uniformsettles(r, a, step, u), 1)) return u;
  return uniformexact(r, a, b);
}

// -(logarithm * mean) with a 64-bit significand.
inline float exponentialexactof(double logarithm, float mean) {
  return (-(Extended(logarithm) * Extended(mean))).tofloat();
}

inline double logofuniform(int r) {
  float u = uniformwith(r, 0.0f, 1.0f, 1.0 / static_cast<double>(randmax));
  if (u == 0.0f) u = smallestuniform;
  return std::log(static_cast<double>(u));
}

}  // namespace

std::optional<float> uniformfast(int r, float a, float b) {
  float u;
  if (uniformsettles(r, a, stepof(a, b), u)) return u;
  return std::nullopt;
}

// The quotient, times the width, plus the lower bound.
[[gnu::noinline]] float uniformexact(int r, float a, float b) {
  return (quotientof(r) * (Extended(b) - Extended(a)) + Extended(a)).tofloat();
}

float uniformof(int r, float a, float b) {
  return uniformwith(r, a, b, stepof(a, b));
}

float uniform(float a, float b) {
  return uniformof(rand(), a, b);
}

float meanof4(float a, float b) {
  const double step = stepof(a, b);
  // The sequence held in a local for the four numbers: one read and one write of the
  // thread's state.
  std::uint32_t state = randstate;
  float sum = 0.0f;
  for (int i = 0; i < 4; ++i) sum = sum + uniformwith(nextof(state), a, b, step);
  randstate = state;
  return sum / 4;
}

std::optional<float> exponentialfast(int r, float mean) {
  float x;
  if (exponentialsettles(logofuniform(r), mean, x)) return x;
  return std::nullopt;
}

float exponentialexact(int r, float mean) {
  return exponentialexactof(logofuniform(r), mean);
}

float exponentialof(int r, float mean) {
  const double logarithm = logofuniform(r);
  float x;
  if (__builtin_expect(exponentialsettles(logarithm, mean, x), 1)) return x;
  return exponentialexactof(logarithm, mean);
}

float exponential(float mean) {
  return exponentialof(rand(), mean);
}

}  // namespace model
