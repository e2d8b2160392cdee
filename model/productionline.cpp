#include "model/productionline.h"

#include <algorithm>

#include "model/random.h"

namespace model {

thread_local ModelState modelstate;
thread_local Averages averages;

bool withinlimits(const Parameters& p) {
  auto drawn = [](float mean, float half) {
    return half >= 0.0f && static_cast<double>(mean) - half >= shortest &&
           static_cast<double>(mean) + half <= longest;
  };
  return drawn(p.arrivalmean, p.arrivalhalf) && drawn(p.machine3mean, p.machine3half) &&
         drawn(p.machine4mean, p.machine4half) && p.worktime1 >= shortest &&
         p.worktime2 >= shortest && p.minutes >= 1 && p.runs >= 1;
}

namespace {

// A drawn time: the variate on [-half, half] plus its mean, formed in double and truncated
// toward zero.
template <class DrawFn>
inline std::int16_t drawntime(DrawFn& draw, float mean, float half) {
  return static_cast<std::int16_t>(static_cast<double>(draw(-half, half)) +
                                   static_cast<double>(mean));
}

// One model minute of s; modelminute on the program's state, and the minutes that the fast
// path below does not jump over.
template <class DrawFn>
inline void stepminute(ModelState& s, const Parameters& p, DrawFn& draw) {
  s.tnow += 1;
  s.sincearrival += 1;

  // Work: the loads as they stood at the end of the previous minute.
  if (s.load1 != 0) s.worked1 += 1;
  if (s.load2 != 0) s.worked2 += 1;
  if (s.load3 != 0) s.worked3 += 1;
  if (s.load4 != 0) s.worked4 += 1;

  if (s.interarrival == 0) s.interarrival = drawntime(draw, p.arrivalmean, p.arrivalhalf);

  if (s.sincearrival > s.interarrival) {
    s.sincearrival = 0;
    s.router += 1;
    if (s.router == 1) s.load1 += 1;
    if (s.router == 2) s.load2 += 1;
    if (s.router == 3) {
      s.router = 0;
      s.load2 += 1;
    }
  }

  // Machines 1 and 2 work only while they hold parts, so no load test is needed here.
  if (s.worked1 >= p.worktime1) {
    s.worked1 = 0;
    s.load1 -= 1;
    s.load3 += 1;
    s.service3 = drawntime(draw, p.machine3mean, p.machine3half);
  }
  if (s.worked2 >= p.worktime2) {
    s.worked2 = 0;
    s.load2 -= 1;
    s.load4 += 1;
    s.service4 = drawntime(draw, p.machine4mean, p.machine4half);
  }

  // The part in work is held against the latest work time drawn.
  if (s.load3 > 0 && s.worked3 >= s.service3) {
    s.worked3 = 0;
    s.load3 -= 1;
    s.done3 += 1;
  }
  if (s.load4 > 0 && s.worked4 >= s.service4) {
    s.worked4 = 0;
    s.load4 -= 1;
    s.done4 += 1;
  }

  s.assembled = std::min<std::int16_t>(s.done3, s.done4 / 2);
}

}  // namespace

void modelminute(const Parameters& p, Draw draw) {
  stepminute(modelstate, p, draw);
}

void modelminute(Draw draw) {
  modelminute(defaults, draw);
}

// The fast path jumps from one minute in which something can happen to the next. It gives
// the minute-by-minute run's states and draws because:
//  1. Between two such minutes no load changes and nothing moves but tnow, sincearrival and
//     each busy machine's worked counter, one a minute; each is held as the minute it stands
//     for (the next arrival, a finish, the minute a counter was 0), and the least of them is
//     the next minute to do. (AdvanceTo.LandsOnAnyMinuteWithTheStateAndDrawsOfTheMinuteByMinuteRun)
//  2. A state that no whole minute leaves (the interval not drawn, an arrival or finish
//     overdue, an idle machine's counter not 0) goes on a minute at a time until it is one.
//     (AdvanceTo.GoesOnFromAnyStateAsTheMinutesDo)
//  3. Machines 3 and 4 are seen by nothing but their own counters: while no part comes, a
//     busy one finishes a part every work time, so their finishes are counted when the next
//     part comes, before it changes the work time, and at the end; a work time of 0 or 1
//     finishes at once. (AdvanceTo.GoesOnFromAnyStateAsTheMinutesDo, with its wide draws)
//  4. The draws come in the minute-by-minute order: in one minute, machine 1's before
//     machine 2's, each seeing tnow at its minute. (ModelRun.EveryRunOfAnExperimentIsTheMinuteByMinuteRun,
//     ExperimentSweep.EverySeedsFirstExperimentIsTheMinuteByMinuteOne)
//  5. Any parameter set within withinlimits draws the interval once, at one minute or more,
//     and keeps every minute it holds inside int. (Parameters.FastRunsAreTheMinuteByMinuteRuns,
//     Parameters.RandomSetsWithinTheLimitsGiveTheMinuteByMinuteRuns)
namespace {

constexpr int never = 1 << 20;

// Between minutes, as a whole minute leaves a run: the interval drawn, no arrival or finish
// overdue, an idle machine's counter at 0.
bool settled(const ModelState& s, const Parameters& p) {
  auto machine = [](int load, int worked, int worktime) {
    return load > 0 ? worked >= 0 && worked < worktime : load == 0 && worked == 0;
  };
  return s.interarrival > 0 && s.sincearrival >= 0 && s.sincearrival <= s.interarrival &&
         s.router >= 0 && s.router <= 2 && machine(s.load1, s.worked1, p.worktime1) &&
         machine(s.load2, s.worked2, p.worktime2) && machine(s.load3, s.worked3, s.service3) &&
         machine(s.load4, s.worked4, s.service4) &&
         s.assembled == std::min<std::int16_t>(s.done3, s.done4 / 2);
}

// Machine 3 or 4 as the fast path holds it: its finishes are counted when a part comes and at
// the end.
struct Stage {
  int load, done;
  int start;    // the minute its counter was 0
  int finish;   // the minute it finishes the part in work, or never
  int service;  // its work time

  // The finishes of the minutes before `minute`, one every work time while parts wait.
  void finishbefore(int minute) {
    while (finish < minute) {
      load -= 1;
      done += 1;
      start = finish;  // the next part's first minute of work is the next one
      finish = load > 0 ? finish + std::max(service, 1) : never;
    }
  }

  // A part comes in this minute with a new work time, against which the part in work is held:
  // it may be done in this very minute.
  void take(int minute, int worktime) {
    finishbefore(minute);
    if (load == 0) start = minute;
    load += 1;
    service = worktime;
    finish = std::max(start + service, minute);
  }
};

template <class DrawFn>
inline void jumpto(ModelState& s, const Parameters& p, std::int16_t until, DrawFn& draw) {
  while (s.tnow < until && !settled(s, p)) stepminute(s, p, draw);
  if (s.tnow >= until) return;

  const int worktime1 = p.worktime1, worktime2 = p.worktime2;
  const int interval = s.interarrival + 1;
  int now = s.tnow;
  int arrival = now + interval - s.sincearrival;  // the minute of the next arrival
  int router = s.router;
  int load1 = s.load1, load2 = s.load2;
  // Machines 1 and 2: the minute of the next finish.
  int finish1 = load1 > 0 ? now + worktime1 - s.worked1 : never;
  int finish2 = load2 > 0 ? now + worktime2 - s.worked2 : never;
  Stage m3{s.load3, s.done3, now - s.worked3, s.load3 > 0 ? now - s.worked3 + s.service3 : never,
           s.service3};
  Stage m4{s.load4, s.done4, now - s.worked4, s.load4 > 0 ? now - s.worked4 + s.service4 : never,
           s.service4};

  for (;;) {
    now = std::min(std::min(arrival, static_cast<int>(until)), std::min(finish1, finish2));
    if (arrival == now) {
      arrival += interval;
      router += 1;
      const bool to1 = router == 1;
      if (router == 3) router = 0;
      // A part that reaches an idle machine is worked on from the next minute.
      if (to1 && load1 == 0) finish1 = now + worktime1;
      if (!to1 && load2 == 0) finish2 = now + worktime2;
      load1 += to1;
      load2 += !to1;
    }
    if (finish1 == now) {
      load1 -= 1;
      finish1 = load1 > 0 ? now + worktime1 : never;
      s.tnow = static_cast<std::int16_t>(now);  // what a draw may look at
      m3.take(now, drawntime(draw, p.machine3mean, p.machine3half));
    }
    if (finish2 == now) {
      load2 -= 1;
      finish2 = load2 > 0 ? now + worktime2 : never;
      s.tnow = static_cast<std::int16_t>(now);
      m4.take(now, drawntime(draw, p.machine4mean, p.machine4half));
    }
    if (now == until) break;
  }
  m3.finishbefore(now + 1);
  m4.finishbefore(now + 1);

  auto counter = [](int value) { return static_cast<std::int16_t>(value); };
  s.tnow = counter(now);
  s.sincearrival = counter(now - (arrival - interval));
  s.worked1 = counter(load1 > 0 ? worktime1 - (finish1 - now) : 0);
  s.worked2 = counter(load2 > 0 ? worktime2 - (finish2 - now) : 0);
  s.worked3 = counter(m3.load > 0 ? now - m3.start : 0);
  s.worked4 = counter(m4.load > 0 ? now - m4.start : 0);
  s.service3 = counter(m3.service);
  s.service4 = counter(m4.service);
  s.router = counter(router);
  s.load1 = counter(load1);
  s.load2 = counter(load2);
  s.load3 = counter(m3.load);
  s.load4 = counter(m4.load);
  s.done3 = counter(m3.done);
  s.done4 = counter(m4.done);
  s.assembled = counter(std::min(m3.done, m4.done / 2));
}

// The model's own draw, which the compiler can put in line.
struct MeanOf4 {
  float operator()(float a, float b) const { return meanof4(a, b); }
};

// One jumping run into modelstate. A state of its own, which the draws cannot see, stays in
// registers between them.
template <class DrawFn>
inline void jumpingrun(const Parameters& p, DrawFn& draw) {
  ModelState s{};
  jumpto(s, p, p.minutes, draw);
  modelstate = s;
}

}  // namespace

void advanceto(const Parameters& p, std::int16_t until, Draw draw) {
  jumpto(modelstate, p, until, draw);
}

void advanceto(std::int16_t until, Draw draw) {
  advanceto(defaults, until, draw);
}

void modelrun(const Parameters& p, Draw draw) {
  if (draw == meanof4) {
    MeanOf4 own;
    jumpingrun(p, own);
  } else {
    jumpingrun(p, draw);
  }
}

void modelrun() {
  modelrun(defaults);
}

void modelrunminutebyminute(const Parameters& p, Draw draw) {
  modelstate = ModelState{};
  while (modelstate.tnow < p.minutes) modelminute(p, draw);
}

void modelrunminutebyminute() {
  modelrunminutebyminute(defaults, meanof4);
}

namespace {

// p.runs runs, each by run(), averaged into averages; each run's ending into records.
template <class Run>
void averageruns(const Parameters& p, std::span<RunRecord> records, Run run) {
  Averages a{};
  const std::size_t kept = std::min<std::size_t>(records.size(), static_cast<std::size_t>(p.runs));
  for (int i = 0; i < p.runs; ++i) {
    run();
    const ModelState& s = modelstate;
    a.avgload1 = a.avgload1 + static_cast<float>(s.load1);
    a.avgload2 = a.avgload2 + static_cast<float>(s.load2);
    a.avgload3 = a.avgload3 + static_cast<float>(s.load3);
    a.avgload4 = a.avgload4 + static_cast<float>(s.load4);
    a.avgassembled = a.avgassembled + static_cast<float>(s.assembled);
    a.avgdone3 = a.avgdone3 + static_cast<float>(s.done3);
    a.avgdone4 = a.avgdone4 + static_cast<float>(s.done4);
    if (static_cast<std::size_t>(i) < kept)
      records[i] = {s.interarrival,
                    {s.load1, s.load2, s.load3, s.load4, s.assembled, s.done3, s.done4}};
  }
  const double n = p.runs;
  a.avgload1 = static_cast<float>(static_cast<double>(a.avgload1) / n);
  a.avgload2 = static_cast<float>(static_cast<double>(a.avgload2) / n);
  a.avgload3 = static_cast<float>(static_cast<double>(a.avgload3) / n);
  a.avgload4 = static_cast<float>(static_cast<double>(a.avgload4) / n);
  a.avgassembled = static_cast<float>(static_cast<double>(a.avgassembled) / n);
  a.avgdone3 = static_cast<float>(static_cast<double>(a.avgdone3) / n);
  a.avgdone4 = static_cast<float>(static_cast<double>(a.avgdone4) / n);
  averages = a;
}

}  // namespace

void runexperiment(const Parameters& p, Draw draw, std::span<RunRecord> records) {
  if (draw == meanof4) {
    MeanOf4 own;
    averageruns(p, records, [&] { jumpingrun(p, own); });
  } else {
    averageruns(p, records, [&] { jumpingrun(p, draw); });
  }
}

void runexperiment() {
  runexperiment(defaults);
}

void runexperimentminutebyminute(const Parameters& p, Draw draw, std::span<RunRecord> records) {
  averageruns(p, records, [&] { modelrunminutebyminute(p, draw); });
}

void runexperimentminutebyminute() {
  runexperimentminutebyminute(defaults);
}

}  // namespace model
