// Two sets of figures compared on common random numbers: run r of B started from the place
// in the random sequence where run r of A did, so that the runs pair up. For every count and
// measure, B - A from the runs' differences with its paired Student-t half-width, and how much
// the pairing narrowed it against the half-width the same runs would give unpaired,
// t sqrt((sA^2 + sB^2) / n). No I/O.
#pragma once

#include <span>
#include <vector>

#include "model/measures.h"
#include "model/productionline.h"

namespace report {

struct Difference {
  double mean;       // of the runs' B - A
  double halfwidth;  // paired
  double unpaired;
  double ratio;  // halfwidth / unpaired: below 1 where the pairing helped; NaN for 0 / 0
  int runs;      // the pairs with a value in both
};

// The seven counts, then (when both sides carry them) the measures, in column order.
std::vector<Difference> differencesof(std::span<const model::RunRecord> a,
                                      std::span<const model::RunRecord> b,
                                      std::span<const model::RunTallies> measuresa,
                                      std::span<const model::RunTallies> measuresb,
                                      double confidence);

}  // namespace report
