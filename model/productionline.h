// The production line, advanced a minute at a time; one run; an experiment of many runs.
#pragma once

#include <cstdint>

namespace model {

inline constexpr std::int16_t nruns = 100;    // runs per experiment
inline constexpr std::int16_t simtime = 6000;  // model minutes per run (100 hours)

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

extern ModelState modelstate;
extern Averages averages;

// One model minute. `draw` gives the mean of four uniforms on [a, b]: meanof4 in the
// model itself, a scripted value where a test needs fixed work times.
void modelminute(float (*draw)(float a, float b));

// Advances the run to minute `until`, exactly as modelminute(draw) called until tnow reaches it
// would: the same draws in the same order and minutes, the same state. Only the minutes in
// which something can happen are done; the minutes between are jumped over. While it runs, a
// draw sees tnow at the minute of the draw; the other fields are brought up to date at the end.
void advanceto(std::int16_t until, float (*draw)(float a, float b));

// One run of simtime minutes from a cleared state, through advanceto.
void modelrun();
// The same run a minute at a time: the reference the jumps are held against.
void modelrunminutebyminute();

// nruns runs; leaves the seven means in averages.
void runexperiment();
// The same experiment of minute-by-minute runs.
void runexperimentminutebyminute();

}  // namespace model
