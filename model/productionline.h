// The production line, advanced a minute at a time; one run; an experiment of many runs.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "model/random.h"

namespace model {

inline constexpr std::int16_t nruns = 100;    // runs per experiment
inline constexpr std::int16_t simtime = 6000;  // model minutes per run (100 hours)

// The line's figures: the window program's by default. A drawn time is the mean of four
// uniforms on [-half, half] plus its mean, truncated toward zero.
struct Parameters {
  float arrivalmean = 20.0f, arrivalhalf = 5.0f;  // the arrival interval parameter
  std::int16_t worktime1 = 60;                    // machine 1, minutes per part
  std::int16_t worktime2 = 30;                    // machine 2
  float machine3mean = 60.0f, machine3half = 2.0f;
  float machine4mean = 60.0f, machine4half = 8.0f;
  std::int16_t minutes = simtime;  // length of a run
  std::int16_t runs = nruns;       // runs per experiment
};
inline constexpr Parameters defaults{};

// What keeps every counter of a run inside 16 bits and every time drawn at one minute or
// more: each mean minus its half at least `shortest`, plus its half at most `longest` (the
// minutes since an arrival reach the interval parameter plus one).
inline constexpr int shortest = 1;
inline constexpr int longest = 32766;
inline constexpr int mostminutes = 32767;
inline constexpr int mostruns = 32767;
bool withinlimits(const Parameters& p);

// The state of one run. The field order is part of the model's description; keep it.
struct ModelState {
  std::int16_t tnow;          // current minute, 1 during the first minute
  std::int16_t sincearrival;  // minutes since the last arrival
  std::int16_t worked1;       // minutes machine 1 has worked on its current part
  std::int16_t worked2;
  std::int16_t worked3;
  std::int16_t worked4;
  std::int16_t interarrival;  // arrival interval parameter, 0 until drawn
  std::int16_t service3;      // latest work time drawn for machine 3
  std::int16_t service4;      // latest work time drawn for machine 4
  std::int16_t router;        // arrivals so far, modulo 3
  std::int16_t load1;         // parts at machine 1, in work and waiting
  std::int16_t load2;
  std::int16_t load3;
  std::int16_t load4;
  std::int16_t done3;  // parts finished by machine 3
  std::int16_t done4;  // parts finished by machine 4
  std::int16_t assembled;  // min(done3, done4 / 2)
};

// The result of an experiment: running sums while it runs, then the means.
struct Averages {
  float avgload1;
  float avgload2;
  float avgload3;
  float avgload4;
  float avgassembled;
  float avgdone3;
  float avgdone4;
};

// How one run of an experiment ended: its arrival interval parameter and the seven counts,
// in the order of Averages.
struct RunRecord {
  std::int16_t interarrival;
  std::array<std::int16_t, 7> counts;
  bool operator==(const RunRecord&) const = default;
};

// How a run ended.
inline RunRecord recordof(const ModelState& s) {
  return {s.interarrival, {s.load1, s.load2, s.load3, s.load4, s.assembled, s.done3, s.done4}};
}

// The running sums of an experiment and its means, as runexperiment forms them: each count
// added to a single-precision sum in turn, each sum divided in double and stored as single.
// For callers that run an experiment's runs one at a time.
struct AverageSums {
  std::array<float, 7> sums{};
  void add(const RunRecord& r) {
    for (std::size_t k = 0; k < 7; ++k) sums[k] = sums[k] + static_cast<float>(r.counts[k]);
  }
  Averages means(int runs) const {
    const double n = runs;
    auto mean = [n](float sum) { return static_cast<float>(static_cast<double>(sum) / n); };
    return {mean(sums[0]), mean(sums[1]), mean(sums[2]), mean(sums[3]),
            mean(sums[4]), mean(sums[5]), mean(sums[6])};
  }
};

// One of each per thread: the window program has one; the batch program's threads run their
// experiments side by side, each on its own sequence (see random.h).
extern thread_local ModelState modelstate;
extern thread_local Averages averages;

// Gives the mean of four uniforms on [a, b]: meanof4 in the model itself, another where a
// test or a benchmark needs other draws.
using Draw = float (*)(float a, float b);

// One model minute.
void modelminute(Draw draw);
void modelminute(const Parameters& p, Draw draw);

// Advances the run to minute `until`, exactly as modelminute(draw) called until tnow reaches it
// would: the same draws in the same order and minutes, the same state. Only the minutes in
// which something can happen are done; the minutes between are jumped over. While it runs, a
// draw sees tnow at the minute of the draw; the other fields are brought up to date at the end.
void advanceto(std::int16_t until, Draw draw);
void advanceto(const Parameters& p, std::int16_t until, Draw draw);

// One run of p.minutes from a cleared state, through advanceto.
void modelrun();
void modelrun(const Parameters& p, Draw draw = meanof4);
// The same run a minute at a time: the reference the jumps are held against.
void modelrunminutebyminute();
void modelrunminutebyminute(const Parameters& p, Draw draw = meanof4);

// p.runs runs; leaves the seven means in averages. When `records` is not empty, run i's
// ending goes to records[i] for each i below both its size and p.runs.
void runexperiment();
void runexperiment(const Parameters& p, Draw draw = meanof4, std::span<RunRecord> records = {});
// The same experiment of minute-by-minute runs.
void runexperimentminutebyminute();
void runexperimentminutebyminute(const Parameters& p, Draw draw = meanof4,
                                 std::span<RunRecord> records = {});

}  // namespace model
