// Statistics over the runs of an experiment and over many experiments: mean, standard
// deviation, the Student-t interval and quartiles. No I/O, so that any front end can use it.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>

namespace report {

struct MeanAndDeviation {
  double mean;
  double deviation;  // the sample standard deviation (n - 1); NaN for fewer than two values
};
MeanAndDeviation meanof(std::span<const double> values);

// The mean and deviation of n whole numbers from their sum and the sum of their squares, both
// exact: no rounding before the last steps. n * (n - 1) and n * squares must fit in 127 bits.
MeanAndDeviation meanofsums(std::int64_t n, __int128 sum, __int128 squares);

// The quantile of Student's t distribution with df degrees of freedom: the t below which a
// share p of the distribution lies. 0 < p < 1, df >= 1; NaN otherwise.
double studentquantile(double p, int df);
// The t above which a share `tail` lies (0 < tail < 1): for a small tail without the loss of
// digits that 1 - tail would cost.
double studentupperquantile(double tail, int df);

// The half-width of the two-sided Student-t interval at `confidence` (0.95: 95 %) for the mean
// of n values of this deviation: the deviation times halfwidthfactor(n, confidence), the
// t quantile at (1 + confidence) / 2 with n - 1 degrees of freedom over the root of n. NaN for
// fewer than two values.
double halfwidth(double deviation, int n, double confidence);
double halfwidthfactor(int n, double confidence);

// The q-quantile (0 <= q <= 1) of sorted values, interpolated linearly between the two nearest
// ranks (the spreadsheets' QUARTILE.INC); NaN for none.
double quantileofsorted(std::span<const double> sorted, double q);
// The same of n values given by rank: at(k) is the k-th smallest, from 0.
template <class At>
double quantileofranks(std::size_t n, double q, At at) {
  if (n == 0) return std::numeric_limits<double>::quiet_NaN();
  const double h = q * static_cast<double>(n - 1);
  const auto below = static_cast<std::size_t>(std::floor(h));
  if (below + 1 >= n) return at(n - 1);
  const double lower = at(below);
  return lower + (h - static_cast<double>(below)) * (at(below + 1) - lower);
}

}  // namespace report
