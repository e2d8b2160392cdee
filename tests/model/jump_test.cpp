// The runs that jump between the minutes in which something can happen, against the same runs
// a minute at a time: every state, every draw and its minute, the averages' bits, and where
// the random sequence stands afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "model/productionline.h"
#include "model/random.h"

namespace {

using model::ModelState;
using model::modelstate;

std::array<int, 17> fieldsof(const ModelState& s) {
  return {s.tnow,         s.sincearrival, s.worked1, s.worked2, s.worked3, s.worked4,
          s.interarrival, s.service3,     s.service4, s.router, s.load1,   s.load2,
          s.load3,        s.load4,        s.done3,    s.done4,  s.assembled};
}

std::string describe(const ModelState& s) {
  static const char* const names[] = {"tnow",     "sincearrival", "worked1", "worked2", "worked3",
                                      "worked4",  "interarrival", "service3", "service4",
                                      "router",   "load1",        "load2",   "load3",   "load4",
                                      "done3",    "done4",        "assembled"};
  std::string text;
  const auto fields = fieldsof(s);
  for (std::size_t i = 0; i < fields.size(); ++i)
    text += std::string(i ? " " : "") + names[i] + "=" + std::to_string(fields[i]);
  return text;
}

std::uint32_t bitsof(float f) {
  return __builtin_bit_cast(std::uint32_t, f);
}

std::array<std::uint32_t, 7> averagebits() {
  const model::Averages& a = model::averages;
  return {bitsof(a.avgload1),     bitsof(a.avgload2), bitsof(a.avgload3), bitsof(a.avgload4),
          bitsof(a.avgassembled), bitsof(a.avgdone3), bitsof(a.avgdone4)};
}

// Every draw: its minute, its range and its value, as the model asked for it.
struct Draw {
  int minute;
  float a, b, value;
  bool operator==(const Draw&) const = default;
};
std::vector<Draw> draws;

float recordeddraw(float a, float b) {
  const float value = model::meanof4(a, b);
  draws.push_back({modelstate.tnow, a, b, value});
  return value;
}

// From seed, a whole run a minute at a time: the state at the end of every minute (index
// tnow) and the draws.
struct Reference {
  std::vector<ModelState> states;
  std::vector<Draw> draws;
  int nextrand;
};

Reference referencerun(std::uint16_t seed) {
  Reference ref;
  model::srand(seed);
  draws.clear();
  modelstate = ModelState{};
  ref.states.push_back(modelstate);
  while (modelstate.tnow < model::simtime) {
    model::modelminute(recordeddraw);
    ref.states.push_back(modelstate);
  }
  ref.draws = draws;
  ref.nextrand = model::rand();
  return ref;
}

TEST(AdvanceTo, LandsOnAnyMinuteWithTheStateAndDrawsOfTheMinuteByMinuteRun) {
  // Strides of every length up to 400 minutes, so that landings fall before, on and after
  // every kind of event, and the last one ends the run at simtime exactly.
  std::mt19937 strides(20);
  for (std::uint16_t seed : {0, 1, 7, 4242, 65535}) {
    const Reference ref = referencerun(seed);
    model::srand(seed);
    draws.clear();
    modelstate = ModelState{};
    while (modelstate.tnow < model::simtime) {
      const int stride = std::uniform_int_distribution<int>(1, 400)(strides);
      const int until = std::min<int>(modelstate.tnow + stride, model::simtime);
      model::advanceto(static_cast<std::int16_t>(until), recordeddraw);
      ASSERT_EQ(modelstate.tnow, until) << "seed " << seed;
      ASSERT_EQ(describe(modelstate), describe(ref.states[until])) << "seed " << seed;
    }
    EXPECT_EQ(draws, ref.draws) << "seed " << seed;
    EXPECT_EQ(model::rand(), ref.nextrand) << "seed " << seed;
    // A target that is not ahead changes nothing and draws nothing.
    const ModelState end = modelstate;
    model::advanceto(model::simtime, recordeddraw);
    model::advanceto(100, recordeddraw);
    EXPECT_EQ(describe(modelstate), describe(end));
    EXPECT_EQ(draws.size(), ref.draws.size());
  }
}

// Draws that give every whole value of the range and beyond it: work times as short as 0 and 1
// (a part that is done as soon as it is held against them), as long as 90.
std::mt19937 widevalues;

float widedraw(float a, float b) {
  const float base = a == -5.0f ? 20.0f : 60.0f;
  const int wanted =
      a == -5.0f ? std::uniform_int_distribution<int>(0, 30)(widevalues)
                 : std::uniform_int_distribution<int>(0, 90)(widevalues);
  draws.push_back({modelstate.tnow, a, b, static_cast<float>(wanted)});
  return static_cast<float>(wanted) + 0.5f - base;
}

ModelState randomstate(std::mt19937& g) {
  auto pick = [&g](int lo, int hi) {
    return static_cast<std::int16_t>(std::uniform_int_distribution<int>(lo, hi)(g));
  };
  ModelState s{};
  s.tnow = pick(0, 3000);
  s.interarrival = pick(0, 26);
  s.sincearrival = pick(0, s.interarrival + 1);
  s.router = pick(0, 2);
  s.service3 = pick(0, 62);
  s.service4 = pick(0, 68);
  s.load1 = pick(0, 3);
  s.load2 = pick(0, 3);
  s.load3 = pick(0, 4);
  s.load4 = pick(0, 40);
  s.worked1 = s.load1 ? pick(0, 59) : 0;
  s.worked2 = s.load2 ? pick(0, 29) : 0;
  s.worked3 = s.load3 ? pick(0, 70) : 0;
  s.worked4 = s.load4 ? pick(0, 70) : 0;
  s.done3 = pick(0, 100);
  s.done4 = pick(0, 200);
  s.assembled = static_cast<std::int16_t>(std::min(s.done3, static_cast<std::int16_t>(s.done4 / 2)));
  // Now and then a state no run leaves between minutes: an overdue arrival or finish, an
  // idle machine's counter left over, a router past 2, a stale assembled count.
  switch (pick(0, 9)) {
    case 0: s.sincearrival = static_cast<std::int16_t>(s.interarrival + pick(2, 9)); break;
    case 1: s.worked1 = pick(60, 70); break;
    case 2: s.worked2 = pick(30, 40); break;
    case 3: s.worked3 = static_cast<std::int16_t>(s.service3 + pick(0, 5)); break;
    case 4: s.load2 = 0; s.worked2 = pick(1, 29); break;
    case 5: s.router = pick(3, 5); break;
    case 6: s.assembled = pick(0, 5); break;
    default: break;
  }
  return s;
}

TEST(AdvanceTo, GoesOnFromAnyStateAsTheMinutesDo) {
  std::mt19937 g(1234);
  for (int trial = 0; trial < 3000; ++trial) {
    const ModelState start = randomstate(g);
    const auto until = static_cast<std::int16_t>(start.tnow + 1 + trial % 500);
    const bool wide = trial % 2 == 0;
    const auto draw = wide ? widedraw : recordeddraw;
    SCOPED_TRACE(testing::Message() << "trial " << trial << " from " << describe(start));

    model::srand(static_cast<std::uint16_t>(trial));
    widevalues.seed(trial);
    draws.clear();
    modelstate = start;
    while (modelstate.tnow < until) model::modelminute(draw);
    const ModelState want = modelstate;
    const std::vector<Draw> wantdraws = draws;

    model::srand(static_cast<std::uint16_t>(trial));
    widevalues.seed(trial);
    draws.clear();
    modelstate = start;
    model::advanceto(until, draw);
    ASSERT_EQ(describe(modelstate), describe(want));
    ASSERT_EQ(draws, wantdraws);
  }
}

TEST(ModelRun, EveryRunOfAnExperimentIsTheMinuteByMinuteRun) {
  for (int seed = 0; seed < 65536; seed += 2039) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    model::srand(static_cast<std::uint16_t>(seed));
    std::vector<std::string> want;
    for (int run = 0; run < model::nruns; ++run) {
      model::modelrunminutebyminute();
      want.push_back(describe(modelstate));
    }
    const int wantnext = model::rand();

    model::srand(static_cast<std::uint16_t>(seed));
    for (int run = 0; run < model::nruns; ++run) {
      model::modelrun();
      ASSERT_EQ(describe(modelstate), want[run]) << "run " << run;
    }
    EXPECT_EQ(model::rand(), wantnext);
  }
}

// What the charts take from the sequence, in their order: 6000 uniforms on [0, 200], 6000 means
// of four on [0, 200], 6000 exponentials of mean 50; a digest of the values, to compare.
std::uint64_t charts() {
  std::uint64_t digest = 1469598103934665603ull;
  auto add = [&digest](float v) { digest = (digest ^ bitsof(v)) * 1099511628211ull; };
  for (int i = 0; i < 6000; ++i) add(model::uniform(0.0f, 200.0f));
  for (int i = 0; i < 6000; ++i) add(model::meanof4(0.0f, 200.0f));
  for (int i = 0; i < 6000; ++i) add(model::exponential(50.0f));
  return digest;
}

TEST(RunExperiment, AChainOfExperimentsWithChartsBetweenIsTheMinuteByMinuteChain) {
  // Experiments as the program runs them: the charts after some (F1), none after others.
  const bool chartsafter[] = {true, false, true, true, false, false};
  for (std::uint16_t seed : {0, 1, 2, 3, 777, 4242, 12345, 31337, 40000, 65534, 65535}) {
    std::vector<std::array<std::uint32_t, 7>> want, got;
    std::vector<std::uint64_t> wantcharts, gotcharts;
    model::srand(seed);
    for (bool c : chartsafter) {
      model::runexperimentminutebyminute();
      want.push_back(averagebits());
      if (c) wantcharts.push_back(charts());
    }
    const std::string wantlast = describe(modelstate);
    const int wantnext = model::rand();

    model::srand(seed);
    for (bool c : chartsafter) {
      model::runexperiment();
      got.push_back(averagebits());
      if (c) gotcharts.push_back(charts());
    }
    EXPECT_EQ(got, want) << "seed " << seed;
    EXPECT_EQ(gotcharts, wantcharts) << "seed " << seed;
    EXPECT_EQ(describe(modelstate), wantlast) << "seed " << seed;
    EXPECT_EQ(model::rand(), wantnext) << "seed " << seed;
  }
}

// The seeds to sweep: LINESIM_SWEEP_SEEDS=first-last (the CTest entries split the 65536
// seeds in ranges so), else a sample spread over all of them with both ends.
std::vector<int> sweepseeds() {
  std::vector<int> seeds;
  if (const char* range = std::getenv("LINESIM_SWEEP_SEEDS")) {
    int first = 0, last = -1;
    if (std::sscanf(range, "%d-%d", &first, &last) != 2 || first < 0 || last > 65535 ||
        first > last) {
      ADD_FAILURE() << "LINESIM_SWEEP_SEEDS is not first-last within 0-65535: " << range;
      return seeds;
    }
    for (int seed = first; seed <= last; ++seed) seeds.push_back(seed);
  } else {
    for (int seed = 0; seed < 65536; seed += 1021) seeds.push_back(seed);
    seeds.push_back(65535);
  }
  return seeds;
}

TEST(ExperimentSweep, EverySeedsFirstExperimentIsTheMinuteByMinuteOne) {
  const std::vector<int> seeds = sweepseeds();
  ASSERT_FALSE(seeds.empty());
  int mismatches = 0;
  for (int seed : seeds) {
    model::srand(static_cast<std::uint16_t>(seed));
    model::runexperimentminutebyminute();
    const auto want = averagebits();
    const auto wantlast = fieldsof(modelstate);
    const int wantnext = model::rand();

    model::srand(static_cast<std::uint16_t>(seed));
    model::runexperiment();
    const bool same = averagebits() == want && fieldsof(modelstate) == wantlast;
    const bool sameplace = model::rand() == wantnext;
    if ((!same || !sameplace) && ++mismatches <= 10)
      ADD_FAILURE() << "seed " << seed << (same ? "" : ": averages or last state differ")
                    << (sameplace ? "" : ": the sequence stands elsewhere");
  }
  EXPECT_EQ(mismatches, 0) << "of " << seeds.size() << " seeds from " << seeds.front() << " to "
                           << seeds.back();
}

}  // namespace
