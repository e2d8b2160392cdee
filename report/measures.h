// The measures of an experiment: their names, and over its runs the mean of each with its
// deviation and the half-width of its interval, as for the seven counts. No I/O.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/measures.h"
#include "report/counts.h"

namespace report {

// In the order of model::Measure.
inline constexpr std::array<const char*, model::measurecount> measurenames = {
    "machine 1 mean queue",
    "machine 2 mean queue",
    "machine 3 mean queue",
    "machine 4 mean queue",
    "buffer 3 mean queue",
    "buffer 4 mean queue",
    "machine 1 utilisation",
    "machine 2 utilisation",
    "machine 3 utilisation",
    "machine 4 utilisation",
    "machine 1 time",
    "machine 2 time",
    "machine 3 time",
    "machine 4 time",
    "machine 1 left",
    "machine 2 left",
    "machine 3 left",
    "machine 4 left",
    "machine 1 growth",
    "machine 2 growth",
    "machine 3 growth",
    "machine 4 growth",
    "throughput"};

// The columns of an experiment's numbers: the seven counts (0 to 6), then the measures. The
// column of a name, or none.
inline constexpr int countcolumns = 7;
inline constexpr int columncount = countcolumns + model::measurecount;
inline constexpr std::array<const char*, columncount> columnnames = [] {
  std::array<const char*, columncount> names{};
  for (int k = 0; k < countcolumns; ++k) names[k] = countnames[k];
  for (int k = 0; k < model::measurecount; ++k) names[countcolumns + k] = measurenames[k];
  return names;
}();
std::optional<int> columnof(std::string_view name);
const char* columnname(int column);

// The measures in words, in the user's language, for the table; then the counts' and the
// measures' together, as columnnames has them.
std::vector<std::string> measurewords();
std::vector<std::string> columnwords();

// Over the runs that have a value (a time needs a part that left): mean, standard deviation
// and half-width at `confidence`, NaN where the runs are too few; and how many runs.
struct Figure {
  double mean, deviation, halfwidth;
  int runs;
};
Figure figureof(std::span<const double> values, double confidence);
// The half-width of n values over their deviation (halfwidthfactor), kept for the run counts
// asked before, as the same few come again and again; NaN below two.
double intervalfactor(int n, double confidence);

struct MeasureFigures {
  std::array<Figure, model::measurecount> figures;
};
MeasureFigures measurefiguresof(std::span<const model::RunTallies> runs, double confidence);

// The measures' values of many experiments (their means): over them, for each measure, the
// mean, the deviation and the half-width of the mean, least, quartiles and greatest, over the
// experiments that have it.
class MeasureSummary {
 public:
  MeasureSummary() = default;
  // Room for `experiments` taken at once, as Summary takes it: std::bad_alloc here when it
  // cannot be had.
  explicit MeasureSummary(std::uint64_t experiments);
  void add(const MeasureFigures& m);
  std::size_t size() const { return added_; }
  struct Figures {
    std::array<double, model::measurecount> mean, deviation, halfwidth, least, lower, median,
        upper, greatest;
    std::array<int, model::measurecount> experiments;
  };
  Figures figures(double confidence) const;

 private:
  std::size_t added_ = 0;
  std::array<std::vector<double>, model::measurecount> values_;
};

}  // namespace report
