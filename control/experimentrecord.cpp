#include "control/experimentrecord.h"

#include <array>

#include "platform/display.h"
#include "report/format.h"

namespace control {

namespace {

// The session's records: its seed and its experiments so far. A process starts with seed 0's.
report::ExperimentRecords records(0);

}  // namespace

void startrecords(std::uint16_t seed) {
  records = report::ExperimentRecords(seed);
  if (platform::display().keepsexperiments())
    platform::display().tablerecord(report::ExperimentRecords::heads());
}

void experimentdone(std::span<const model::RunRecord> runs) {
  platform::display().tablerecord(records.add(model::averages, runs));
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
