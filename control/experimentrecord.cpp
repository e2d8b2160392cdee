#include "control/experimentrecord.h"

#include <array>
#include <string>

#include "platform/display.h"
#include "report/format.h"

namespace control {

namespace {

// What the record needs of the session: its seed, the experiments so far and their CSV.
std::uint16_t seed = 0;
int experiments = 0;
std::string csv;
// The same document as linesim-batch's, with its defaults.
report::Settings csvsettings() {
  report::Settings s;
  s.format = report::Format::csv;
  s.perrun = true;
  return s;
}

}  // namespace

void startrecords(std::uint16_t sessionseed) {
  seed = sessionseed;
  experiments = 0;
  csv.clear();
}

void experimentdone(int number, std::span<const model::RunRecord> runs) {
  const report::Document doc(csvsettings());
  if (csv.empty()) csv = doc.begin(std::to_string(seed));
  csv += doc.experiment({seed, number, model::averages, runs}, number == 1);
  const report::Intervals intervals = report::intervalsof(runs, 0.95);
  platform::display().experimentdone(report::experimentrecord(number, model::averages, intervals, csv));
}

void runrecordedexperiment() {
  std::array<model::RunRecord, model::nruns> runs;
  model::runexperiment(model::defaults, model::meanof4, runs);
  experiments += 1;
  experimentdone(experiments, runs);
}

}  // namespace control
