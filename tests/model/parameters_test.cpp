// The model with other figures than the window program's: the jumping runs against the same
// runs a minute at a time, and the limits within which both hold.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "model/productionline.h"
#include "model/random.h"
#include "tests/model/figuresets.h"

namespace {

using model::Parameters;
using model::RunRecord;

// Bits rather than values, so that a difference in the last place shows in the comparison.
std::vector<std::uint32_t> averagebits() {
  const model::Averages& a = model::averages;
  std::vector<std::uint32_t> bits;
  for (float f : {a.avgload1, a.avgload2, a.avgload3, a.avgload4, a.avgassembled, a.avgdone3,
                  a.avgdone4})
    bits.push_back(__builtin_bit_cast(std::uint32_t, f));
  return bits;
}

// Two experiments in a row both ways from one seed: every run's ending, the averages' bits,
// the last run's whole state and where the sequence stands after them.
void expectsameasminutes(const Parameters& p, std::uint16_t seed) {
  SCOPED_TRACE(figuresets::describe(p) + " seed " + std::to_string(seed));
  ASSERT_TRUE(model::withinlimits(p));
  std::vector<RunRecord> want(p.runs), got(p.runs);
  // The first pass compares one experiment from the seed. The second reseeds and runs two in a
  // row, so the records and averages compared are the second's, and anything an experiment left
  // behind for the next would show.
  for (int experiment = 0; experiment < 2; ++experiment) {
    model::srand(seed);
    for (int i = 0; i <= experiment; ++i) model::runexperimentminutebyminute(p, model::meanof4, want);
    const auto wantaverages = averagebits();
    // A copy, since both ways write the same program-wide state and the jumping runs below
    // overwrite it.
    const model::ModelState wantlast = model::modelstate;
    // The next number shows the place in the sequence: a way that drew one number more or less
    // would give another here. Using it up changes nothing later, as srand comes before the next
    // runs.
    const int wantnext = model::rand();

    model::srand(seed);
    for (int i = 0; i <= experiment; ++i) model::runexperiment(p, model::meanof4, got);
    ASSERT_EQ(got, want) << "experiment " << experiment + 1;
    EXPECT_EQ(averagebits(), wantaverages);
    EXPECT_EQ(0, std::memcmp(&model::modelstate, &wantlast, sizeof wantlast));
    EXPECT_EQ(model::rand(), wantnext);
  }
}

TEST(Parameters, FastRunsAreTheMinuteByMinuteRuns) {
  for (const Parameters& p : figuresets::table())
    for (std::uint16_t seed : {0, 1, 31337}) expectsameasminutes(p, seed);
}

TEST(Parameters, RandomSetsWithinTheLimitsGiveTheMinuteByMinuteRuns) {
  std::mt19937 g(17);
  // Both ends are included, so the seeds below span all sixteen bits.
  auto whole = [&g](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(g); };
  for (int trial = 0; trial < 40; ++trial) {
    const Parameters p = figuresets::random(g);
    expectsameasminutes(p, static_cast<std::uint16_t>(whole(0, 65535)));
  }
}

TEST(Parameters, DefaultsAreTheWindowProgramsExperiment) {
  for (std::uint16_t seed : {5, 12345}) {
    model::srand(seed);
    model::runexperiment();
    const auto want = averagebits();
    const int wantnext = model::rand();
    model::srand(seed);
    std::vector<RunRecord> records(model::nruns);
    model::runexperiment(model::defaults, model::meanof4, records);
    EXPECT_EQ(averagebits(), want);
    EXPECT_EQ(model::rand(), wantnext);
    // Each average is its count's sum over the runs, divided by their number.
    const model::Averages& a = model::averages;
    const float averages[] = {a.avgload1,     a.avgload2, a.avgload3, a.avgload4,
                              a.avgassembled, a.avgdone3, a.avgdone4};
    for (int i = 0; i < 7; ++i) {
      // Summed in whole numbers, divided in double and rounded once to float, so the comparison
      // can be exact: a sum of 290 gives 2.9f. The 100 has to equal the runs in model::defaults.
      int sum = 0;
      for (const RunRecord& r : records) sum += r.counts[i];
      EXPECT_EQ(averages[i], static_cast<float>(sum / 100.0)) << "average " << i;
    }
    for (const RunRecord& r : records) {
      EXPECT_GE(r.interarrival, 15);
      EXPECT_LE(r.interarrival, 25);
    }
  }
}

TEST(Parameters, LimitsRefuseTimesBelowAMinuteAndCountersBeyondSixteenBits) {
  struct Case {
    const char* what;
    void (*change)(Parameters&);
    bool accepted;
  };
  // The limits apply to the mean less and plus its half: 6 - 5 = 1 minute is accepted, 5.9 - 5 =
  // 0.9 is not. Machine 3 keeps its default half of 2, so a mean of longest - 2 just reaches the
  // longest time and longest - 1 passes it by one. Not-a-number fails every ordered comparison, so
  // a check that only looked for values out of range would let it in.
  const Case cases[] = {
      {"defaults", [](Parameters&) {}, true},
      {"arrival down to 1", [](Parameters& p) { p.arrivalmean = 6; p.arrivalhalf = 5; }, true},
      {"arrival down to 0.9", [](Parameters& p) { p.arrivalmean = 5.9f; p.arrivalhalf = 5; }, false},
      {"negative half", [](Parameters& p) { p.machine3half = -1; }, false},
      {"not a number", [](Parameters& p) { p.machine4mean = __builtin_nanf(""); }, false},
      {"machine 3 up to the longest", [](Parameters& p) { p.machine3mean = model::longest - 2; }, true},
      {"machine 3 one past", [](Parameters& p) { p.machine3mean = model::longest - 1; }, false},
      {"arrival one past", [](Parameters& p) { p.arrivalmean = model::longest; p.arrivalhalf = 1; }, false},
      {"machine 1 at 0", [](Parameters& p) { p.worktime1 = 0; }, false},
      {"machine 2 negative", [](Parameters& p) { p.worktime2 = -3; }, false},
      {"no minutes", [](Parameters& p) { p.minutes = 0; }, false},
      {"no runs", [](Parameters& p) { p.runs = 0; }, false},
      {"one minute, one run", [](Parameters& p) { p.minutes = 1; p.runs = 1; }, true},
  };
  for (const Case& c : cases) {
    // Fresh defaults each time, so a refusal comes from the case's own change.
    Parameters p;
    c.change(p);
    EXPECT_EQ(model::withinlimits(p), c.accepted) << c.what;
  }
}

}  // namespace
