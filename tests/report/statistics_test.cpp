// Means, deviations, the Student-t quantile and half-width, and quartiles, against values
// known by hand or published in the tables.
#include "report/statistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

TEST(Statistics, MeanDeviationAndHalfWidthOfSmallFixtures) {
  struct Case {
    std::vector<double> values;
    double mean, deviation;
    double halfwidth95;  // t(0.975, n - 1) * deviation / sqrt(n)
  };
  const Case cases[] = {
      // Deviation sqrt(10 / 4); t(0.975, 4) = 2.776445.
      {{1, 2, 3, 4, 5}, 3.0, 1.5811388, 2.776445 * 1.5811388 / std::sqrt(5.0)},
      // Squares 9+1+1+1+0+0+4+16 = 32 over 7; t(0.975, 7) = 2.364624.
      {{2, 4, 4, 4, 5, 5, 7, 9}, 5.0, std::sqrt(32.0 / 7), 2.364624 * std::sqrt(32.0 / 7) / std::sqrt(8.0)},
      // Two values: t(0.975, 1) = 12.706205.
      {{10, 12}, 11.0, std::sqrt(2.0), 12.706205 * std::sqrt(2.0) / std::sqrt(2.0)},
      // All alike: no spread at all.
      {{90, 90, 90, 90}, 90.0, 0.0, 0.0},
      // Far from zero: a one-pass sum of squares would lose the spread to cancellation.
      {{1e9 + 1, 1e9 + 2, 1e9 + 3}, 1e9 + 2, 1.0, 4.302653 / std::sqrt(3.0)},
  };
  for (const Case& c : cases) {
    const report::MeanAndDeviation m = report::meanof(c.values);
    EXPECT_DOUBLE_EQ(m.mean, c.mean);
    EXPECT_NEAR(m.deviation, c.deviation, 1e-6);
    const int n = static_cast<int>(c.values.size());
    EXPECT_NEAR(report::halfwidth(m.deviation, n, 0.95), c.halfwidth95, 1e-5) << "n " << n;
  }
  // One value has a mean but no spread; none has neither.
  const double one[] = {4.0};
  EXPECT_EQ(report::meanof(one).mean, 4.0);
  EXPECT_TRUE(std::isnan(report::meanof(one).deviation));
  EXPECT_TRUE(std::isnan(report::meanof({}).mean));
  EXPECT_TRUE(std::isnan(report::halfwidth(1.0, 1, 0.95)));
}

TEST(Statistics, StudentQuantileMatchesPublishedValues) {
  struct Case {
    double p;
    int df;
    double t;
  };
  const Case published[] = {
      {0.975, 1, 12.7062}, {0.975, 2, 4.3027},  {0.975, 10, 2.2281}, {0.975, 99, 1.9842},
      {0.995, 5, 4.0321},  {0.95, 30, 1.6973},  {0.995, 1, 63.6567}, {0.9995, 3, 12.9240},
      {0.9, 3, 1.6377},    {0.999, 4, 7.1732},  {0.95, 120, 1.6577}, {0.99, 1000, 2.3301},
      // Cauchy (one degree of freedom): tan((p - 1/2) pi); two: the closed form.
      {0.75, 1, 1.0},      {0.75, 2, 0.8165},
      // Many degrees of freedom: the normal quantile.
      {0.975, 1000000, 1.9600},
  };
  for (const Case& c : published) {
    EXPECT_NEAR(report::studentquantile(c.p, c.df), c.t, 5e-5) << "t(" << c.p << ", " << c.df << ")";
    // The lower tail is the upper one mirrored.
    EXPECT_NEAR(report::studentquantile(1.0 - c.p, c.df), -c.t, 5e-5);
  }
  EXPECT_EQ(report::studentquantile(0.5, 7), 0.0);
  for (double p : {0.0, 1.0, -0.5, 2.0, std::nan("")}) EXPECT_TRUE(std::isnan(report::studentquantile(p, 5))) << p;
  EXPECT_TRUE(std::isnan(report::studentquantile(0.975, 0)));
}

TEST(Statistics, QuantilesInterpolateBetweenTheNearestRanks) {
  struct Case {
    std::vector<double> sorted;
    double q, want;
  };
  const Case cases[] = {
      {{1, 2, 3, 4}, 0.0, 1.0},  {{1, 2, 3, 4}, 0.25, 1.75}, {{1, 2, 3, 4}, 0.5, 2.5},
      {{1, 2, 3, 4}, 0.75, 3.25}, {{1, 2, 3, 4}, 1.0, 4.0},  {{7}, 0.25, 7.0},
      {{0, 10, 20, 30, 40}, 0.25, 10.0}, {{0, 10, 20, 30, 40}, 0.6, 24.0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(report::quantileofsorted(c.sorted, c.q), c.want) << c.q;
  EXPECT_TRUE(std::isnan(report::quantileofsorted({}, 0.5)));
}

}  // namespace
