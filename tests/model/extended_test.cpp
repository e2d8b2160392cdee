// The software extended arithmetic against the x87's long double, bit for bit.
#include "model/extended.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "model/random.h"
#include "tests/model/x87reference.h"

namespace {

using model::Extended;

struct Bits {
  bool neg;
  int exp;
  std::uint64_t sig;
  bool operator==(const Bits&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Bits& b) {
  return os << (b.neg ? "-" : "+") << std::hex << "0x" << b.sig << std::dec << "p" << b.exp;
}

Bits bitsof(Extended x) {
  return {x.negative(), x.significand() == 0 ? 0 : x.exponent(), x.significand()};
}

// The x87 layout: 64-bit significand with its leading one, then sign and biased exponent.
Bits bitsof(long double x) {
  unsigned char raw[sizeof x];
  std::memcpy(raw, &x, sizeof x);
  std::uint64_t sig;
  std::memcpy(&sig, raw, 8);
  const int top = raw[8] | (raw[9] << 8);
  const int biased = top & 0x7FFF;
  return {(top & 0x8000) != 0, sig == 0 ? 0 : biased - 16383 - 63, sig};
}

class ExtendedVsX87 : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!x87reference::available()) GTEST_SKIP() << "long double here is not the x87's";
  }
};

// Operands of every kind the variates meet and more: floats, doubles, small integers, ties
// and subnormals, and results of earlier operations with all 64 bits in use.
std::vector<double> seeds() {
  std::mt19937_64 gen(20240611);
  std::vector<double> v = {
      0.0,      -0.0,       1.0,      -1.0,           32767.0,        0.0001f,
      200.0,    -5.0,       5.0,      1.0 + 0x1p-24,  1.0 + 0x3p-24,  0x1p-126,
      0x1p-149, 0x1.8p-150, 0x1p-150, 0x1.fffffep127, 0x1.ffffffp127, std::log(0.5)};
  for (int i = 0; i < 3000; ++i) {
    switch (i % 4) {
      case 0: {  // any finite double
        double d;
        do {
          std::uint64_t b = gen();
          std::memcpy(&d, &b, sizeof d);
        } while (!std::isfinite(d));
        v.push_back(d);
        break;
      }
      case 1: {  // a float near one, as the variates have
        v.push_back(std::ldexp(static_cast<float>(gen() >> 40) + 0x1p24f, -24 - int(gen() % 16)));
        break;
      }
      case 2:
        v.push_back(static_cast<double>(static_cast<int>(gen() % 65536) - 32768));
        break;
      default:  // a float near the bottom of the subnormals or the top of the range
        v.push_back(std::ldexp(static_cast<double>(gen() >> 11), -53 - 60 - int(gen() % 40)) *
                    ((gen() & 1) ? 1 : 0x1p+250));
    }
  }
  return v;
}

TEST_F(ExtendedVsX87, EveryOperationRoundsAsTheX87Does) {
  const std::vector<double> base = seeds();
  std::mt19937_64 gen(7);
  // Pairs of plain operands, then of results that fill the significand.
  std::vector<std::pair<Extended, long double>> pool;
  for (double d : base) pool.push_back({Extended(d), static_cast<long double>(d)});
  int failures = 0;
  auto check = [&](Extended got, long double want, const char* op, std::size_t i, std::size_t j) {
    if (bitsof(got) == bitsof(want) && got.tofloat() == static_cast<float>(want) &&
        std::signbit(got.tofloat()) == std::signbit(static_cast<float>(want)))
      return true;
    if (++failures <= 10)
      ADD_FAILURE() << op << " of pool " << i << ", " << j << ": got " << bitsof(got) << " = "
                    << got.tofloat() << "f, x87 " << bitsof(want) << " = "
                    << static_cast<float>(want) << "f";
    return false;
  };
  for (int round = 0; round < 3; ++round) {
    const std::size_t n = pool.size();
    for (int k = 0; k < 60000; ++k) {
      const std::size_t i = gen() % n, j = gen() % n;
      const auto [x, lx] = pool[i];
      const auto [y, ly] = pool[j];
      check(x + y, lx + ly, "sum", i, j);
      check(x - y, lx - ly, "difference", i, j);
      check(x * y, lx * ly, "product", i, j);
      if (y.significand() != 0) check(x / y, lx / ly, "quotient", i, j);
      if (k % 8 == 0 && pool.size() < 40000) {
        pool.push_back({x * y, lx * ly});
        if (y.significand() != 0) pool.push_back({x / y, lx / ly});
        pool.push_back({x + y, lx + ly});
      }
    }
  }
  EXPECT_EQ(failures, 0);
}

TEST_F(ExtendedVsX87, FloatConversionAtTiesSubnormalsAndOverflow) {
  // Values with all 64 bits, right at and beside the float rounding points.
  std::mt19937_64 gen(99);
  const int exponents[] = {0, -1, -14, -126, -127, -140, -149, -150, -151, 127, 128};
  int failures = 0;
  for (int e : exponents) {
    for (int k = 0; k < 2000; ++k) {
      std::uint64_t sig = gen() | (std::uint64_t{1} << 63);
      if (k % 3 == 0) sig &= ~((std::uint64_t{1} << 40) - 1);  // exact float or tie
      if (k % 3 == 1) sig = (sig & ~((std::uint64_t{1} << 40) - 1)) | (std::uint64_t{1} << 39);
      // Built exactly: the significand in two halves that each fit a double.
      const Extended hi(std::ldexp(static_cast<double>(sig >> 32), 32 + e - 63));
      const Extended lo(std::ldexp(static_cast<double>(sig & 0xFFFFFFFFu), e - 63));
      const long double want = std::ldexp(static_cast<long double>(sig), e - 63);
      const Extended got = (k & 1) ? hi + lo : -(hi + lo);
      const long double w = (k & 1) ? want : -want;
      ASSERT_EQ(bitsof(got), bitsof(w)) << "exponent " << e;
      const float f = got.tofloat(), g = static_cast<float>(w);
      if (x87reference::bitsof(f) != x87reference::bitsof(g) && ++failures <= 10)
        ADD_FAILURE() << std::hex << "significand 0x" << sig << std::dec << "p" << e - 63 << ": "
                      << f << " vs x87 " << g;
    }
  }
  EXPECT_EQ(failures, 0);
}

TEST_F(ExtendedVsX87, RoundingSeesBitsBeyondTheHalfUnit) {
  // Each is a tie in the first dropped bit with a sliver far below it: dropping the sliver
  // would round to even the other way.
  const Extended highsliver = Extended(0x1p-65) + Extended(0x1p-128);
  struct Case {
    const char* what;
    Extended got;
    long double want;
  } cases[] = {
      {"1 - (2^-65 + 2^-128)", Extended(1.0) - highsliver, 1.0L - (0x1p-65L + 0x1p-128L)},
      {"2^31 / (2^32 - 1)", Extended(0x1p31) / Extended(4294967295.0), 0x1p31L / 4294967295.0L},
      {"1 / (2^64 - 1)", Extended(1.0) / (Extended(0x1p64) - Extended(1.0)),
       1.0L / (0x1p64L - 1.0L)},
  };
  for (const Case& c : cases) EXPECT_EQ(bitsof(c.got), bitsof(c.want)) << c.what;
}

TEST(Extended, QuotientOfEveryNumberEqualsTheDivision) {
  // The uniforms build r / 32767 from its repeating bits; the division must agree.
  for (int r = 0; r <= 32767; ++r) {
    const Bits got = bitsof(model::quotientof(r));
    const Bits want = bitsof(Extended(r) / Extended(32767.0f));
    if (got != want) {
      ADD_FAILURE() << "r = " << r << ": " << got << " vs " << want;
      break;
    }
  }
}

TEST(Extended, SignedZerosFollowIeeeRules) {
  struct Case {
    const char* what;
    Extended got;
    float want;
  } cases[] = {
      {"x - x", Extended(3.5) - Extended(3.5), 0.0f},
      {"-x + x", -Extended(3.5) + Extended(3.5), 0.0f},
      {"-0 + -0", Extended(-0.0) + Extended(-0.0), -0.0f},
      {"-0 + 0", Extended(-0.0) + Extended(0.0), 0.0f},
      {"0 * -50", Extended(0.0) * Extended(-50.0), -0.0f},
      {"-(0 * 50)", -(Extended(0.0) * Extended(50.0)), -0.0f},
      {"-0 / 7", Extended(-0.0) / Extended(7.0), -0.0f},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(x87reference::bitsof(c.got.tofloat()), x87reference::bitsof(c.want)) << c.what;
  }
}

TEST(Extended, ExactCasesOfTheVariates) {
  // 32767 / 32767 is exactly one; the ends of [a, b] come out exactly.
  EXPECT_EQ((Extended(32767) / Extended(32767.0f)).tofloat(), 1.0f);
  EXPECT_EQ((Extended(1.0) * (Extended(5.0f) - Extended(-5.0f)) + Extended(-5.0f)).tofloat(), 5.0f);
  // One ulp of 1 at the 64th bit survives an addition and is then rounded away.
  const Extended tiny(0x1p-63);
  EXPECT_NE((Extended(1.0) + tiny).significand(), Extended(1.0).significand());
  EXPECT_EQ((Extended(1.0) + tiny).tofloat(), 1.0f);
  // The last bit of a 64-bit quotient: 1/3 rounds down, 2/3 rounds up.
  EXPECT_EQ((Extended(1.0) / Extended(3.0)).significand(), 0xAAAAAAAAAAAAAAABull);
  EXPECT_EQ((Extended(2.0) / Extended(3.0)).significand(), 0xAAAAAAAAAAAAAAABull);
  EXPECT_EQ((Extended(1.0) / Extended(3.0)).exponent(), -65);
}

}  // namespace

namespace {

std::uint32_t floatbits(float f) {
  std::uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

// The bottom and the top of the float range, and the double's subnormals going in: each
// row a value and the IEEE single it must round to (nearest, ties to even), as bits.
TEST(Extended, SmallestAndLargestValuesRoundToTheRightFloat) {
  struct Row {
    const char* what;
    Extended value;
    std::uint32_t bits;
  };
  const Extended two(2.0);
  const Row rows[] = {
      {"smallest subnormal, 2^-149", Extended(0x1p-149), 0x00000001},
      {"-2^-149", Extended(-0x1p-149), 0x80000001},
      {"half of it, a tie: to 0", Extended(0x1p-150), 0x00000000},
      {"-2^-150: to -0", Extended(-0x1p-150), 0x80000000},
      {"just above half of it", Extended(0x1.0000000000001p-150), 0x00000001},
      {"a quarter of it", Extended(0x1p-151), 0x00000000},
      {"3 * 2^-150, a tie: to 2 units", Extended(0x1.8p-149), 0x00000002},
      {"5 * 2^-150, a tie: to 2 units", Extended(0x1.4p-148), 0x00000002},
      {"2^-140", Extended(0x1p-140), 0x00000200},
      {"largest subnormal", Extended(0x0.fffffep-126), 0x007FFFFF},
      {"halfway to the smallest normal: up", Extended(0x1.ffffffp-127), 0x00800000},
      {"smallest normal, 2^-126", Extended(0x1p-126), 0x00800000},
      {"below it by a quarter unit", Extended(0x1p-126) - Extended(0x1p-151), 0x00800000},
      {"below it by three quarters", Extended(0x1p-126) - Extended(0x1.8p-150), 0x007FFFFF},
      {"smallest normal less the smallest subnormal", Extended(0x1p-126) - Extended(0x1p-149),
       0x007FFFFF},
      {"2^-149 / 2, a tie: to 0", Extended(0x1p-149) / two, 0x00000000},
      {"3 * 2^-149 / 2, a tie: to 2 units", Extended(0x1.8p-148) / two, 0x00000002},
      {"2^-75 squared is 2^-150: to 0", Extended(0x1p-75) * Extended(0x1p-75), 0x00000000},
      {"2^-74 * 2^-75", Extended(0x1p-74) * Extended(0x1p-75), 0x00000001},
      {"a double subnormal: to 0", Extended(0x1p-1074), 0x00000000},
      {"-(a double subnormal): to -0", Extended(-0x1p-1074), 0x80000000},
      {"largest float", Extended(0x1.fffffep127), 0x7F7FFFFF},
      {"largest float and a bit under half a unit", Extended(0x1.fffffefffffffp127), 0x7F7FFFFF},
      {"largest float and half a unit: overflows", Extended(0x1.ffffffp127), 0x7F800000},
      {"2^128: overflows", Extended(0x1p128), 0x7F800000},
      {"1.5 * 2^128: overflows", Extended(0x1.8p128), 0x7F800000},
      {"2^1023: overflows", Extended(0x1p1023), 0x7F800000},
      {"-2^128", Extended(-0x1p128), 0xFF800000},
  };
  for (const Row& r : rows)
    EXPECT_EQ(floatbits(r.value.tofloat()), r.bits) << r.what << ": 0x" << std::hex
                                                    << floatbits(r.value.tofloat());
}

// A double taken in exactly: the significand with its top bit set, the exponent to match.
TEST(Extended, DoublesAtTheBottomOfTheirRangeAreTakenInExactly) {
  struct Row {
    const char* what;
    double value;
    std::uint64_t significand;
    int exponent;
  };
  const Row rows[] = {
      {"smallest subnormal, 2^-1074", 0x1p-1074, 1ull << 63, -1074 - 63},
      {"2^-1073", 0x1p-1073, 1ull << 63, -1073 - 63},
      {"3 * 2^-1074", 0x1.8p-1073, 3ull << 62, -1073 - 63},
      {"largest subnormal", 0x0.fffffffffffffp-1022, 0xFFFFFFFFFFFFF000ull, -1022 - 64},
      {"smallest normal, 2^-1022", 0x1p-1022, 1ull << 63, -1022 - 63},
      {"smallest normal and a unit", 0x1.0000000000001p-1022, (1ull << 63) | (1ull << 11),
       -1022 - 63},
      {"largest double", 0x1.fffffffffffffp1023, 0xFFFFFFFFFFFFF800ull, 1023 - 63},
  };
  for (const Row& r : rows) {
    for (const bool negative : {false, true}) {
      const Extended x(negative ? -r.value : r.value);
      EXPECT_EQ(x.significand(), r.significand) << r.what;
      EXPECT_EQ(x.exponent(), r.exponent) << r.what;
      EXPECT_EQ(x.negative(), negative) << r.what;
    }
  }
}

}  // namespace
