#include "report/trace.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "report/statistics.h"

namespace report {

namespace {

// The four ranks two twentieths interpolate between, from 0: h = m (n - 1) / 20 lies between
// ranks floor(h) and floor(h) + 1, and its part beyond floor(h) is a number of twentieths.
struct Twentieth {
  std::size_t below, part;
  Twentieth(std::size_t n, std::size_t m) : below(m * (n - 1) / 20), part(m * (n - 1) % 20) {}
  // As quantileofranks interpolates, in whole numbers until the one division.
  double of(double lower, double upper) const {
    return part == 0 ? lower : (20 * lower + static_cast<double>(part) * (upper - lower)) / 20;
  }
};

// The numbers of one machine at one minute across the runs, ranked by counting where they lie
// close together, as they mostly do (sorting each minute's would cost more than the runs):
// the values at the ranks asked for, which `order` gives in increasing order.
template <std::size_t N>
std::array<double, N> ranked(std::vector<int>& numbers, int least, int most,
                             const std::array<std::size_t, N>& ranks,
                             const std::array<std::size_t, N>& order,
                             std::vector<std::uint32_t>& counts) {
  std::array<double, N> values{};
  if (static_cast<std::size_t>(most - least) > 4 * numbers.size() + 64) {
    std::sort(numbers.begin(), numbers.end());
    for (std::size_t j = 0; j < N; ++j) values[j] = numbers[std::min(ranks[j], numbers.size() - 1)];
    return values;
  }
  const auto range = static_cast<std::size_t>(most - least) + 1;
  std::fill_n(counts.begin(), range, 0u);
  for (int n : numbers) counts[static_cast<std::size_t>(n - least)] += 1;
  // One walk up the counts.
  std::size_t seen = 0, j = 0;
  for (std::size_t v = 0; v < range && j < N; ++v) {
    seen += counts[v];
    while (j < N && ranks[order[j]] < seen) values[order[j++]] = least + static_cast<double>(v);
  }
  for (; j < N; ++j) values[order[j]] = most;  // ranks past the last: the greatest
  return values;
}

}  // namespace

std::vector<TraceRow> tracerowsof(const model::Trace& trace, int step, int run) {
  std::vector<TraceRow> rows(static_cast<std::size_t>(trace.rows()));
  if (trace.runs() == 0) return rows;
  const auto runs = static_cast<std::size_t>(trace.runs());
  const Twentieth low(runs, 1), high(runs, 19);
  const std::array<std::size_t, 4> ranks = {low.below, low.below + 1, high.below, high.below + 1};
  std::array<std::size_t, 4> order = {0, 1, 2, 3};
  std::sort(order.begin(), order.end(),
            [&](std::size_t x, std::size_t y) { return ranks[x] < ranks[y]; });
  std::array<std::vector<int>, 4> numbers;
  for (std::vector<int>& n : numbers) n.resize(runs);
  std::vector<std::uint32_t> counts(4 * runs + 65);  // as many as ranked counts in
  // A run's rows lie one after another: the same row of the next run is a run's rows on.
  const std::size_t stride = static_cast<std::size_t>(trace.rows()) * 4;
  for (int r = 0; r < trace.rows(); ++r) {
    TraceRow& row = rows[static_cast<std::size_t>(r)];
    row.minute = (r + 1) * step;
    std::array<int, 4> least, most;
    std::array<std::int64_t, 4> sum{};
    least.fill(1 << 30);
    most.fill(-(1 << 30));
    const std::int16_t* counted = trace.row(0, r);
    auto take = [&](int i, std::size_t k, int n) {
      numbers[i][k] = n;
      sum[i] += n;
      least[i] = std::min(least[i], n);
      most[i] = std::max(most[i], n);
    };
    for (std::size_t k = 0; k < runs; ++k, counted += stride) {
      // The four machines spelt out: a loop over them here cost more than the rest.
      take(0, k, counted[0]);
      take(1, k, counted[1]);
      take(2, k, counted[2]);
      take(3, k, counted[3]);
    }
    for (int i = 0; i < 4; ++i) {
      row.mean[i] = static_cast<double>(sum[i]) / static_cast<double>(runs);
      const auto v = ranked(numbers[i], least[i], most[i], ranks, order, counts);
      row.low[i] = low.of(v[0], v[1]);
      row.high[i] = high.of(v[2], v[3]);
      row.run[i] = run > 0 && run <= trace.runs() ? trace.at(run - 1, r, i) : 0;
    }
  }
  return rows;
}

}  // namespace report
