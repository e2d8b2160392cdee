/*
 * Runs the line by the minute, by the run or by the experiment, either stepping through each
 * minute or jumping ahead. Either way a run's end lands in the thread's modelstate, from which
 * averageruns takes its record before the next run overwrites it; the means then go to averages.
 */
#include "model/productionline.h"

#include <algorithm>

#include "model/jumping.h"
#include "model/random.h"

namespace model {

thread_local ModelState modelstate;
thread_local Averages averages;

// The run functions below don't call this, so parameters must pass it beforehand.
bool withinlimits(const Parameters& p) {
  auto drawn = [](float mean, float half) {
    // Summed in double because float could round an excess away: mean 32766 with half 0.0005 gives
    // exactly 32766 in float and would pass. A NaN fails these comparisons and is refused.
    return half >= 0.0f && static_cast<double>(mean) - half >= shortest &&
           static_cast<double>(mean) + half <= longest;
  };
  return drawn(p.arrivalmean, p.arrivalhalf) && drawn(p.machine3mean, p.machine3half) &&
         drawn(p.machine4mean, p.machine4half) && p.worktime1 >= shortest &&
         p.worktime2 >= shortest && p.minutes >= 1 && p.runs >= 1;
}

using jumping::jumpto;
using jumping::MeanOf4;
using jumping::stepminute;

void modelminute(const Parameters& p, Draw draw) {
  stepminute(modelstate, p, draw);
}

void modelminute(Draw draw) {
  modelminute(defaults, draw);
}

namespace {

// One jumping run into modelstate. A state of its own, which the draws cannot see, stays in
// registers between them.
template <class DrawFn>
inline void jumpingrun(const Parameters& p, DrawFn& draw) {
  ModelState s{};
  jumpto(s, p, p.minutes, draw);
  modelstate = s;
}

}  // namespace

// Continues from whatever modelstate holds, without clearing it.
void advanceto(const Parameters& p, std::int16_t until, Draw draw) {
  jumpto(modelstate, p, until, draw);
}

void advanceto(std::int16_t until, Draw draw) {
  advanceto(defaults, until, draw);
}

void modelrun(const Parameters& p, Draw draw) {
  // Compares function pointers, so a wrapper around meanof4 takes the general branch.
  if (draw == meanof4) {
    MeanOf4 own;
    jumpingrun(p, own);
  } else {
    jumpingrun(p, draw);
  }
}

void modelrun() {
  modelrun(defaults);
}

void modelrunminutebyminute(const Parameters& p, Draw draw) {
  modelstate = ModelState{};
  while (modelstate.tnow < p.minutes) modelminute(p, draw);
}

void modelrunminutebyminute() {
  modelrunminutebyminute(defaults, meanof4);
}

namespace {

// p.runs runs, each by run(), averaged into averages; each run's ending into records.
template <class Run>
void averageruns(const Parameters& p, std::span<RunRecord> records, Run run) {
  AverageSums sums;
  // With 100 runs and room for 40 records, all 100 enter the means and the first 40 are stored.
  const std::size_t kept = std::min<std::size_t>(records.size(), static_cast<std::size_t>(p.runs));
  for (int i = 0; i < p.runs; ++i) {
    run();
    const RunRecord r = recordof(modelstate);
    sums.add(r);
    if (static_cast<std::size_t>(i) < kept) records[i] = r;
  }
  averages = sums.means(p.runs);
}

}  // namespace

void runexperiment(const Parameters& p, Draw draw, std::span<RunRecord> records) {
  if (draw == meanof4) {
    // One generator object serves all runs of the experiment.
    MeanOf4 own;
    averageruns(p, records, [&] { jumpingrun(p, own); });
  } else {
    averageruns(p, records, [&] { jumpingrun(p, draw); });
  }
}

void runexperiment() {
  runexperiment(defaults);
}

void runexperimentminutebyminute(const Parameters& p, Draw draw, std::span<RunRecord> records) {
  averageruns(p, records, [&] { modelrunminutebyminute(p, draw); });
}

void runexperimentminutebyminute() {
  runexperimentminutebyminute(defaults);
}

}  // namespace model
