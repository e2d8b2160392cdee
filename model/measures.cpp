#include "model/measures.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>

#include "model/jumping.h"

namespace model {

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

}  // namespace

MeasureValues measuresof(const RunTallies& t) {
  MeasureValues v{};
  const std::int64_t n = t.minutes - t.warmup;  // minutes measured
  const double minutes = n > 0 ? static_cast<double>(n) : nan;
  for (int i = 0; i < 6; ++i) v[meanqueue1 + i] = static_cast<double>(t.partminutes[i]) / minutes;
  for (int i = 0; i < 4; ++i) {
    v[utilisation1 + i] = static_cast<double>(t.busyminutes[i]) / minutes;
    v[time1 + i] = t.left[i] > 0
                       ? static_cast<double>(t.stayminutes[i]) / static_cast<double>(t.left[i])
                       : nan;
    v[left1 + i] = t.left[i];
    // The slope of the least-squares line through (t, number) over the measured minutes:
    // sum (t - mean t) number / sum (t - mean t)^2, the sums in whole numbers (doubled).
    const std::int64_t across =
        2 * t.timedpartminutes[i] -
        (t.warmup + 1 + static_cast<std::int64_t>(t.minutes)) * t.partminutes[i];
    const std::int64_t spread = n * (n * n - 1);  // 12 sum (t - mean t)^2
    v[growth1 + i] =
        spread > 0 ? 360.0 * static_cast<double>(across) / static_cast<double>(spread) : nan;
  }
  v[throughput] = 60.0 * static_cast<double>(t.products) / minutes;
  return v;
}

int tracerows(const Parameters& p, const Measuring& m) {
  return m.tracestep > 0 ? p.minutes / m.tracestep : 0;
}

namespace {

// Told of every part that joins or leaves a machine, it only writes the minutes down: the
// jumps stay as they are, and the sums are taken over the lists at the end.
class Meter {
 public:
  void start(const Parameters& p) {
    // The jumps start once the interval is drawn, a minute at least: a part comes every two
    // minutes at most, and none joins a machine twice.
    const std::size_t most = static_cast<std::size_t>(p.minutes) / 2 + 2;
    for (int i = 0; i < 4; ++i) {
      if (joins_[i].size() < most) joins_[i].resize(most);
      if (leaves_[i].size() < most) leaves_[i].resize(most);
      joined_[i] = left_[i] = 0;
    }
  }
  void join(int machine, int minute) { joins_[machine][joined_[machine]++] = minute; }
  void leave(int machine, int minute) { leaves_[machine][left_[machine]++] = minute; }

  void end(const Parameters& p, const Measuring& m, RunTallies& t, std::span<std::int16_t> trace);

 private:
  std::vector<int> joins_[4], leaves_[4];  // each machine's, in order of their minutes
  std::size_t joined_[4] = {}, left_[4] = {};
  std::vector<int> changes_;  // the trace's changes by row, kept for its memory
};

// The tallies from the lists. With T the run's minutes and N the warm-up, a part that joins
// in minute j adds one to the number at its machine in minutes j to T, and its leaving in
// minute l takes one away from l to T: over the measured minutes N + 1 to T, with
// a = max(j, N + 1), that is T + 1 - a part-minutes, whose minutes t add up to
// (a + T)(T + 1 - a) / 2 = (T (T + 1) + a - a^2) / 2.
void Meter::end(const Parameters& p, const Measuring& m, RunTallies& t,
                std::span<std::int16_t> trace) {
  const std::int64_t last = p.minutes, first = m.warmup + 1, after = last + 1;
  t = RunTallies{};
  t.minutes = p.minutes;
  t.warmup = m.warmup;
  for (int i = 0; i < 4; ++i) {
    const int* const joins = joins_[i].data();
    const int* const leaves = leaves_[i].data();
    const std::size_t joined = joined_[i], left = left_[i];
    // The lists are in order: the parts that left before the measured minutes come first,
    // then those that joined before them. Minutes before the measured ones count as its first.
    const std::size_t leftbefore =
        static_cast<std::size_t>(std::lower_bound(leaves, leaves + left, first) - leaves);
    const std::size_t joinedbefore =
        static_cast<std::size_t>(std::lower_bound(joins, joins + joined, first) - joins);
    // Sums of a and a^2 over the joins less those over the leavings.
    std::int64_t sum = static_cast<std::int64_t>(joinedbefore - leftbefore) * first;
    std::int64_t squares = sum * first;
    for (std::size_t k = joinedbefore; k < joined; ++k) {
      sum += joins[k];
      squares += static_cast<std::int64_t>(joins[k]) * joins[k];
    }
    // First in, first out: the k-th to leave is the k-th that joined. Minute t works when the
    // number after minute t - 1 is not 0: the k-th part is worked on from the minute after it
    // joined or after the part before it left, whichever is later, up to the minute it leaves
    // (the one in work at the end up to the end). Those after the first to leave in the
    // measured minutes are worked on in them only.
    std::int64_t busy = 0;
    auto work = [&](std::size_t k, std::int64_t to) {
      const std::int64_t from = std::max(joins[k], k > 0 ? leaves[k - 1] : 0) + 1;
      busy += std::max<std::int64_t>(std::min(to, last) - std::max(from, first) + 1, 0);
    };
    std::int64_t stay = 0;
    for (std::size_t k = leftbefore; k < left; ++k) {
      sum -= leaves[k];
      squares -= static_cast<std::int64_t>(leaves[k]) * leaves[k];
      stay += leaves[k] - joins[k];
    }
    if (leftbefore < left) work(leftbefore, leaves[leftbefore]);
    for (std::size_t k = leftbefore + 1; k < left; ++k)
      busy += leaves[k] - std::max(joins[k], leaves[k - 1]);
    const std::int64_t gone = static_cast<std::int64_t>(left - leftbefore);
    const std::int64_t present = static_cast<std::int64_t>(joined - left);
    if (present > 0) work(left, last);
    std::int64_t still = present * after;
    for (std::size_t k = left; k < joined; ++k) still -= joins[k];
    t.partminutes[i] = present * after - sum;
    t.timedpartminutes[i] = (present * last * after + sum - squares) / 2;
    t.busyminutes[i] = static_cast<std::int32_t>(busy);
    t.left[i] = static_cast<std::int32_t>(gone);
    t.stayminutes[i] = stay;
    t.still[i] = static_cast<std::int32_t>(present);
    t.stillminutes[i] = still;
    if (!trace.empty()) {
      // The number at each step-th minute: the joins up to it less the leavings. Each counts
      // from the row its minute t falls in, (t - 1) / step, on: by a multiplication, which is
      // exact for numbers below 2^16 (the error of the rounded reciprocal stays below 2^-16,
      // less than 1 / step).
      const std::size_t count = trace.size() / 4;
      const std::uint64_t reciprocal =
          ((std::uint64_t{1} << 32) + m.tracestep - 1) / m.tracestep;
      auto row = [&](int minute) {
        return std::min<std::size_t>((static_cast<std::uint64_t>(minute - 1) * reciprocal) >> 32,
                                     count);
      };
      std::vector<int>& changes = changes_;
      changes.assign(count + 1, 0);
      for (std::size_t k = 0; k < joined; ++k) changes[row(joins[k])] += 1;
      for (std::size_t k = 0; k < left; ++k) changes[row(leaves[k])] -= 1;
      int number = 0;
      for (std::size_t r = 0; r < count; ++r) {
        number += changes[r];
        trace[r * 4 + i] = static_cast<std::int16_t>(number);
      }
    }
  }
  // The k-th product is assembled in the minute its k-th part from machine 3 and its 2k-th
  // from machine 4 have both come; a buffer holds what came and is not yet assembled.
  const int* const from3 = leaves_[2].data();
  const int* const from4 = leaves_[3].data();
  const std::size_t products = std::min(left_[2], left_[3] / 2);
  auto partminutes = [&](const int* minutes, std::size_t count, std::size_t stride) {
    std::int64_t sum = 0;
    for (std::size_t k = 0; k < count; ++k)
      sum += after - std::max<std::int64_t>(minutes[k * stride], first);
    return sum;
  };
  std::int64_t assembled = 0;
  for (std::size_t k = 0; k < products; ++k) {
    const int minute = std::max(from3[k], from4[2 * k + 1]);
    assembled += after - std::max<std::int64_t>(minute, first);
    t.products += minute >= first;
  }
  t.partminutes[4] = partminutes(from3, left_[2], 1) - assembled;
  t.partminutes[5] = partminutes(from4, left_[3], 1) - 2 * assembled;
}

// Each thread keeps its meter, so that the lists of minutes keep their memory from run to run.
thread_local Meter meter;

template <class DrawFn>
void measuredjumps(const Parameters& p, const Measuring& m, RunTallies& tallies,
                   std::span<std::int16_t> trace, DrawFn& draw) {
  Meter& own = meter;
  own.start(p);
  ModelState s{};
  jumping::jumpto(s, p, p.minutes, draw, own);
  own.end(p, m, tallies, trace);
  modelstate = s;
}

}  // namespace

void measuredrun(const Parameters& p, const Measuring& m, RunTallies& tallies,
                 std::span<std::int16_t> trace, Draw draw) {
  if (draw == meanof4) {
    jumping::MeanOf4 own;
    measuredjumps(p, m, tallies, trace, own);
  } else {
    measuredjumps(p, m, tallies, trace, draw);
  }
}

void measuredrunminutebyminute(const Parameters& p, const Measuring& m, RunTallies& tallies,
                               std::span<std::int16_t> trace, Draw draw) {
  RunTallies t;
  t.minutes = p.minutes;
  t.warmup = m.warmup;
  std::deque<int> joined[4];  // each machine's parts: the minutes they joined, oldest first
  ModelState& s = modelstate;
  s = ModelState{};
  while (s.tnow < p.minutes) {
    const ModelState before = s;
    modelminute(p, draw);
    const int minute = s.tnow;
    const bool measured = minute > m.warmup;
    auto join = [&](int machine) { joined[machine].push_back(minute); };
    auto leave = [&](int machine) {
      if (measured) {
        t.stayminutes[machine] += minute - joined[machine].front();
        t.left[machine] += 1;
      }
      joined[machine].pop_front();
    };
    // What the minute's step did, in its order: an arrival (sincearrival starts again from 0),
    // machines 1 and 2 passing a part on, machines 3 and 4 finishing one.
    const bool arrived = s.sincearrival == 0;
    const int to1 = arrived && s.router == 1, to2 = arrived && s.router != 1;
    const int from1 = before.load1 + to1 - s.load1, from2 = before.load2 + to2 - s.load2;
    if (to1) join(0);
    if (to2) join(1);
    if (from1) {
      leave(0);
      join(2);
    }
    if (from2) {
      leave(1);
      join(3);
    }
    if (s.done3 != before.done3) leave(2);
    if (s.done4 != before.done4) leave(3);

    const std::int16_t loads[4] = {s.load1, s.load2, s.load3, s.load4};
    const std::int16_t loadsbefore[4] = {before.load1, before.load2, before.load3, before.load4};
    if (measured) {
      for (int i = 0; i < 4; ++i) {
        t.partminutes[i] += loads[i];
        t.timedpartminutes[i] += static_cast<std::int64_t>(minute) * loads[i];
        t.busyminutes[i] += loadsbefore[i] != 0;  // the step's work test
      }
      t.partminutes[4] += s.done3 - s.assembled;
      t.partminutes[5] += s.done4 - 2 * s.assembled;
      t.products += s.assembled - before.assembled;
    }
    if (m.tracestep > 0 && minute % m.tracestep == 0)
      for (int i = 0; i < 4; ++i) trace[(minute / m.tracestep - 1) * 4 + i] = loads[i];
  }
  for (int i = 0; i < 4; ++i) {
    t.still[i] = static_cast<std::int32_t>(joined[i].size());
    for (int j : joined[i]) t.stillminutes[i] += p.minutes + 1 - j;
  }
  tallies = t;
}

void runmeasuredexperiment(const Parameters& p, const Measuring& m, std::span<RunRecord> records,
                           std::span<RunTallies> tallies, Trace* trace, Draw draw) {
  const int rows = tracerows(p, m);
  if (trace) trace->reset(rows > 0 ? p.runs : 0, rows);
  AverageSums sums;
  for (int i = 0; i < p.runs; ++i) {
    measuredrun(p, m, tallies[i], trace && rows > 0 ? trace->run(i) : std::span<std::int16_t>(),
                draw);
    records[i] = recordof(modelstate);
    sums.add(records[i]);
  }
  averages = sums.means(p.runs);
}

}  // namespace model
