/*
 * Turns the tallies of an experiment's runs into one figure per measure, and the means of many
 * experiments into the summary of a sweep. measurefiguresof works out each run's values, drops the
 * NaN ones measure by measure and hands the rest to figureof, then replaces those means that
 * whole-number sums give more exactly. figureof takes its half-width from the factor
 * intervalfactor keeps per thread. MeasureSummary gathers the means through add and sorts a copy
 * of them when figures is called. The lookups of names and words rest on one shared order, counts
 * before measures.
 */
#include "report/measures.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <vector>

#include "messages/messages.h"
#include "report/format.h"
#include "report/statistics.h"

namespace report {

// The whole name has to match, case included: "machine 1 mean queue" gives 7, the first column
// after the counts.
std::optional<int> columnof(std::string_view name) {
  for (int k = 0; k < columncount; ++k)
    if (name == columnnames[k]) return k;
  return std::nullopt;
}

// Needs a column from 0 to columncount - 1, as columnof gives it.
const char* columnname(int column) {
  return columnnames[column];
}

std::vector<std::string> measurewords() {
  std::vector<std::string> words;
  for (int k = 0; k < model::measurecount; ++k) {
    // The machine or buffer a measure is of: its place in its group of four (the buffers are
    // 3 and 4).
    auto of = [k](int first, int offset = 1) { return std::to_string(k - first + offset); };
    // Each test is against the first measure of the next group, so the branches must stay in the
    // enum's order. For k = meanbuffer3 + 1 the offset of 3 gives "4".
    if (k < model::meanbuffer3) words.push_back(messages::measurequeue(of(0)));
    else if (k < model::utilisation1) words.push_back(messages::measurebuffer(of(model::meanbuffer3, 3)));
    else if (k < model::time1) words.push_back(messages::measureutilisation(of(model::utilisation1)));
    else if (k < model::left1) words.push_back(messages::measuretime(of(model::time1)));
    else if (k < model::growth1) words.push_back(messages::measureleft(of(model::left1)));
    else if (k < model::throughput) words.push_back(messages::measuregrowth(of(model::growth1)));
    else words.push_back(messages::measurethroughput());
  }
  return words;
}

std::vector<std::string> columnwords() {
  const std::array<std::string, countcolumns> counts = countwords();
  std::vector<std::string> words(counts.begin(), counts.end());
  for (std::string& w : measurewords()) words.push_back(std::move(w));
  return words;
}

// The t quantile costs more than the rest of an experiment's figures, and the same few run
// counts come again and again: kept by run count, for the last confidence asked.
double intervalfactor(int n, double confidence) {
  thread_local double forconfidence = std::numeric_limits<double>::quiet_NaN();
  thread_local std::vector<double> factors;
  // NaN differs from every number, so a thread's first call comes in here too.
  if (confidence != forconfidence) {
    forconfidence = confidence;
    factors.clear();
  }
  if (n < 2) return std::numeric_limits<double>::quiet_NaN();
  const auto at = static_cast<std::size_t>(n);
  // Indexed by n itself, with NaN for a factor not worked out yet: a first n of 5 makes six slots
  // and fills the last.
  if (factors.size() <= at) factors.resize(at + 1, std::numeric_limits<double>::quiet_NaN());
  if (std::isnan(factors[at])) factors[at] = halfwidthfactor(n, confidence);
  return factors[at];
}

Figure figureof(std::span<const double> values, double confidence) {
  const MeanAndDeviation m = meanof(values);
  const int n = static_cast<int>(values.size());
  // Below two values the factor is NaN, and so is the half-width, whatever the deviation.
  return {m.mean, m.deviation, m.deviation * intervalfactor(n, confidence), n};
}

MeasureFigures measurefiguresof(std::span<const model::RunTallies> runs, double confidence) {
  std::vector<model::MeasureValues> values;
  values.reserve(runs.size());
  for (const model::RunTallies& t : runs) values.push_back(model::measuresof(t));
  MeasureFigures out{};
  std::vector<double> column;
  column.reserve(runs.size());
  for (int k = 0; k < model::measurecount; ++k) {
    column.clear();
    for (const model::MeasureValues& v : values)
      if (!std::isnan(v[k])) column.push_back(v[k]);
    out.figures[k] = figureof(column, confidence);
  }
  // A mean of whole numbers over the same minutes in every run is their sum over the runs and
  // the minutes, divided once: exact where the sum of the runs' quotients would be a little off.
  if (runs.empty() || runs[0].minutes <= runs[0].warmup) return out;
  // The first run's minutes and warmup stand for all runs: 30 runs of 480 minutes with a warmup of
  // 60 give 30 * 420 = 12600.
  const double measured = static_cast<double>(runs.size()) * (runs[0].minutes - runs[0].warmup);
  // Replaces the mean alone; deviation, half-width and runs stay as figureof gave them.
  auto exactly = [&](int k, auto count, double by, double times) {
    std::int64_t sum = 0;
    for (const model::RunTallies& t : runs) sum += count(t);
    out.figures[k].mean = times * static_cast<double>(sum) / by;
  };
  for (int i = 0; i < 6; ++i)
    exactly(
        model::meanqueue1 + i, [i](const model::RunTallies& t) { return t.partminutes[i]; },
        measured, 1);
  // Times and growths are left out of these loops and keep the mean of the runs' values.
  for (int i = 0; i < 4; ++i) {
    exactly(
        model::utilisation1 + i,
        [i](const model::RunTallies& t) { return std::int64_t{t.busyminutes[i]}; }, measured, 1);
    exactly(
        model::left1 + i, [i](const model::RunTallies& t) { return std::int64_t{t.left[i]}; },
        static_cast<double>(runs.size()), 1);
  }
  // Products an hour: 6300 products in 12600 measured minutes give 60 * 6300 / 12600 = 30.
  exactly(
      model::throughput, [](const model::RunTallies& t) { return std::int64_t{t.products}; },
      measured, 60);
  return out;
}

MeasureSummary::MeasureSummary(std::uint64_t experiments) {
  for (std::vector<double>& v : values_) {
    // Beyond max_size reserve would throw std::length_error, not the std::bad_alloc promised.
    if (experiments > v.max_size()) throw std::bad_alloc();
    v.reserve(static_cast<std::size_t>(experiments));
  }
}

// added_ counts the experiment even where a measure has no mean, so a vector in values_ can be
// shorter than size().
void MeasureSummary::add(const MeasureFigures& m) {
  added_ += 1;
  for (int k = 0; k < model::measurecount; ++k)
    if (!std::isnan(m.figures[k].mean)) values_[k].push_back(m.figures[k].mean);
}

MeasureSummary::Figures MeasureSummary::figures(double confidence) const {
  Figures f{};
  std::vector<double> sorted;
  for (int k = 0; k < model::measurecount; ++k) {
    // A sorted copy leaves values_ as it was, so more experiments can be added afterwards.
    sorted = values_[k];
    std::sort(sorted.begin(), sorted.end());
    const Figure m = figureof(sorted, confidence);
    f.mean[k] = m.mean;
    f.deviation[k] = m.deviation;
    f.halfwidth[k] = m.halfwidth;
    // The values given to figureof are one per experiment here, so its runs are experiments.
    f.experiments[k] = m.runs;
    f.least[k] = quantileofsorted(sorted, 0.0);
    f.lower[k] = quantileofsorted(sorted, 0.25);
    f.median[k] = quantileofsorted(sorted, 0.5);
    f.upper[k] = quantileofsorted(sorted, 0.75);
    f.greatest[k] = quantileofsorted(sorted, 1.0);
  }
  return f;
}

}  // namespace report
