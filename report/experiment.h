// One experiment as a front end asks for it: the plain runs, or measured ones with the
// queues over time, beside a second set of figures on common random numbers, or with runs
// added until an average or measure is known to a given precision. From where the thread's
// random sequence stands, which it leaves where the plain experiment (A's) would.
#pragma once

#include <optional>
#include <vector>

#include "model/measures.h"
#include "model/productionline.h"
#include "report/measures.h"

namespace report {

// Runs added one at a time until the half-width of column `on` (see measures.h) is at most
// `target`, or `target` % of its mean when relative; checked after each run from the tenth,
// up to the parameters' runs.
struct Precision {
  double target;
  bool relative;
  int on;
};
inline constexpr int firstprecisioncheck = 10;

// What each experiment runs and works out beyond its seven averages.
struct Plan {
  bool measures = false;       // each run's measures
  model::Measuring measuring;  // their warm-up; the trace's step (0: none)
  int tracerun = 0;            // the run whose own path the trace gives (1, 2, ...), 0 none
  std::optional<model::Parameters> versus;  // B: the same runs, these figures
  std::optional<Precision> precision;       // not with versus
  bool measured() const {
    return measures || measuring.tracestep > 0 || (precision && precision->on >= countcolumns);
  }
  // Anything beyond the window program's own experiment.
  bool planned() const { return measured() || versus || precision; }
};

// One set of figures' experiment. Its vectors keep their memory from one experiment to the
// next.
struct Side {
  model::Averages averages{};
  int runs = 0;                            // as many as ran
  std::vector<model::RunRecord> records;   // the first `runs`
  std::vector<model::RunTallies> tallies;  // the first `runs`, when measured
  model::Trace trace;                      // when traced
};

struct Outcome {
  Side a, b;             // b only with versus
  bool reached = false;  // with a precision: the target held by the last run
};

void runexperiment(const model::Parameters& p, const Plan& plan, double confidence, Outcome& out);

// Run i's value in a column: a count, or a measure (NaN where the run has none).
double columnvalue(const Side& side, int i, int column);
// Over the runs a side took, the figure a target precision is held against; whether it is.
Figure precisionfigure(const Precision& precision, const Side& side, double confidence);
bool within(const Precision& precision, const Figure& f);

}  // namespace report
