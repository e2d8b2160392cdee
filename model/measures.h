// What a run shows besides its end: the time-average number of parts at each machine and in
// the assembly's buffers, how busy each machine is, how long parts stay at it, how fast its
// number grows, and the products an hour, over the minutes after a warm-up; and the number at
// each machine every so many minutes (the trace). Measured in the jumping runs, with the same
// bits as the same runs a minute at a time.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "model/productionline.h"
#include "model/random.h"

namespace model {

// Which minutes the measures look at: t = warmup + 1 ... minutes (warmup below the run's
// minutes). And every tracestep-th minute, the number at each machine (0: no trace).
struct Measuring {
  std::int16_t warmup = 0;
  std::int16_t tracestep = 0;
};

// The whole numbers the measures come from. In the model's minute: the number at a machine in
// minute t is its count after minute t's step; a machine works in minute t when that step
// advances its work counter; a part joins a machine in the minute whose step adds it to the
// count and leaves in the minute whose step takes it away, first in first out.
struct RunTallies {
  std::int16_t minutes = 0, warmup = 0;
  // Over the measured minutes: the number at machines 1 to 4 and in the assembly's buffers
  // (parts finished by machine 3, and by 4, not yet assembled), summed; the same at each
  // machine times t; the minutes each machine works.
  std::array<std::int64_t, 6> partminutes{};
  std::array<std::int64_t, 4> timedpartminutes{};
  std::array<std::int32_t, 4> busyminutes{};
  // The parts that left each machine after minute warmup, and their minutes there.
  std::array<std::int32_t, 4> left{};
  std::array<std::int64_t, 4> stayminutes{};
  // The parts still at each machine at the end, and their minutes there so far (from the
  // minute each joined to the last, both counted).
  std::array<std::int32_t, 4> still{};
  std::array<std::int64_t, 4> stillminutes{};
  std::int32_t products = 0;  // assembled after minute warmup
  bool operator==(const RunTallies&) const = default;
};

// The measures of a run, in this order (report/ names them). NaN where a run has none: the
// time at a machine that no part left, the growth over a single minute.
enum Measure : int {
  meanqueue1,
  meanqueue2,
  meanqueue3,
  meanqueue4,  // time-average number at each machine
  meanbuffer3,
  meanbuffer4,  // and in each buffer of the assembly
  utilisation1,
  utilisation2,
  utilisation3,
  utilisation4,  // share of the minutes working
  time1,
  time2,
  time3,
  time4,  // mean minutes at the machine of the parts that left it
  left1,
  left2,
  left3,
  left4,  // how many left it
  growth1,
  growth2,
  growth3,
  growth4,     // least-squares slope of its number, parts an hour
  throughput,  // products assembled an hour
  measurecount
};
using MeasureValues = std::array<double, measurecount>;
MeasureValues measuresof(const RunTallies& t);

// The number at machines 1 to 4 every tracestep-th minute of each run of an experiment: rows
// at minutes tracestep, 2 tracestep, ... up to the run's minutes.
class Trace {
 public:
  void reset(int runs, int rows) {
    runs_ = runs;
    rows_ = rows;
    counts_.assign(static_cast<std::size_t>(runs) * static_cast<std::size_t>(rows) * 4, 0);
  }
  // Only the first `runs` count from now on, the memory kept.
  void keep(int runs) { runs_ = std::min(runs, runs_); }
  int runs() const { return runs_; }
  int rows() const { return rows_; }
  // A run's rows, four counts a row.
  std::span<std::int16_t> run(int i) {
    return std::span<std::int16_t>(counts_).subspan(static_cast<std::size_t>(i) * rows_ * 4,
                                                    static_cast<std::size_t>(rows_) * 4);
  }
  std::int16_t at(int run, int row, int machine) const { return this->row(run, row)[machine]; }
  // The four counts of a run's row.
  const std::int16_t* row(int run, int row) const {
    return counts_.data() + (static_cast<std::size_t>(run) * rows_ + row) * 4;
  }

 private:
  int runs_ = 0, rows_ = 0;
  std::vector<std::int16_t> counts_;
};

int tracerows(const Parameters& p, const Measuring& m);

// One run from a cleared state, as modelrun (modelstate holds its end, the draws are the
// same), measured: its tallies, and its trace rows into `trace` (tracerows × 4 counts, or
// empty without a trace).
void measuredrun(const Parameters& p, const Measuring& m, RunTallies& tallies,
                 std::span<std::int16_t> trace, Draw draw = meanof4);
// The same run a minute at a time, each part followed through first-in-first-out queues of
// the minutes they joined, the events read off the model's own minute: the reference.
void measuredrunminutebyminute(const Parameters& p, const Measuring& m, RunTallies& tallies,
                               std::span<std::int16_t> trace, Draw draw = meanof4);

// p.runs measured runs, as runexperiment with records: averages, records[i] and tallies[i]
// for run i (both at least p.runs long), and the trace when m has one (reset here).
void runmeasuredexperiment(const Parameters& p, const Measuring& m, std::span<RunRecord> records,
                           std::span<RunTallies> tallies, Trace* trace, Draw draw = meanof4);

}  // namespace model
