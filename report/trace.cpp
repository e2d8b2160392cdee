#include "report/trace.h"

#include <algorithm>

#include "report/statistics.h"

namespace report {

namespace {

// The numbers of one machine at one minute across the runs, ranked by counting where they lie
// close together, as they mostly do: sorting every minute's would cost more than the runs.
class Ranks {
 public:
  void rank(std::vector<int>& numbers) {
    least_ = *std::min_element(numbers.begin(), numbers.end());
    const int most = *std::max_element(numbers.begin(), numbers.end());
    counted_ = static_cast<std::size_t>(most - least_) <= 4 * numbers.size() + 64;
    if (!counted_) {
      std::sort(numbers.begin(), numbers.end());
      sorted_ = &numbers;
      return;
    }
    counts_.assign(static_cast<std::size_t>(most - least_) + 1, 0);
    for (int n : numbers) counts_[static_cast<std::size_t>(n - least_)] += 1;
  }
  // The k-th smallest, from 0.
  double at(std::size_t k) const {
    if (!counted_) return (*sorted_)[k];
    std::size_t seen = 0;
    for (std::size_t v = 0;; ++v) {
      seen += counts_[v];
      if (seen > k) return least_ + static_cast<double>(v);
    }
  }

 private:
  int least_ = 0;
  bool counted_ = true;
  std::vector<std::size_t> counts_;
  const std::vector<int>* sorted_ = nullptr;
};

// The quantile m / 20 of n whole numbers given by rank, as quantileofranks interpolates it,
// in whole numbers until the one division: h = m (n - 1) / 20 is a twentieth.
template <class At>
double twentieth(std::size_t n, int m, At at) {
  const std::size_t h = static_cast<std::size_t>(m) * (n - 1);
  const std::size_t below = h / 20, part = h % 20;
  const double lower = at(below);
  if (part == 0) return lower;
  return (20 * lower + static_cast<double>(part) * (at(below + 1) - lower)) / 20;
}

}  // namespace

std::vector<TraceRow> tracerowsof(const model::Trace& trace, int step, int run) {
  std::vector<TraceRow> rows(static_cast<std::size_t>(trace.rows()));
  if (trace.runs() == 0) return rows;
  std::vector<int> numbers(static_cast<std::size_t>(trace.runs()));
  Ranks ranks;
  const auto runs = static_cast<std::size_t>(trace.runs());
  auto at = [&](std::size_t k) { return ranks.at(k); };
  for (int r = 0; r < trace.rows(); ++r) {
    TraceRow& row = rows[static_cast<std::size_t>(r)];
    row.minute = (r + 1) * step;
    for (int i = 0; i < 4; ++i) {
      double sum = 0;
      for (std::size_t k = 0; k < runs; ++k) {
        numbers[k] = trace.at(static_cast<int>(k), r, i);
        sum += numbers[k];
      }
      row.mean[i] = sum / static_cast<double>(runs);
      ranks.rank(numbers);
      row.low[i] = twentieth(runs, 1, at);
      row.high[i] = twentieth(runs, 19, at);
      row.run[i] = run > 0 && run <= trace.runs() ? trace.at(run - 1, r, i) : 0;
    }
  }
  return rows;
}

}  // namespace report
