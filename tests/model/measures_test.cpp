// The measures of a run: the jumping runs' against the same runs a minute at a time with each
// part followed through its queues, the identity between the numbers at a machine and the
// parts' minutes there, Little's law, and a line whose every number is known by hand.
#include "model/measures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "model/productionline.h"
#include "model/random.h"
#include "tests/model/figuresets.h"

namespace {

using model::Measuring;
using model::Parameters;
using model::RunTallies;

std::string describe(const RunTallies& t) {
  std::string text = "minutes " + std::to_string(t.minutes) + " warmup " + std::to_string(t.warmup);
  auto list = [&text](const char* name, const auto& values) {
    text += std::string(" ") + name;
    for (auto v : values) text += " " + std::to_string(v);
  };
  list("partminutes", t.partminutes);
  list("timed", t.timedpartminutes);
  list("busy", t.busyminutes);
  list("left", t.left);
  list("stay", t.stayminutes);
  list("still", t.still);
  list("stillminutes", t.stillminutes);
  return text + " products " + std::to_string(t.products);
}

std::vector<std::uint64_t> bitsof(const model::MeasureValues& v) {
  std::vector<std::uint64_t> bits;
  for (double d : v) bits.push_back(__builtin_bit_cast(std::uint64_t, d));
  return bits;
}

// The identity over a whole run: the numbers at a machine summed over the minutes are the
// minutes its parts spent there, the parts still there counted to the end; and those are as
// many as the machine's count at the end.
void expectidentity(const RunTallies& t, const model::ModelState& end) {
  const std::int16_t loads[] = {end.load1, end.load2, end.load3, end.load4};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(t.still[i], loads[i]) << "machine " << i + 1;
    if (t.warmup == 0) {
      EXPECT_EQ(t.partminutes[i], t.stayminutes[i] + t.stillminutes[i]) << "machine " << i + 1;
    }
  }
}

// Every run of an experiment from `seed`, measured both ways, against the plain experiment:
// the same endings, averages and place in the sequence, the same tallies, measures and trace.
void expectsameasreference(const Parameters& p, const Measuring& m, std::uint16_t seed) {
  SCOPED_TRACE(figuresets::describe(p) + " warmup " + std::to_string(m.warmup) + " trace " +
               std::to_string(m.tracestep) + " seed " + std::to_string(seed));
  std::vector<model::RunRecord> plain(p.runs), measured(p.runs);
  model::srand(seed);
  model::runexperiment(p, model::meanof4, plain);
  const model::Averages plainaverages = model::averages;
  const int plainnext = model::rand();

  std::vector<RunTallies> tallies(p.runs);
  model::Trace trace;
  model::srand(seed);
  model::runmeasuredexperiment(p, m, measured, tallies, &trace);
  EXPECT_EQ(measured, plain);
  EXPECT_EQ(0, std::memcmp(&model::averages, &plainaverages, sizeof plainaverages));
  EXPECT_EQ(model::rand(), plainnext);

  const int rows = model::tracerows(p, m);
  ASSERT_EQ(trace.rows(), rows);
  model::srand(seed);
  for (int run = 0; run < p.runs; ++run) {
    SCOPED_TRACE("run " + std::to_string(run + 1));
    RunTallies want;
    std::vector<std::int16_t> wanttrace(static_cast<std::size_t>(rows) * 4, -1);
    model::measuredrunminutebyminute(p, m, want, wanttrace);
    ASSERT_EQ(model::recordof(model::modelstate), plain[run]);
    ASSERT_EQ(describe(tallies[run]), describe(want));
    EXPECT_EQ(bitsof(model::measuresof(tallies[run])), bitsof(model::measuresof(want)));
    expectidentity(want, model::modelstate);
    if (rows > 0) {
      const auto got = trace.run(run);
      ASSERT_TRUE(std::equal(got.begin(), got.end(), wanttrace.begin(), wanttrace.end()));
    }
  }
}

// Warm-ups of none, a third, and all but the last minute; traces of none, every minute, and
// a step that does not divide the run.
std::vector<Measuring> measuringsfor(const Parameters& p) {
  return {{0, 0},
          {static_cast<std::int16_t>(p.minutes / 3), 7},
          {static_cast<std::int16_t>(p.minutes - 1),
           static_cast<std::int16_t>(p.minutes > 2000 ? 61 : 1)}};
}

TEST(Measures, FastRunsAreTheMinuteByMinuteReference) {
  for (const Parameters& p : figuresets::table())
    for (const Measuring& m : measuringsfor(p))
      for (std::uint16_t seed : {0, 31337}) expectsameasreference(p, m, seed);
}

TEST(Measures, RandomSetsAreTheMinuteByMinuteReference) {
  std::mt19937 g(23);
  auto whole = [&g](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(g); };
  for (int trial = 0; trial < 40; ++trial) {
    const Parameters p = figuresets::random(g);
    const Measuring m{static_cast<std::int16_t>(whole(0, p.minutes - 1)),
                      static_cast<std::int16_t>(whole(0, 2) == 0 ? 0 : whole(1, p.minutes))};
    expectsameasreference(p, m, static_cast<std::uint16_t>(whole(0, 65535)));
  }
}

TEST(Measures, LittlesLawHoldsOnLongRunsOfAStableLine) {
  // Every machine keeps up: arrivals every 24 to 26 minutes, machine 4 at 30 +- 8. The time-
  // average number is the rate of parts leaving times their mean time, but for the minutes of
  // the parts still there (and, after a warm-up, of those that came before it).
  Parameters p;
  p.arrivalmean = 24;
  p.arrivalhalf = 1;
  p.machine4mean = 30;
  p.machine4half = 8;
  p.minutes = model::mostminutes;
  for (std::int16_t warmup : {0, 5000}) {
    model::srand(99);
    for (int run = 0; run < 20; ++run) {
      RunTallies t;
      model::measuredrun(p, {warmup, 0}, t, {});
      const model::MeasureValues v = model::measuresof(t);
      const double measured = p.minutes - warmup;
      for (int i = 0; i < 4; ++i) {
        const double rate = v[model::left1 + i] / measured, time = v[model::time1 + i];
        EXPECT_NEAR(v[model::meanqueue1 + i], rate * time, 0.01 * v[model::meanqueue1 + i])
            << "machine " << i + 1 << ", warm-up " << warmup << ", run " << run;
      }
    }
  }
}

// A line whose every number is known: a part every 10 minutes (the first at minute 10),
// machine 1 takes 20 minutes, machine 2 10, machine 3 25, machine 4 15. From minute 30 on the
// line repeats every 30 minutes: machine 1 holds a part in minutes [10, 30) + 30j, machine 2
// in [20, 40) + 30j, machine 3 in [30, 55) + 30j, machine 4 one part from minute 30 on and two
// in [40, 45) + 30j; the buffers hold a part from 3 in [55, 60) + 30j and one from 4 in
// [45, 60) + 30j; products come at minutes 60 + 30j.
Parameters handworked() {
  Parameters p;
  p.arrivalmean = 9;
  p.arrivalhalf = 0;
  p.worktime1 = 20;
  p.worktime2 = 10;
  p.machine3mean = 25;
  p.machine3half = 0;
  p.machine4mean = 15;
  p.machine4half = 0;
  p.minutes = 119;
  p.runs = 2;
  return p;
}

TEST(Measures, AConstantLineGivesTheNumbersWorkedByHand) {
  struct Case {
    const char* what;
    std::int16_t warmup;
    RunTallies want;
    model::MeasureValues values;
  };
  const Case cases[] = {
      {"the whole run, from the empty line",
       0,
       {.minutes = 119,
        .warmup = 0,
        // Machine 1: [10, 30) ... [100, 120) is 80 part-minutes; it works in minutes 11 to
        // 30 and the like, the last time 101 to 119. Its parts that left (at 30, 60, 90) spent
        // 20 minutes each; the one still there joined at 100.
        .partminutes = {80, 70, 75, 105, 15, 45},
        .busyminutes = {79, 69, 75, 89},
        .left = {3, 6, 3, 5},
        .stayminutes = {60, 60, 75, 85},
        .still = {1, 1, 0, 1},
        .stillminutes = {20, 10, 0, 20},
        .products = 2},
       // Growth: sum (t - 60) number / sum (t - 60)^2 over minutes 1 to 119, where the latter is
       // 119 (119^2 - 1) / 12 = 140420, times 60 for hours. Machine 1 is 360: over its four
       // spells, 20 (a - 60) + 190 for a = 10, 40, 70, 100.
       {80 / 119.0,
        70 / 119.0,
        75 / 119.0,
        105 / 119.0,
        15 / 119.0,
        45 / 119.0,
        79 / 119.0,
        69 / 119.0,
        75 / 119.0,
        89 / 119.0,
        20,
        10,
        25,
        17,
        3,
        6,
        3,
        5,
        21600 / 140420.0,
        30900 / 140420.0,
        54000 / 140420.0,
        89100 / 140420.0,
        120 / 119.0}},
      {"after a warm-up of 59 minutes: two whole turns of the line, 60 to 119",
       59,
       {.minutes = 119,
        .warmup = 59,
        .partminutes = {40, 40, 50, 70, 10, 30},
        .busyminutes = {40, 40, 50, 60},
        // Only the parts that left after minute 59: machine 2's at 60, 70, 90 and 100;
        // machine 4's at 60 and 90 (20 minutes there) and 75 and 105 (15).
        .left = {2, 4, 2, 4},
        .stayminutes = {40, 40, 50, 70},
        .still = {1, 1, 0, 1},
        .stillminutes = {20, 10, 0, 20},
        .products = 2},
       // Over two turns sum (t - 89.5) number is 2 sum over a turn's phases r of
       // (r - 14.5) number(r): 200, 0, -125 and -25; sum (t - 89.5)^2 = 60 (60^2 - 1) / 12.
       {40 / 60.0,
        40 / 60.0,
        50 / 60.0,
        70 / 60.0,
        10 / 60.0,
        30 / 60.0,
        40 / 60.0,
        40 / 60.0,
        50 / 60.0,
        1,
        20,
        10,
        25,
        17.5,
        2,
        4,
        2,
        4,
        12000 / 17995.0,
        0,
        -7500 / 17995.0,
        -1500 / 17995.0,
        2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (auto run : {model::measuredrun, model::measuredrunminutebyminute}) {
      model::srand(5);
      RunTallies got;
      std::vector<std::int16_t> trace(4 * 4);
      run(handworked(), {c.warmup, 25}, got, trace, model::meanof4);
      // The minutes times the numbers are held through the growth, below.
      RunTallies want = c.want;
      want.timedpartminutes = got.timedpartminutes;
      EXPECT_EQ(describe(got), describe(want));
      const model::MeasureValues v = model::measuresof(got);
      for (int k = 0; k < model::measurecount; ++k) EXPECT_EQ(v[k], c.values[k]) << "measure " << k;
      // The numbers at minutes 25, 50, 75 and 100.
      const std::vector<std::int16_t> path = {1, 1, 0, 0, 1, 1, 1, 1, 1, 0, 1, 1, 1, 0, 1, 2};
      EXPECT_EQ(trace, path);
    }
  }
}

TEST(Measures, ARunWithoutPartsLeavingHasNoTimeAndOneMinuteNoGrowth) {
  Parameters p;
  p.minutes = 50;  // the first part leaves machine 1 at minute 80 or so
  RunTallies t;
  model::srand(1);
  model::measuredrun(p, {}, t, {});
  model::MeasureValues v = model::measuresof(t);
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(std::isnan(v[model::time1 + i]));
    EXPECT_EQ(v[model::left1 + i], 0);
  }
  EXPECT_FALSE(std::isnan(v[model::growth1]));
  p.minutes = 10;
  model::measuredrun(p, {9, 0}, t, {});
  v = model::measuresof(t);
  EXPECT_TRUE(std::isnan(v[model::growth1]));
  EXPECT_EQ(v[model::meanqueue1], 0);
}

}  // namespace
