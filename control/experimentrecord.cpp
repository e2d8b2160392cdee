#include "control/experimentrecord.h"

#include <array>
#include <optional>

#include "platform/display.h"
#include "report/format.h"

namespace control {

namespace {

// The session's records: its seed and its experiments so far.
std::optional<report::ExperimentRecords> records;

}  // namespace

void startrecords(std::uint16_t seed) {
  records.emplace(seed);
}

void experimentdone(std::span<const model::RunRecord> runs) {
  if (!records) records.emplace(0);
  platform::display().experimentdone(records->add(model::averages, runs));
}

void runrecordedexperiment() {
  std::array<model::RunRecord, model::nruns> runs;
  model::runexperiment(model::defaults, model::meanof4, runs);
  experimentdone(runs);
}

}  // namespace control
