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
#include "report/experiment.h"
#include "report/measures.h"
#include "report/versus.h"

namespace report {

std::string exact(float value);
std::string exact(double value);  // NaN as "nan", for the caller to replace
// A deviation or a half-width as the table shows it: three decimals, but never a value that
// is not zero as "0.000" (three significant digits then); "-" where there is none.
std::string tablespread(double value);
// The mean of a measure, or a difference, as the table shows it: four decimals; "-" for NaN.
std::string tablemeasure(double value);

// A deviation or a half-width, to the significant digits that are right: the quantile comes
// within 2e-11 of its true value (within 1e-13 for a confidence of 0.2 or more), the
// deviation from exact sums within a few units of its last bit; more digits would be noise
// of the arithmetic. NaN as "nan".
inline constexpr int spreaddigits = 10;
std::string spread(double value);

// What the runs of one experiment give for each count: the sum over the runs, and from it
// the exact mean (one rounding, at the end), the deviation and the half-width.
struct RunFigures {
  std::array<std::int64_t, 7> sum;
  std::array<double, 7> mean, deviation, halfwidth;
};
RunFigures figuresof(std::span<const model::RunRecord> runs, double confidence);

// One experiment: its seed, its number within that seed (1, 2, ...), the model's averages and
// every run's ending; with a plan, the rest of what it ran.
struct Experiment {
  std::uint16_t seed;
  int number;
  model::Averages averages;
  std::span<const model::RunRecord> runs;
  const Side* side = nullptr;  // its measures and trace, when the plan has them
  const Side* b = nullptr;     // with versus: B's
  bool reached = false;        // with a precision: the target held
  // The measures' figures of A and B where the caller has them already.
  const MeasureFigures* measures = nullptr;
  const MeasureFigures* measuresb = nullptr;
};

// The means of many experiments of as many runs each: their mean, deviation, least,
// quartiles and greatest, from the runs' whole-number sums, so that each is the exact value
// rounded once.
class Summary {
 public:
  // Room for `experiments` is taken at once: a summary too large for memory fails here, with
  // std::bad_alloc, before anything runs.
  Summary(std::int64_t runs, std::uint64_t experiments);
  void add(const std::array<std::int64_t, 7>& sums);  // RunFigures::sum of an experiment
  std::size_t size() const { return sums_.size(); }
  struct Figures {
    std::array<double, 7> mean, deviation, least, lower, median, upper, greatest;
  };
  Figures figures() const;

 private:
  std::int64_t runs_;
  std::vector<std::array<std::int32_t, 7>> sums_;  // each count's sum over an experiment's runs
};

enum class Format { table, csv, json };

struct Settings {
  Format format = Format::table;
  bool perrun = false;
  double confidence = 0.95;
  model::Parameters parameters;
  std::string version;
  Plan plan;  // what each experiment runs beyond the plain runs
};

// The pieces of one document, in this order: begin(), experiment() for each experiment in
// order (first: whether it is the document's first), end() with the summary of a sweep and
// whether every experiment asked for is in the document.
class Document {
 public:
  explicit Document(Settings settings) : settings_(std::move(settings)) {}
  std::string begin(const std::string& seeds) const;  // seeds as the user gave them
  std::string experiment(const Experiment& e, bool first) const;
  // With the measures, their summary beside the counts'.
  std::string end(const Summary* summary, bool complete,
                  const MeasureSummary* measures = nullptr) const;
  // A line for standard error about the experiment, or none: with a target precision, that
  // the last run came before the target held.
  std::string warning(const Experiment& e) const;

 private:
  // What the plan adds (plantext.cpp): to the first line of a table, to the CSV header or the
  // JSON head; the table's lines after the counts; a run's CSV fields and those of the rows of
  // figures; the CSV's rows after them; the JSON's fields; and the summary of a sweep, with the
  // measures' when there are.
  enum class Row { mean, screen, shown, deviation, halfwidth };
  std::string planhead() const;
  std::string plancsvheader() const;
  std::string plantraceheader() const;
  std::string planjsonhead() const;
  std::string plantable(const Experiment& e) const;
  std::string planrunfields(const Experiment& e, std::size_t run) const;
  std::string planrowfields(const Experiment& e, Row row) const;
  std::string plancsvrows(const Experiment& e) const;
  std::string plantracecsv(const Experiment& e) const;
  std::string planrunjson(const Experiment& e, std::size_t run) const;
  std::string planjson(const Experiment& e) const;
  std::vector<Difference> differencesbetween(const Experiment& e) const;
  MeasureFigures measurefiguresfor(const Experiment& e, bool b) const;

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
