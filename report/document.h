// A document's experiments run one after another on the calling thread, each with its text:
// what linesim-batch's workers do for every seed, and the whole document for one seed, byte
// for byte what linesim-batch prints, for a front end that runs on one thread (the page's
// worker, a Python module).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "report/experiment.h"
#include "report/format.h"
#include "report/measures.h"

namespace report {

class ExperimentWriter {
 public:
  explicit ExperimentWriter(const Settings& settings);

  struct Written {
    std::string text;     // the experiment's piece of the document
    std::string warning;  // a line for standard error, or none
    model::Averages averages;
    std::span<const model::RunRecord> runs;  // A's, until the next experiment
    std::optional<MeasureFigures> measures;  // with the measures, for the summary
  };
  // The next experiment from where the thread's random sequence stands.
  void next(std::uint16_t seed, int number, bool first, Written& out);

  const Document& document() const { return document_; }
  const Outcome& outcome() const { return outcome_; }

 private:
  Settings settings_;
  Document document_;
  Outcome outcome_;
};

struct Printed {
  std::string text, warnings;
};
// linesim-batch's output for `settings` with --seed seed --experiments experiments: its
// standard output and standard error.
Printed documentfor(const Settings& settings, std::uint16_t seed, int experiments);

}  // namespace report
