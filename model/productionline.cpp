#include "model/productionline.h"

#include <algorithm>

#include "model/random.h"

namespace model {

ModelState modelstate;
Averages averages;

namespace {

constexpr int worktime1 = 60;
constexpr int worktime2 = 30;
constexpr float arrivalbase = 20.0f;
constexpr float secondstagebase = 60.0f;

// The variate plus its base, formed in double and truncated toward zero.
std::int16_t truncated(float variate, float base) {
  return static_cast<std::int16_t>(static_cast<double>(variate) + static_cast<double>(base));
}

// One model minute of s; modelminute on the program's state, and the minutes that the fast
// path below does not jump over.
template <class Draw>
inline void minuteof(ModelState& s, Draw draw) {
  s.tnow += 1;
  s.sincearrival += 1;

  // Work: the loads as they stood at the end of the previous minute.
  if (s.load1 != 0) s.worked1 += 1;
  if (s.load2 != 0) s.worked2 += 1;
  if (s.load3 != 0) s.worked3 += 1;
  if (s.load4 != 0) s.worked4 += 1;

  if (s.interarrival == 0) s.interarrival = truncated(draw(-5.0f, 5.0f), arrivalbase);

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
  if (s.worked1 >= worktime1) {
    s.worked1 = 0;
    s.load1 -= 1;
    s.load3 += 1;
    s.service3 = truncated(draw(-2.0f, 2.0f), secondstagebase);
  }
  if (s.worked2 >= worktime2) {
    s.worked2 = 0;
    s.load2 -= 1;
    s.load4 += 1;
    s.service4 = truncated(draw(-8.0f, 8.0f), secondstagebase);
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

void modelminute(float (*draw)(float a, float b)) {
  minuteof(modelstate, draw);
}

// The fast path. What makes its jumps exact: between two minutes in which something can
// happen no load changes, so nothing moves but the counters that tick, each by exactly one a
// minute: tnow, sincearrival and the worked counter of each machine with load. There is no
// draw (the interval is drawn), no arrival (sincearrival <= interarrival) and no finish (each
// busy machine's counter is below its work time). Each of those counters is held as the
// minute it stands for: the next arrival, a machine's finish, the minute a counter was 0;
// only an event changes them, and the next minute that can change anything is the least of
// them. It is done in modelminute's order, the loads of the minute before deciding which
// machines worked in it. Machines 3 and 4 are seen by nothing but their own counters, so
// their finishes need not be minutes of their own: while no part comes, a machine with
// parts finishes one every work time, and these are counted when the next part comes, before
// it changes the work time, and at the end.
namespace {

constexpr int never = 1 << 20;

// Between minutes, as a whole minute leaves a run: the interval drawn, no arrival or finish
// overdue, an idle machine's counter at 0.
bool settled(const ModelState& s) {
  auto machine = [](int load, int worked, int worktime) {
    return load > 0 ? worked >= 0 && worked < worktime : load == 0 && worked == 0;
  };
  return s.interarrival > 0 && s.sincearrival >= 0 && s.sincearrival <= s.interarrival &&
         s.router >= 0 && s.router <= 2 && machine(s.load1, s.worked1, worktime1) &&
         machine(s.load2, s.worked2, worktime2) && machine(s.load3, s.worked3, s.service3) &&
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

template <class Draw>
inline void advanceof(ModelState& s, std::int16_t until, Draw draw) {
  // The first minute draws the interval; any state that is not between minutes of a run
  // goes on a minute at a time.
  while (s.tnow < until && !settled(s)) minuteof(s, draw);
  if (s.tnow >= until) return;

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
      m3.take(now, truncated(draw(-2.0f, 2.0f), secondstagebase));
    }
    if (finish2 == now) {
      load2 -= 1;
      finish2 = load2 > 0 ? now + worktime2 : never;
      s.tnow = static_cast<std::int16_t>(now);
      m4.take(now, truncated(draw(-8.0f, 8.0f), secondstagebase));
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

}  // namespace

void advanceto(std::int16_t until, float (*draw)(float a, float b)) {
  advanceof(modelstate, until, draw);
}

void modelrun() {
  // A state of its own, which meanof4 cannot see, stays in registers between the draws.
  ModelState s{};
  advanceof(s, simtime, [](float a, float b) { return meanof4(a, b); });
  modelstate = s;
}

void modelrunminutebyminute() {
  modelstate = ModelState{};
  while (modelstate.tnow < simtime) modelminute(meanof4);
}

namespace {

void experimentof(void (*run)()) {
  Averages& a = averages;
  a = Averages{};
  for (int i = 0; i < nruns; ++i) {
    run();
    const ModelState& s = modelstate;
    a.avgload1 = a.avgload1 + static_cast<float>(s.load1);
    a.avgload2 = a.avgload2 + static_cast<float>(s.load2);
    a.avgload3 = a.avgload3 + static_cast<float>(s.load3);
    a.avgload4 = a.avgload4 + static_cast<float>(s.load4);
    a.avgassembled = a.avgassembled + static_cast<float>(s.assembled);
    a.avgdone3 = a.avgdone3 + static_cast<float>(s.done3);
    a.avgdone4 = a.avgdone4 + static_cast<float>(s.done4);
  }
  a.avgload1 = static_cast<float>(static_cast<double>(a.avgload1) / nruns);
  a.avgload2 = static_cast<float>(static_cast<double>(a.avgload2) / nruns);
  a.avgload3 = static_cast<float>(static_cast<double>(a.avgload3) / nruns);
  a.avgload4 = static_cast<float>(static_cast<double>(a.avgload4) / nruns);
  a.avgassembled = static_cast<float>(static_cast<double>(a.avgassembled) / nruns);
  a.avgdone3 = static_cast<float>(static_cast<double>(a.avgdone3) / nruns);
  a.avgdone4 = static_cast<float>(static_cast<double>(a.avgdone4) / nruns);
}

}  // namespace

void runexperiment() {
  experimentof(modelrun);
}

void runexperimentminutebyminute() {
  experimentof(modelrunminutebyminute);
}

}  // namespace model
