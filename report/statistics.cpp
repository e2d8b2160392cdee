#include "report/statistics.h"

#include <cmath>
#include <limits>

// Boost.Math without exceptions (the page's build has none) and without their messages,
// which would bring the whole of iostreams into the page: a NaN or an infinity where a
// value cannot be had, in every function it calls. Worked in double: its long double is
// done in software on WebAssembly and would double the page, for digits beyond the ten that
// are printed.
#define BOOST_MATH_DOMAIN_ERROR_POLICY errno_on_error
#define BOOST_MATH_POLE_ERROR_POLICY errno_on_error
#define BOOST_MATH_OVERFLOW_ERROR_POLICY errno_on_error
#define BOOST_MATH_EVALUATION_ERROR_POLICY errno_on_error
#define BOOST_MATH_ROUNDING_ERROR_POLICY errno_on_error
#define BOOST_MATH_INDETERMINATE_RESULT_ERROR_POLICY errno_on_error
#define BOOST_MATH_PROMOTE_DOUBLE_POLICY false
#include <boost/math/distributions/students_t.hpp>

namespace report {

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

using studentt = boost::math::students_t_distribution<double>;

}  // namespace

MeanAndDeviation meanof(std::span<const double> values) {
  if (values.empty()) return {nan, nan};
  double sum = 0.0;
  for (double v : values) sum += v;
  const double mean = sum / static_cast<double>(values.size());
  if (values.size() < 2) return {mean, nan};
  // Squares of the differences, in a second pass: no cancellation between large sums.
  double squares = 0.0;
  for (double v : values) squares += (v - mean) * (v - mean);
  return {mean, std::sqrt(squares / static_cast<double>(values.size() - 1))};
}

MeanAndDeviation meanofsums(std::int64_t n, __int128 sum, __int128 squares) {
  if (n < 1) return {nan, nan};
  const double mean = static_cast<double>(sum) / static_cast<double>(n);
  if (n < 2) return {mean, nan};
  // n times the sum of the squared differences from the mean, as a whole number.
  const __int128 spread = n * squares - sum * sum;
  const auto pairs = static_cast<__int128>(n) * (n - 1);
  return {mean, std::sqrt(static_cast<double>(spread) / static_cast<double>(pairs))};
}

double studentquantile(double p, int df) {
  if (!(p > 0.0 && p < 1.0) || df < 1) return nan;
  return boost::math::quantile(studentt(df), p);
}

double studentupperquantile(double tail, int df) {
  if (!(tail > 0.0 && tail < 1.0) || df < 1) return nan;
  return boost::math::quantile(boost::math::complement(studentt(df), tail));
}

double halfwidthfactor(int n, double confidence) {
  if (n < 2 || !(confidence > 0.0 && confidence < 1.0)) return nan;
  // The tail beyond the interval on one side: 1 - confidence is exact for any confidence of
  // a half or more, and halving is exact.
  return studentupperquantile((1.0 - confidence) / 2.0, n - 1) / std::sqrt(static_cast<double>(n));
}

double halfwidth(double deviation, int n, double confidence) {
  return deviation * halfwidthfactor(n, confidence);
}

double quantileofsorted(std::span<const double> sorted, double q) {
  return quantileofranks(sorted.size(), q, [&](std::size_t k) { return sorted[k]; });
}

}  // namespace report
