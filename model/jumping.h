// The model minute and the jumps between the minutes in which something can happen, as
// templates: the plain runs (productionline.cpp) and the measured runs (measures.cpp) are the
// same code, the measured ones told of every part that joins or leaves a machine. For the
// plain runs the observer does nothing and compiles away.
#pragma once

#include <algorithm>
#include <cstdint>

#include "model/productionline.h"
#include "model/random.h"

namespace model::jumping {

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

// What the jumps tell: a part joins machine m (0 to 3) in a minute, or leaves it. Each
// machine's joins and leaves come in the order of their minutes, and a part that passes from
// machine 1 to 3 (2 to 4) leaves the one and joins the other in the same minute; the order
// between machines is not that of the minutes (machines 3 and 4 are counted late, below).
struct NoObserver {
  void join(int, int) {}
  void leave(int, int) {}
};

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
// The observer sees only the jumps: the minutes done one at a time first (2.) are told to no
// one, which is right for a run from a cleared state, whose first minute only draws the
// interval (5.). (Measures.FastRunsAreTheMinuteByMinuteReference)
inline constexpr int never = 1 << 20;

// Between minutes, as a whole minute leaves a run: the interval drawn, no arrival or finish
// overdue, an idle machine's counter at 0.
inline bool settled(const ModelState& s, const Parameters& p) {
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
  template <class Observer>
  void finishbefore(int minute, Observer& observer, int machine) {
    while (finish < minute) {
      observer.leave(machine, finish);
      load -= 1;
      done += 1;
      start = finish;  // the next part's first minute of work is the next one
      finish = load > 0 ? finish + std::max(service, 1) : never;
    }
  }

  // A part comes in this minute with a new work time, against which the part in work is held:
  // it may be done in this very minute.
  template <class Observer>
  void take(int minute, int worktime, Observer& observer, int machine) {
    finishbefore(minute, observer, machine);
    observer.join(machine, minute);
    if (load == 0) start = minute;
    load += 1;
    service = worktime;
    finish = std::max(start + service, minute);
  }
};

template <class DrawFn, class Observer>
inline void jumpto(ModelState& s, const Parameters& p, std::int16_t until, DrawFn& draw,
                   Observer& observer) {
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
      observer.join(to1 ? 0 : 1, now);
    }
    if (finish1 == now) {
      load1 -= 1;
      finish1 = load1 > 0 ? now + worktime1 : never;
      observer.leave(0, now);
      s.tnow = static_cast<std::int16_t>(now);  // what a draw may look at
      m3.take(now, drawntime(draw, p.machine3mean, p.machine3half), observer, 2);
    }
    if (finish2 == now) {
      load2 -= 1;
      finish2 = load2 > 0 ? now + worktime2 : never;
      observer.leave(1, now);
      s.tnow = static_cast<std::int16_t>(now);
      m4.take(now, drawntime(draw, p.machine4mean, p.machine4half), observer, 3);
    }
    if (now == until) break;
  }
  m3.finishbefore(now + 1, observer, 2);
  m4.finishbefore(now + 1, observer, 3);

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

template <class DrawFn>
inline void jumpto(ModelState& s, const Parameters& p, std::int16_t until, DrawFn& draw) {
  NoObserver none;
  jumpto(s, p, until, draw, none);
}

// The model's own draw, which the compiler can put in line.
struct MeanOf4 {
  float operator()(float a, float b) const { return meanof4(a, b); }
};

}  // namespace model::jumping
