// The queues over time: for every trace minute of an experiment, the mean over its runs of
// the number at each machine and the band of the central 90 % of runs, and one run's own path.
// No I/O.
#pragma once

#include <array>
#include <vector>

#include "model/measures.h"

namespace report {

struct TraceRow {
  int minute;
  std::array<double, 4> mean;
  // The 5th and 95th percentiles across the runs, interpolated between the nearest ranks as
  // the summary's quartiles are, exactly (a number of twentieths).
  std::array<double, 4> low, high;
  std::array<int, 4> run;  // the chosen run's own numbers, when one is
};

// The rows of a trace taken every `step` minutes; `run` (1, 2, ...) chooses the run whose own
// path is given, 0 none.
std::vector<TraceRow> tracerowsof(const model::Trace& trace, int step, int run);

}  // namespace report
