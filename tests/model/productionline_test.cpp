/*
 * Checks the production line against a trace worked by hand, against rules that hold in every
 * minute, and against averages summed again from single runs. The trace is followed twice, by
 * single minutes and by jumps, with scripted draws in place of random ones. Everything goes
 * through the program-wide modelstate and averages and the one random sequence, so a test clears
 * the state or sets the seed before it compares. Tests of whole runs replay a seed and expect the
 * same results.
 */
#include "model/productionline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <vector>

#include "model/random.h"

namespace {

using model::modelstate;

// Scripted draws: each gives the whole number wanted after the model adds its base and
// truncates, and records the minute and the range it was asked for.
struct ScriptedDraw {
  int wanted;
  int minute;
  float a, b;
};
// Draws are taken from the front in the order the model asks for them, so the script must hold at
// least as many as the run makes: front() on an empty deque is undefined.
std::deque<int> script;
std::vector<ScriptedDraw> drawn;

float scripteddraw(float a, float b) {
  int wanted = script.front();
  script.pop_front();
  drawn.push_back({wanted, modelstate.tnow, a, b});
  // The lower bound tells the draws apart: -5 belongs to the arrivals, with base 20, and the
  // ranges of machines 3 and 4 share base 60. For a wanted 57 the result is 57.5 - 60 = -2.5,
  // which the model turns into 57.5 and then 57. The half keeps the sum clear of a whole number,
  // where rounding could tip it.
  float base = a == -5.0f ? 20.0f : 60.0f;
  return static_cast<float>(wanted) + 0.5f - base;
}

struct Row {
  int minute;
  // The state at the end of the minute: parts at each machine, minutes worked on the current part,
  // and the latest service times, 0 until the first draw.
  int load[4], worked[4], service3, service4, done3, done4, assembled;
};

// Brings the run to the given minute: a minute at a time, or in jumps.
using Advance = void (*)(int minute);

void minutebyminute(int minute) {
  while (modelstate.tnow < minute) model::modelminute(scripteddraw);
}

void jumping(int minute) {
  model::advanceto(static_cast<std::int16_t>(minute), scripteddraw);
}

void followworkedtrace(Advance advance) {
  // An interval of 19 brings a part every 20 minutes, the first at minute 20. The first goes to
  // machine 1, the next two to machine 2, and so on in threes; machine 1 passes its parts to
  // machine 3 after 60 minutes, machine 2 to machine 4 after 30.
  script = {19, 57, 61, 63, 60, 59, 55};
  drawn.clear();
  // A part that joins machine 3 or 4 draws a new service time, which also applies to the part
  // being worked on. Machine 4 starts at minute 70 with 57, but the 63 drawn at 100 keeps it
  // working at 127; the 60 drawn at 130 ends that part at once, after 60 minutes. The 55 drawn at
  // 160 ends the next at 130 + 55 = 185.
  const Row rows[] = {
      {1, {0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0, 0, 0, 0},
      {20, {1, 0, 0, 0}, {0, 0, 0, 0}, 0, 0, 0, 0, 0},
      {21, {1, 0, 0, 0}, {1, 0, 0, 0}, 0, 0, 0, 0, 0},
      {40, {1, 1, 0, 0}, {20, 0, 0, 0}, 0, 0, 0, 0, 0},
      {60, {1, 2, 0, 0}, {40, 20, 0, 0}, 0, 0, 0, 0, 0},
      {70, {1, 1, 0, 1}, {50, 0, 0, 0}, 0, 57, 0, 0, 0},
      {80, {1, 1, 1, 1}, {0, 10, 0, 10}, 61, 57, 0, 0, 0},
      {100, {1, 1, 1, 2}, {20, 0, 20, 30}, 61, 63, 0, 0, 0},
      {120, {1, 2, 1, 2}, {40, 20, 40, 50}, 61, 63, 0, 0, 0},
      {127, {1, 2, 1, 2}, {47, 27, 47, 57}, 61, 63, 0, 0, 0},
      {130, {1, 1, 1, 2}, {50, 0, 50, 0}, 61, 60, 0, 1, 0},
      {140, {1, 1, 1, 2}, {0, 10, 0, 10}, 59, 60, 1, 1, 0},
      {160, {1, 1, 1, 3}, {20, 0, 20, 30}, 59, 55, 1, 1, 0},
      {180, {1, 2, 1, 3}, {40, 20, 40, 50}, 59, 55, 1, 1, 0},
      {185, {1, 2, 1, 2}, {45, 25, 45, 0}, 59, 55, 1, 2, 1},
  };

  modelstate = model::ModelState{};
  for (const Row& row : rows) {
    advance(row.minute);
    const model::ModelState& s = modelstate;
    SCOPED_TRACE(testing::Message() << "minute " << row.minute);
    EXPECT_EQ(s.interarrival, 19);
    EXPECT_EQ((std::vector<int>{s.load1, s.load2, s.load3, s.load4}),
              std::vector<int>(row.load, row.load + 4));
    EXPECT_EQ((std::vector<int>{s.worked1, s.worked2, s.worked3, s.worked4}),
              std::vector<int>(row.worked, row.worked + 4));
    EXPECT_EQ(s.service3, row.service3);
    EXPECT_EQ(s.service4, row.service4);
    EXPECT_EQ(s.done3, row.done3);
    EXPECT_EQ(s.done4, row.done4);
    EXPECT_EQ(s.assembled, row.assembled);
  }

  // Each draw in its minute, with its own range.
  const ScriptedDraw expected[] = {{19, 1, -5, 5},   {57, 70, -8, 8},  {61, 80, -2, 2},
                                   {63, 100, -8, 8}, {60, 130, -8, 8}, {59, 140, -2, 2},
                                   {55, 160, -8, 8}};
  // Stops here on a different count, as the loop indexes both lists by it.
  ASSERT_EQ(drawn.size(), std::size(expected));
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    EXPECT_EQ(drawn[i].minute, expected[i].minute) << "draw " << i;
    EXPECT_EQ(drawn[i].a, expected[i].a) << "draw " << i;
    EXPECT_EQ(drawn[i].b, expected[i].b) << "draw " << i;
  }
}

TEST(ModelMinute, FollowsTheWorkedTraceOfTheFirstMinutes) {
  followworkedtrace(minutebyminute);
}

// From row to row in one jump each: landing on the events of the trace and between them.
TEST(AdvanceTo, FollowsTheWorkedTraceOfTheFirstMinutes) {
  followworkedtrace(jumping);
}

TEST(ModelMinute, DrawsAreTruncatedNotRounded) {
  // 19.97 after the base must give 19; 58.0 gives 58.
  struct Case {
    float variate;
    int interarrival;
  } cases[] = {{-0.03f, 19}, {-5.0f, 15}, {5.0f, 25}, {-0.999f, 19}};
  for (const Case& c : cases) {
    // Static, so that the lambda can read it without a capture; one with a capture would not
    // convert to a plain function pointer.
    static float value;
    value = c.variate;
    modelstate = model::ModelState{};
    model::modelminute([](float, float) { return value; });
    EXPECT_EQ(modelstate.interarrival, c.interarrival) << c.variate;
  }
}

TEST(ModelMinute, AssembledIsTheSmallerOfDone3AndHalfDone4) {
  struct Case {
    int done3, done4, assembled;
  } cases[] = {{5, 7, 3}, {2, 9, 2}, {0, 1, 0}, {4, 8, 4}, {3, 0, 0}};
  // Two parts from machine 4 go with one from machine 3, and an odd one waits: 5 and 7 give min(5,
  // 7 / 2) = 3.
  for (const Case& c : cases) {
    modelstate = model::ModelState{};
    // With the interval left at 0 the model would draw one in its first minute.
    modelstate.interarrival = 20;  // no arrival, no draw and no finish in this minute
    modelstate.done3 = static_cast<std::int16_t>(c.done3);
    modelstate.done4 = static_cast<std::int16_t>(c.done4);
    model::modelminute([](float, float) -> float {
      ADD_FAILURE() << "nothing should be drawn";
      return 0;
    });
    EXPECT_EQ(modelstate.assembled, c.assembled) << c.done3 << ", " << c.done4;
  }
}

TEST(ModelRun, KeepsItsInvariantsEveryMinuteOverManySeededRuns) {
  for (std::uint16_t seed = 1; seed <= 60; ++seed) {
    model::srand(seed);
    modelstate = model::ModelState{};
    int arrivals = 0;
    std::int16_t interval = 0;
    while (modelstate.tnow < model::simtime) {
      model::ModelState before = modelstate;
      model::modelminute(model::meanof4);
      const model::ModelState& s = modelstate;
      SCOPED_TRACE(testing::Message() << "seed " << seed << ", minute " << s.tnow);
      if (s.sincearrival == 0) ++arrivals;
      if (s.tnow == 1) interval = s.interarrival;
      ASSERT_EQ(s.interarrival, interval) << "the interval holds for the whole run";
      ASSERT_GE(interval, 15);
      ASSERT_LE(interval, 25);
      const std::int16_t loads[] = {s.load1, s.load2, s.load3, s.load4};
      const std::int16_t worked[] = {s.worked1, s.worked2, s.worked3, s.worked4};
      for (int m = 0; m < 4; ++m) {
        ASSERT_GE(loads[m], 0);
        if (loads[m] == 0) {
          ASSERT_EQ(worked[m], 0) << "machine " << m + 1;
        }
      }
      // No part is lost or made on the way. In the worked trace, nine have arrived by minute 185:
      // 1 + 2 + 1 + 2 at the machines and 1 + 2 done.
      ASSERT_EQ(arrivals, s.load1 + s.load2 + s.load3 + s.load4 + s.done3 + s.done4);
      ASSERT_EQ(s.assembled, std::min(s.done3, static_cast<std::int16_t>(s.done4 / 2)));
      ASSERT_GE(s.done3, before.done3);
      ASSERT_GE(s.done4, before.done4);
      ASSERT_GE(s.assembled, before.assembled);
      ASSERT_LE(s.router, 2);
      if (s.service3 != 0) {
        ASSERT_TRUE(s.service3 >= 58 && s.service3 <= 62) << s.service3;
      }
      if (s.service4 != 0) {
        ASSERT_TRUE(s.service4 >= 52 && s.service4 <= 68) << s.service4;
      }
      // The first finishes cannot come before the first part can reach the machine.
      if (s.tnow < interval + 61) {
        // The first part arrives at interval + 1 and spends 60 minutes at machine 1: with 19 it
        // reaches machine 3 at minute 80.
        ASSERT_EQ(s.done3, 0);
      }
      if (s.tnow < 2 * (interval + 1) + 30) {
        // Machine 2 gets the second arrival, at 2 * (interval + 1), and takes 30 minutes: with 19
        // its part reaches machine 4 at minute 70.
        ASSERT_EQ(s.done4, 0);
      }
    }
  }
}

TEST(ModelRun, StartsFromAClearedStateAndRunsSimtimeMinutes) {
  model::srand(5);
  modelstate = model::ModelState{};
  // Leftovers that would change the loads, the counts and the length of the run if modelrun did
  // not clear them.
  modelstate.load1 = 300;
  modelstate.done3 = 77;
  modelstate.tnow = 5999;
  model::modelrun();
  EXPECT_EQ(modelstate.tnow, model::simtime);
  model::ModelState afterdirty = modelstate;

  model::srand(5);
  model::modelrun();
  EXPECT_EQ(0, std::memcmp(&afterdirty, &modelstate, sizeof modelstate));
}

// The seven fields, in the order of Averages.
std::vector<double> countsofrun() {
  const model::ModelState& s = modelstate;
  return {double(s.load1),     double(s.load2), double(s.load3), double(s.load4),
          double(s.assembled), double(s.done3), double(s.done4)};
}

std::vector<float> averagesnow() {
  const model::Averages& a = model::averages;
  return {a.avgload1, a.avgload2, a.avgload3, a.avgload4, a.avgassembled, a.avgdone3, a.avgdone4};
}

TEST(RunExperiment, AveragesEachCountIntoItsOwnFieldOverNrunsRuns) {
  model::srand(31337);
  std::vector<double> sums(7, 0.0);
  for (int run = 0; run < model::nruns; ++run) {
    model::modelrun();
    std::vector<double> c = countsofrun();
    for (int i = 0; i < 7; ++i) sums[i] += c[i];
  }
  model::srand(31337);
  model::runexperiment();
  std::vector<float> got = averagesnow();
  for (int i = 0; i < 7; ++i)
    EXPECT_EQ(got[i], static_cast<float>(sums[i] / model::nruns)) << "field " << i;
  // The line cannot keep up: machine 4 falls behind in every run.
  EXPECT_GT(model::averages.avgload4, 10.0f);
}

TEST(RunExperiment, SecondExperimentDependsOnlyOnItsOwnRuns) {
  model::srand(808);
  model::runexperiment();
  model::runexperiment();
  std::vector<float> second = averagesnow();

  // The same position in the sequence, with garbage left in the program-wide state.
  model::srand(808);
  model::runexperiment();
  // Neither line draws a number, so the experiment below starts at the same place in the sequence
  // as the second one above.
  model::averages = {1e6f, -3.0f, 5e5f, 7.0f, 9.0f, 1e4f, 2e4f};
  modelstate.load4 = 1000;
  model::runexperiment();
  EXPECT_EQ(averagesnow(), second);
}

}  // namespace
