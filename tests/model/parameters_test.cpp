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

namespace {

using model::Parameters;
using model::RunRecord;

std::string describe(const Parameters& p) {
  return "arrival " + std::to_string(p.arrivalmean) + "," + std::to_string(p.arrivalhalf) +
         " machine1 " + std::to_string(p.worktime1) + " machine2 " + std::to_string(p.worktime2) +
         " machine3 " + std::to_string(p.machine3mean) + "," + std::to_string(p.machine3half) +
         " machine4 " + std::to_string(p.machine4mean) + "," + std::to_string(p.machine4half) +
         " minutes " + std::to_string(p.minutes) + " runs " + std::to_string(p.runs);
}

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
  SCOPED_TRACE(describe(p) + " seed " + std::to_string(seed));
  ASSERT_TRUE(model::withinlimits(p));
  std::vector<RunRecord> want(p.runs), got(p.runs);
  for (int experiment = 0; experiment < 2; ++experiment) {
    model::srand(seed);
    for (int i = 0; i <= experiment; ++i) model::runexperimentminutebyminute(p, model::meanof4, want);
    const auto wantaverages = averagebits();
    const model::ModelState wantlast = model::modelstate;
    const int wantnext = model::rand();

    model::srand(seed);
    for (int i = 0; i <= experiment; ++i) model::runexperiment(p, model::meanof4, got);
    ASSERT_EQ(got, want) << "experiment " << experiment + 1;
    EXPECT_EQ(averagebits(), wantaverages);
    EXPECT_EQ(0, std::memcmp(&model::modelstate, &wantlast, sizeof wantlast));
    EXPECT_EQ(model::rand(), wantnext);
  }
}

Parameters with(auto change) {
  Parameters p;
  p.runs = 6;
  change(p);
  return p;
}

TEST(Parameters, FastRunsAreTheMinuteByMinuteRuns) {
  const Parameters sets[] = {
      // The window program's, with fewer runs.
      with([](Parameters&) {}),
      // Every drawn time at its shortest: one minute, no spread.
      with([](Parameters& p) {
        p.arrivalmean = 1; p.arrivalhalf = 0; p.worktime1 = 1; p.worktime2 = 1;
        p.machine3mean = 1; p.machine3half = 0; p.machine4mean = 1; p.machine4half = 0;
      }),
      // Spreads reaching down to one minute: work times of 1 and 2 mixed with long ones.
      with([](Parameters& p) {
        p.arrivalmean = 3; p.arrivalhalf = 2; p.machine3mean = 31; p.machine3half = 30;
        p.machine4mean = 2.5f; p.machine4half = 1.5f;
      }),
      // A second stage far slower than the first: loads in the thousands.
      with([](Parameters& p) {
        p.arrivalmean = 2; p.arrivalhalf = 1; p.machine3mean = 900; p.machine3half = 100;
        p.machine4mean = 700; p.machine4half = 699; p.minutes = model::mostminutes;
      }),
      // The longest times and runs the counters hold; few events.
      with([](Parameters& p) {
        p.arrivalmean = model::longest - 100; p.arrivalhalf = 100; p.worktime1 = 32767;
        p.worktime2 = 32767; p.machine3mean = model::longest; p.machine3half = 0;
        p.machine4mean = 16383.5f; p.machine4half = 16382.5f; p.minutes = model::mostminutes;
      }),
      // Fractions in the means and halves, machines 1 and 2 slower than the arrivals.
      with([](Parameters& p) {
        p.arrivalmean = 7.25f; p.arrivalhalf = 0.75f; p.worktime1 = 97; p.worktime2 = 13;
        p.machine3mean = 10.5f; p.machine3half = 9.5f; p.machine4mean = 44.4f;
        p.machine4half = 0.1f; p.minutes = 999;
      }),
      // Runs of one minute and of two.
      with([](Parameters& p) { p.minutes = 1; }),
      with([](Parameters& p) { p.minutes = 2; p.arrivalmean = 1; p.arrivalhalf = 0; }),
  };
  for (const Parameters& p : sets)
    for (std::uint16_t seed : {0, 1, 31337}) expectsameasminutes(p, seed);
}

TEST(Parameters, RandomSetsWithinTheLimitsGiveTheMinuteByMinuteRuns) {
  std::mt19937 g(17);
  auto real = [&g](double lo, double hi) {
    return static_cast<float>(std::uniform_real_distribution<double>(lo, hi)(g));
  };
  auto whole = [&g](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(g); };
  // A mean and half within the limits: short times more often than long, where the events are.
  auto drawn = [&](float& mean, float& half) {
    const double top = whole(0, 3) == 0 ? model::longest : 200.0;
    const float low = real(model::shortest, top / 2);
    half = whole(0, 4) == 0 ? 0.0f : real(0, (top - low) / 2);
    mean = low + half;
    if (!model::withinlimits(Parameters{.arrivalmean = mean, .arrivalhalf = half})) {
      mean = 20.0f;
      half = 5.0f;
    }
  };
  for (int trial = 0; trial < 40; ++trial) {
    Parameters p;
    drawn(p.arrivalmean, p.arrivalhalf);
    drawn(p.machine3mean, p.machine3half);
    drawn(p.machine4mean, p.machine4half);
    p.worktime1 = static_cast<std::int16_t>(whole(1, whole(0, 3) == 0 ? 32767 : 120));
    p.worktime2 = static_cast<std::int16_t>(whole(1, whole(0, 3) == 0 ? 32767 : 120));
    p.minutes = static_cast<std::int16_t>(whole(1, model::mostminutes));
    p.runs = static_cast<std::int16_t>(whole(1, 4));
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
    Parameters p;
    c.change(p);
    EXPECT_EQ(model::withinlimits(p), c.accepted) << c.what;
  }
}

}  // namespace
