/*
 * Checks the random number generator and the variates made from it: uniform, mean of four and
 * exponential. All of them draw from one program-wide sequence, so a test sets the seed first and
 * the order of calls decides the values. Exact cases look up a seed that yields a chosen raw
 * number; the others compare with values worked out here or check bounds over many draws.
 */
#include "model/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// A seed whose first number is r, found by asking the generator itself.
std::uint16_t seedgiving(int r) {
  for (int seed = 0; seed <= 0xFFFF; ++seed) {
    model::srand(static_cast<std::uint16_t>(seed));
    if (model::rand() == r) {
      // The trial call has used up r, so the seed is set again: the caller's next draw gets r.
      // Callers rely on this state, not on the returned seed.
      model::srand(static_cast<std::uint16_t>(seed));
      return static_cast<std::uint16_t>(seed);
    }
  }
  ADD_FAILURE() << "no seed gives " << r << " first";
  return 0;
}

TEST(Generator, KnownOutputsForKnownSeeds) {
  // A change of generator would change every experiment's numbers: pin them.
  struct Case {
    std::uint16_t seed;
    std::vector<int> first;
  } cases[] = {
      {1, {346, 130, 10982, 1090, 11656}},
      {12345, {15301, 24996, 10921, 23577, 19316}},
      {0, {0}},
  };
  for (const Case& c : cases) {
    model::srand(c.seed);
    for (int expected : c.first) EXPECT_EQ(model::rand(), expected) << "seed " << c.seed;
  }
}

TEST(Generator, StaysInFifteenBitsAndReachesBothEnds) {
  model::srand(777);
  bool sawzero = false, sawmax = false;
  // Spread evenly over 32768 values, two million draws give each about 61 times, enough to expect
  // both ends.
  for (int i = 0; i < 2'000'000; ++i) {
    int r = model::rand();
    ASSERT_GE(r, 0);
    ASSERT_LE(r, 32767);
    sawzero |= r == 0;
    sawmax |= r == 32767;
  }
  EXPECT_TRUE(sawzero);
  EXPECT_TRUE(sawmax);
}

TEST(Generator, SameSeedSameVariatesInSameOrder) {
  // The three kinds take turns, so one that used a different count of numbers on replay would
  // shift all that follow.
  auto draw = [] {
    std::vector<float> v;
    for (int i = 0; i < 50; ++i) {
      v.push_back(model::uniform(0, 200));
      v.push_back(model::meanof4(-8, 8));
      v.push_back(model::exponential(50));
    }
    return v;
  };
  model::srand(4242);
  std::vector<float> first = draw();
  model::srand(4242);
  EXPECT_EQ(draw(), first);
}

TEST(Uniform, ValuesForChosenRawNumbers) {
  struct Case {
    int r;
    float a, b, expected, tolerance;
  } cases[] = {
      {0, -5.0f, 5.0f, -5.0f, 0.0f},
      {32767, -5.0f, 5.0f, 5.0f, 0.0f},
      {16384, -5.0f, 5.0f, 0.000153f, 0.000001f},
      {32767, 0.0f, 200.0f, 200.0f, 0.0f},
      {0, 0.0f, 1.0f, 0.0f, 0.0f},
  };
  // The raw number is divided by 32767, so both ends of the range are reached. For 16384 that
  // gives 5.000153 - 5 = 0.000153; dividing by 32768 would give exactly 0, which the last check
  // rules out.
  for (const Case& c : cases) {
    seedgiving(c.r);
    float u = model::uniform(c.a, c.b);
    if (c.tolerance == 0.0f) {
      EXPECT_EQ(u, c.expected) << "r = " << c.r;
    } else {
      EXPECT_NEAR(u, c.expected, c.tolerance) << "r = " << c.r;
      EXPECT_NE(u, 0.0f);
    }
  }
}

TEST(Exponential, ValuesAtTheEndsIncludingTheZeroSubstitute) {
  struct Case {
    int r;
    float expected, tolerance;
  } cases[] = {
      {32767, 0.0f, 0.0f},
      {1, 519.86f, 0.01f},
      {0, 460.52f, 0.01f},  // the uniform 0 is replaced by 0.0001
  };
  for (const Case& c : cases) {
    seedgiving(c.r);
    float e = model::exponential(50.0f);
    EXPECT_TRUE(std::isfinite(e));
    EXPECT_NEAR(e, c.expected, c.tolerance) << "r = " << c.r;
  }
}

TEST(Exponential, NeverNegativeAndBounded) {
  model::srand(99);
  for (int i = 0; i < 100'000; ++i) {
    float e = model::exponential(50.0f);
    ASSERT_GE(e, 0.0f);
    // The largest value comes from the raw number 1, about 519.86; the substitute for 0 gives
    // less.
    ASSERT_LE(e, 520.0f);
  }
}

// Each row a seed and a range: the mean is that of the four uniforms the seed's next four
// numbers give, worked out exactly here and allowed the float's rounding of the four sums;
// the number after them is the next call's.
TEST(MeanOf4, IsTheMeanOfTheNextFourUniformsAndTakesNoMore) {
  struct Row {
    std::uint16_t seed;
    float a, b;
  };
  const Row rows[] = {{3, -8.0f, 8.0f},   {500, -8.0f, 8.0f},  {65535, -8.0f, 8.0f},
                      {1, -5.0f, 5.0f},   {4242, -5.0f, 5.0f}, {7, -2.0f, 2.0f},
                      {12345, 0.0f, 200.0f}, {0, 0.0f, 200.0f}};
  for (const Row& row : rows) {
    model::srand(row.seed);
    // Four numbers for the mean, and a fifth to show where the sequence must stand afterwards.
    int raw[5];
    for (int& r : raw) r = model::rand();
    double exact = 0.0;
    for (int i = 0; i < 4; ++i)
      exact += (double{row.a} + raw[i] / 32767.0 * (double{row.b} - double{row.a})) / 4.0;
    const float top = std::max(std::fabs(row.a), std::fabs(row.b));
    // The gap between floats just above the larger bound, the coarsest in the range: 2^-20 for 8,
    // 2^-16 for 200.
    const double ulp = std::nextafter(top, 2 * top) - top;

    model::srand(row.seed);
    const float m = model::meanof4(row.a, row.b);
    EXPECT_NEAR(m, exact, 2 * ulp) << "seed " << row.seed << " on [" << row.a << ", " << row.b << "]";
    EXPECT_EQ(model::rand(), raw[4]) << "seed " << row.seed << ": four numbers, no more";
  }
}

TEST(MeanOf4, StaysWithinItsBounds) {
  model::srand(2024);
  for (int i = 0; i < 100'000; ++i) {
    float m = model::meanof4(-2.0f, 2.0f);
    ASSERT_GE(m, -2.0f);
    ASSERT_LE(m, 2.0f);
  }
}

}  // namespace
