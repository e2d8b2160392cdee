#include "control/experimentrecord.h"

#include <array>
#include <vector>

#include "platform/display.h"
#include "report/format.h"

namespace control {

namespace {

// The session's records: its seed and its experiments so far. A process starts with seed 0's.
report::ExperimentRecords records(0);

}  // namespace

// The records are made in the order of their experiments, whenever the display asks for them:
// each holds what it is made of, and the session's start is made in turn with them.
void startrecords(std::uint16_t seed) {
  if (!platform::display().keepsexperiments()) {
    records = report::ExperimentRecords(seed);
    return;
  }
  platform::display().tablerecordlater([seed] {
    records = report::ExperimentRecords(seed);
    return report::ExperimentRecords::heads();
  });
}

void experimentdone(std::span<const model::RunRecord> runs) {
  platform::display().tablerecordlater(
      [averages = model::averages, ends = std::vector<model::RunRecord>(runs.begin(), runs.end())] {
        return records.add(averages, ends);
      });
}

void runrecordedexperiment() {
  // Making a record costs about as much as a fifth of the experiment itself.
  if (!platform::display().keepsexperiments()) {
    model::runexperiment();
    return;
  }
  std::array<model::RunRecord, model::nruns> runs;
  model::runexperiment(model::defaults, model::meanof4, runs);
  experimentdone(runs);
}

}  // namespace control
