#include "report/statistics.h"

#include <cmath>
#include <limits>
#include <mutex>

namespace report {

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// The continued fraction of the incomplete beta function, by the modified Lentz method.
double betafraction(double a, double b, double x) {
  constexpr double tiny = 1e-300, eps = 1e-16;
  double c = 1.0, d = 1.0 - (a + b) * x / (a + 1.0);
  if (std::fabs(d) < tiny) d = tiny;
  d = 1.0 / d;
  double h = d;
  for (int m = 1; m <= 1000; ++m) {
    const double m2 = 2.0 * m;
    double aa = m * (b - m) * x / ((a + m2 - 1.0) * (a + m2));
    d = 1.0 + aa * d;
    if (std::fabs(d) < tiny) d = tiny;
    c = 1.0 + aa / c;
    if (std::fabs(c) < tiny) c = tiny;
    d = 1.0 / d;
    h *= d * c;
    aa = -(a + m) * (a + b + m) * x / ((a + m2) * (a + m2 + 1.0));
    d = 1.0 + aa * d;
    if (std::fabs(d) < tiny) d = tiny;
    c = 1.0 + aa / c;
    if (std::fabs(c) < tiny) c = tiny;
    d = 1.0 / d;
    const double step = d * c;
    h *= step;
    if (std::fabs(step - 1.0) < eps) break;
  }
  return h;
}

// ln(Gamma(a + b) / Gamma(a) / Gamma(b)). lgamma sets the global signgam as it goes, so the
// batch program's threads take turns.
double lnbetainverse(double a, double b) {
  static std::mutex signgam;
  const std::lock_guard<std::mutex> turn(signgam);
  return std::lgamma(a + b) - std::lgamma(a) - std::lgamma(b);
}

// The regularized incomplete beta function I_x(a, b).
double incompletebeta(double a, double b, double x) {
  if (x <= 0.0) return 0.0;
  if (x >= 1.0) return 1.0;
  const double front = std::exp(lnbetainverse(a, b) + a * std::log(x) + b * std::log1p(-x));
  // The fraction converges fast on the side of the mean; the other side by symmetry.
  if (x < (a + 1.0) / (a + b + 2.0)) return front * betafraction(a, b, x) / a;
  return 1.0 - front * betafraction(b, a, 1.0 - x) / b;
}

// The share of Student's t with df degrees of freedom above t >= 0.
double uppertail(double t, double df) {
  return 0.5 * incompletebeta(df / 2.0, 0.5, df / (df + t * t));
}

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

double studentquantile(double p, int df) {
  if (!(p > 0.0 && p < 1.0) || df < 1) return nan;
  if (p < 0.5) return -studentquantile(1.0 - p, df);
  if (p == 0.5) return 0.0;
  const double tail = 1.0 - p;
  // The tail falls as t grows: bracket the quantile, then halve the bracket to the last bit.
  double lo = 0.0, hi = 1.0;
  while (uppertail(hi, df) > tail) {
    lo = hi;
    hi *= 2.0;
  }
  for (int i = 0; i < 200 && hi - lo > 1e-15 * hi; ++i) {
    const double mid = 0.5 * (lo + hi);
    (uppertail(mid, df) > tail ? lo : hi) = mid;
  }
  return 0.5 * (lo + hi);
}

double halfwidthfactor(int n, double confidence) {
  if (n < 2) return nan;
  return studentquantile(0.5 + confidence / 2.0, n - 1) / std::sqrt(static_cast<double>(n));
}

double halfwidth(double deviation, int n, double confidence) {
  return deviation * halfwidthfactor(n, confidence);
}

double quantileofsorted(std::span<const double> sorted, double q) {
  return quantileofranks(sorted.size(), q, [&](std::size_t k) { return sorted[k]; });
}

}  // namespace report
