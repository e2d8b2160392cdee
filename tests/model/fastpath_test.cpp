// The variates' two paths: double arithmetic where its error bound settles the float, the
// software 64-bit arithmetic elsewhere. Each must give the x87's bits, on the program's own
// bounds and far beyond them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <random>

#include "model/random.h"
#include "tests/model/x87reference.h"

namespace {

using x87reference::bitsof;

// The uniform's steps in plain double, rounded once to float at the end.
float uniformindouble(int r, float a, float b) {
  return static_cast<float>(r / 32767.0 * (static_cast<double>(b) - a) + a);
}

TEST(FastPath, BothPathsAgreeOnEveryNumberOfTheProgramsBounds) {
  // The recorded digest is over the chosen path; here the software path is compared with
  // the double one wherever the double one settles.
  struct Bounds {
    float a, b;
  } const bounds[] = {{-5.0f, 5.0f}, {-2.0f, 2.0f}, {-8.0f, 8.0f}, {0.0f, 200.0f}, {0.0f, 1.0f}};
  int mismatches = 0, fallbacks = 0;
  for (const Bounds& bd : bounds) {
    for (int r = 0; r <= 32767; ++r) {
      const float exact = model::uniformexact(r, bd.a, bd.b);
      const std::optional<float> fast = model::uniformfast(r, bd.a, bd.b);
      if (!fast) ++fallbacks;
      if (fast && bitsof(*fast) != bitsof(exact) && ++mismatches <= 10)
        ADD_FAILURE() << "uniform(" << bd.a << ", " << bd.b << ") for r = " << r << ": double "
                      << *fast << ", software " << exact;
      EXPECT_EQ(bitsof(model::uniformof(r, bd.a, bd.b)), bitsof(exact));
    }
  }
  for (int r = 0; r <= 32767; ++r) {
    const float exact = model::exponentialexact(r, 50.0f);
    const std::optional<float> fast = model::exponentialfast(r, 50.0f);
    if (!fast) ++fallbacks;
    if (fast && bitsof(*fast) != bitsof(exact) && ++mismatches <= 10)
      ADD_FAILURE() << "exponential(50) for r = " << r << ": double " << *fast << ", software "
                    << exact;
    EXPECT_EQ(bitsof(model::exponentialof(r, 50.0f)), bitsof(exact));
  }
  EXPECT_EQ(mismatches, 0);
  RecordProperty("fallbacks", fallbacks);
  std::printf("software path taken for %d of %d\n", fallbacks, 6 * 32768);
}

// Inputs whose double result lies too near a rounding point between two floats. Most were
// found by searching random bounds against the x87; there, rounding the double result
// gives the wrong float. The ties are exact: r = 1 or 32766 over a width of 32767 * 2^k
// ends half way between two floats at 2^24 * 2^k, and ties go to the even one.
struct UniformCase {
  const char* what;
  int r;
  float a, b;
  float want;
  bool doublewrong;  // the plain double result rounds to another float
};
const UniformCase hardcases[] = {
    {"near a rounding point", 539, 0x1.74f4ap+1f, 0x1.6a2478p+14f, 0x1.801e02p+8f, true},
    {"b after a far larger a", 32767, 0x1.5320aep+45f, -0x1.70b3bap-2f, -0x1.70b4p-2f, true},
    {"b after a larger a", 32767, 0x1.68a3fcp+40f, 0x1.0959dap+8f, 0x1.0959dap+8f, true},
    {"a tiny b after a larger a", 32767, -0x1.b1fb02p-41f, -0x1.5982ecp-98f, -0x1.58p-98f, true},
    {"tie below -2^24", 1, -16777218.0f, -16744451.0f, -16777216.0f, false},
    {"tie below -2^27", 1, -134217744.0f, -134217744.0f + 32767.0f * 8, -134217728.0f, false},
    {"tie above 2^24", 32766, 16744451.0f, 16777218.0f, 16777216.0f, false},
};

TEST(FastPath, HardUniformsTakeTheSoftwarePathAndGetTheX87Bits) {
  for (const UniformCase& c : hardcases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(model::uniformfast(c.r, c.a, c.b).has_value());
    EXPECT_EQ(bitsof(model::uniformof(c.r, c.a, c.b)), bitsof(c.want));
    if (c.doublewrong) {
      EXPECT_NE(bitsof(uniformindouble(c.r, c.a, c.b)), bitsof(c.want));
    }
    if (x87reference::available()) {
      EXPECT_EQ(bitsof(x87reference::uniformof(c.r, c.a, c.b)), bitsof(c.want));
    }
  }
}

TEST(FastPath, HardExponentialTakesTheSoftwarePathAndGetsTheX87Bits) {
  // Found by search: log(u) * mean in double rounds to the float below the x87's.
  const int r = 23023;
  const float mean = 0x1.2a53p+13f, want = 0x1.a525eap+11f;
  EXPECT_FALSE(model::exponentialfast(r, mean).has_value());
  EXPECT_EQ(bitsof(model::exponentialof(r, mean)), bitsof(want));
  const double l = std::log(static_cast<double>(model::uniformof(r, 0.0f, 1.0f)));
  EXPECT_NE(bitsof(static_cast<float>(-(l * mean))), bitsof(want));
  if (x87reference::available()) {
    EXPECT_EQ(bitsof(x87reference::exponentialof(r, mean)), bitsof(want));
  }
}

// Bounds of every size and sign, close together and far apart, with means to match.
TEST(FastPath, RandomBoundsAndMeansGiveTheX87Bits) {
  std::mt19937_64 gen(31);
  const bool x87 = x87reference::available();
  auto anyfloat = [&] {
    float f;
    do {
      const auto bits = static_cast<std::uint32_t>(gen());
      std::memcpy(&f, &bits, sizeof f);
    } while (!std::isfinite(f));
    return f;
  };
  int failures = 0, fallbacks = 0;
  auto check = [&](const char* what, int r, float arg1, float arg2, float got, float want) {
    if (bitsof(got) != bitsof(want) && ++failures <= 10)
      ADD_FAILURE() << what << " r = " << r << std::hexfloat << " (" << arg1 << ", " << arg2
                    << "): " << got << " vs " << want;
  };
  for (int i = 0; i < 600000; ++i) {
    const int r = static_cast<int>(gen() % 32768);
    float a, b;
    switch (i % 3) {
      case 0:
        a = anyfloat();
        b = anyfloat();
        break;
      case 1:  // a width well below a's size
        a = std::ldexp(static_cast<float>(static_cast<int>(gen() % 2000001) - 1000000), -int(gen() % 20));
        b = a + std::ldexp(static_cast<float>(gen() >> 40), -int(gen() % 24));
        break;
      default:
        a = 0.0f;
        b = std::ldexp(static_cast<float>(gen() >> 40), int(gen() % 40) - 20);
    }
    const std::optional<float> fast = model::uniformfast(r, a, b);
    const float exact = model::uniformexact(r, a, b);
    if (!fast) ++fallbacks;
    if (fast) check("uniform, double against software:", r, a, b, *fast, exact);
    if (x87) check("uniform against the x87:", r, a, b, model::uniformof(r, a, b),
                   x87reference::uniformof(r, a, b));

    float mean = i % 2 ? static_cast<float>(gen() % 100000) / 8 : anyfloat();
    if (std::fabs(mean) > 1e30f) mean = 1e30f;  // a product past float's range is no variate
    const std::optional<float> efast = model::exponentialfast(r, mean);
    const float eexact = model::exponentialexact(r, mean);
    if (efast) check("exponential, double against software:", r, mean, 0, *efast, eexact);
    if (x87) check("exponential against the x87:", r, mean, 0, model::exponentialof(r, mean),
                   x87reference::exponentialof(r, mean));
  }
  EXPECT_EQ(failures, 0);
  // Bounds of very different sizes reach the software path now and then; the comparison
  // covers both paths only if they did.
  EXPECT_GT(fallbacks, 0);
}

}  // namespace
