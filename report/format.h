// The results of experiments as text: an aligned table for a terminal, CSV (RFC 4180) and
// JSON; numbers exactly (the shortest digits that read back to the same bits) and as the
// results screen rounds them, with '.' as the decimal point in any locale. No I/O: each call
// gives the text of one piece, for the caller to write or keep.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "model/productionline.h"
#include "report/counts.h"

namespace report {

std::string exact(float value);
std::string exact(double value);  // NaN as "nan", for the caller to replace
// A deviation or a half-width as the table shows it: three decimals; "-" where there is none.
std::string tablespread(double value);

// The spread of each count over the runs of one experiment.
struct Intervals {
  std::array<double, 7> deviation;
  std::array<double, 7> halfwidth;
};
Intervals intervalsof(std::span<const model::RunRecord> runs, double confidence);

// One experiment: its seed, its number within that seed (1, 2, ...), the model's averages and
// every run's ending.
struct Experiment {
  std::uint16_t seed;
  int number;
  model::Averages averages;
  std::span<const model::RunRecord> runs;
};

// The experiments' averages over many seeds: mean, deviation, least, quartiles, greatest.
class Summary {
 public:
  void add(const model::Averages& a);
  std::size_t size() const { return values_[0].size(); }
  struct Figures {
    std::array<double, 7> mean, deviation, least, lower, median, upper, greatest;
  };
  Figures figures() const;

 private:
  std::array<std::vector<double>, 7> values_;
};

enum class Format { table, csv, json };

struct Settings {
  Format format = Format::table;
  bool perrun = false;
  double confidence = 0.95;
  model::Parameters parameters;
  std::string version;
};

// The pieces of one document, in this order: begin(), experiment() for each experiment in
// order (first: whether it is the document's first), end() with the summary of a sweep.
class Document {
 public:
  explicit Document(Settings settings) : settings_(std::move(settings)) {}
  std::string begin(const std::string& seeds) const;  // seeds as the user gave them
  std::string experiment(const Experiment& e, bool first) const;
  std::string end(const Summary* summary) const;

 private:
  Settings settings_;
};

// What a page's table of experiments is handed, as JSON: first its heads, {"names":[7]}, the
// counts' spoken names; then after each experiment of one seed
// {"experiment":N,"shown":[7],"halfwidths":[7],"csvrows":"..."}: its number, the averages as
// the results screen shows them and the 95 % half-widths as linesim-batch's table does, as
// text for the page to show as it is, and the rows this experiment adds to the CSV with
// per-run rows that linesim-batch --format csv --per-run prints for the seed (the header
// before the first experiment's), for the page to append: a record that held the whole CSV so
// far would cost each key more than the one before.
class ExperimentRecords {
 public:
  explicit ExperimentRecords(std::uint16_t seed);
  // The table's heads.
  static std::string heads();
  // The record after the next experiment (number 1, 2, ...); valid until the next add.
  const std::string& add(const model::Averages& a, std::span<const model::RunRecord> runs);

 private:
  Document csv_;
  std::uint16_t seed_;
  int experiments_ = 0;
  std::string record_;   // kept, so that its memory is taken once and not at each record
};

}  // namespace report
