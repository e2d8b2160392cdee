/*
 * Compares two experiments run by run: values at the same index are subtracted, b minus a, and the
 * paired interval is set beside the one the two separate deviations would give. The result holds
 * the count columns first and then, when both sides have tallies, the measures, so measure k
 * stands at countcolumns + k.
 */
#include "report/versus.h"

#include <cmath>

#include "report/measures.h"
#include "report/statistics.h"

namespace report {

namespace {

Difference differenceof(const std::vector<double>& a, const std::vector<double>& b,
                        double confidence) {
  std::vector<double> d(a.size());
  // Reads b up to the size of a, so both must be equally long; differencesof fills them in pairs.
  for (std::size_t i = 0; i < a.size(); ++i) d[i] = b[i] - a[i];
  const Figure paired = figureof(d, confidence);
  const double sa = meanof(a).deviation, sb = meanof(b).deviation;
  // The same t and n as the paired interval's, which the ratio leaves out: it is written
  // to the last digit, and the quantile's last bit is not the same on every C library.
  const double spread = std::sqrt(sa * sa + sb * sb);
  const double unpaired = spread * intervalfactor(paired.runs, confidence);
  // For a = 10, 12, 14 and b = 11, 13, 15 every difference is 1, so the ratio is 0 over the root
  // of 8: pairing took out all the spread. A single pair has no deviation and gives NaN.
  return {paired.mean, paired.halfwidth, unpaired, paired.deviation / spread, paired.runs};
}

}  // namespace

std::vector<Difference> differencesof(std::span<const model::RunRecord> a,
                                      std::span<const model::RunRecord> b,
                                      std::span<const model::RunTallies> measuresa,
                                      std::span<const model::RunTallies> measuresb,
                                      double confidence) {
  std::vector<Difference> out;
  std::vector<double> va, vb;
  // Runs beyond the shorter side have no partner and are left out.
  const std::size_t runs = std::min(a.size(), b.size());
  for (int k = 0; k < countcolumns; ++k) {
    va.clear();
    vb.clear();
    for (std::size_t i = 0; i < runs; ++i) {
      va.push_back(a[i].counts[k]);
      vb.push_back(b[i].counts[k]);
    }
    out.push_back(differenceof(va, vb, confidence));
  }
  const std::size_t measured = std::min(measuresa.size(), measuresb.size());
  if (measured == 0) return out;
  std::vector<model::MeasureValues> ma, mb;
  for (std::size_t i = 0; i < measured; ++i) {
    ma.push_back(model::measuresof(measuresa[i]));
    mb.push_back(model::measuresof(measuresb[i]));
  }
  for (int k = 0; k < model::measurecount; ++k) {
    va.clear();
    vb.clear();
    // One NaN drops the whole pair, which keeps va and vb aligned; a measure may thus rest on
    // fewer runs than measured.
    for (std::size_t i = 0; i < measured; ++i)
      if (!std::isnan(ma[i][k]) && !std::isnan(mb[i][k])) {
        va.push_back(ma[i][k]);
        vb.push_back(mb[i][k]);
      }
    out.push_back(differenceof(va, vb, confidence));
  }
  return out;
}

}  // namespace report
