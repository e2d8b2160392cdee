#include "report/measures.h"

#include <cmath>
#include <limits>
#include <vector>

#include "report/format.h"
#include "report/statistics.h"

namespace report {

std::optional<int> columnof(std::string_view name) {
  for (int k = 0; k < columncount; ++k)
    if (name == columnname(k)) return k;
  return std::nullopt;
}

const char* columnname(int column) {
  return column < countcolumns ? countnames[column] : measurenames[column - countcolumns];
}

// The t quantile costs more than the rest of an experiment's figures, and the same few run
// counts come again and again: kept by run count, for the last confidence asked.
double intervalfactor(int n, double confidence) {
  thread_local double forconfidence = std::numeric_limits<double>::quiet_NaN();
  thread_local std::vector<double> factors;
  if (confidence != forconfidence) {
    forconfidence = confidence;
    factors.clear();
  }
  if (n < 2) return std::numeric_limits<double>::quiet_NaN();
  const auto at = static_cast<std::size_t>(n);
  if (factors.size() <= at) factors.resize(at + 1, std::numeric_limits<double>::quiet_NaN());
  if (std::isnan(factors[at])) factors[at] = halfwidthfactor(n, confidence);
  return factors[at];
}

Figure figureof(std::span<const double> values, double confidence) {
  const MeanAndDeviation m = meanof(values);
  const int n = static_cast<int>(values.size());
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
  return out;
}

}  // namespace report
