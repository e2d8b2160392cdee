// An experiment as a front end asks for it: the plain one through the same call, B beside A
// on common random numbers, and runs added until a target precision holds.
#include "report/experiment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "model/random.h"
#include "report/measures.h"
#include "report/versus.h"

namespace {

using model::Parameters;

bool samebits(const model::Averages& x, const model::Averages& y) {
  return std::memcmp(&x, &y, sizeof x) == 0;
}

std::vector<model::RunRecord> firstof(const report::Side& s) {
  return {s.records.begin(), s.records.begin() + s.runs};
}

TEST(Experiment, PlainAndMeasuredAreTheModelsExperimentAndLeaveTheSequenceAsItDoes) {
  Parameters p;
  p.runs = 30;
  for (bool measures : {false, true}) {
    report::Plan plan;
    plan.measures = measures;
    model::srand(77);
    std::vector<model::RunRecord> want(p.runs);
    std::vector<model::RunTallies> tallies(p.runs);
    model::runmeasuredexperiment(p, {}, want, tallies, nullptr);
    const model::Averages averages = model::averages;
    const int next = model::rand();

    report::Outcome out;
    model::srand(77);
    report::runexperiment(p, plan, 0.95, out);
    EXPECT_EQ(out.a.runs, p.runs);
    EXPECT_EQ(firstof(out.a), want);
    EXPECT_TRUE(samebits(out.a.averages, averages));
    EXPECT_TRUE(samebits(model::averages, averages));
    EXPECT_EQ(model::rand(), next);
    if (measures) {
      EXPECT_EQ(
          std::vector<model::RunTallies>(out.a.tallies.begin(), out.a.tallies.begin() + p.runs),
          tallies);
    }
  }
}

// B's runs are plain runs of B's figures, each from where A's run of the same number started;
// A is the plain experiment, and the sequence goes on from where A leaves it.
TEST(Versus, RunsBFromTheStartOfEachOfAsRunsAndLeavesAAsThePlainExperiment) {
  Parameters a;
  a.runs = 25;
  Parameters b = a;
  b.machine4mean = 50;
  b.arrivalmean = 21;
  report::Plan plan;
  plan.measures = true;
  plan.versus = b;

  model::srand(4242);
  std::vector<std::uint32_t> starts;
  std::vector<model::RunRecord> wanta, wantb;
  for (int i = 0; i < 2 * a.runs; ++i) {  // two experiments of A in a row
    starts.push_back(model::randomposition());
    model::modelrun(a);
    wanta.push_back(model::recordof(model::modelstate));
  }
  const int next = model::rand();
  for (std::uint32_t start : starts) {
    model::setrandomposition(start);
    model::modelrun(b);
    wantb.push_back(model::recordof(model::modelstate));
  }

  model::srand(4242);
  report::Outcome out;
  for (int experiment = 0; experiment < 2; ++experiment) {
    report::runexperiment(a, plan, 0.95, out);
    const auto from = wanta.begin() + experiment * a.runs;
    EXPECT_EQ(firstof(out.a), std::vector<model::RunRecord>(from, from + a.runs));
    const auto fromb = wantb.begin() + experiment * a.runs;
    EXPECT_EQ(firstof(out.b), std::vector<model::RunRecord>(fromb, fromb + a.runs));
  }
  EXPECT_EQ(model::rand(), next);
}

TEST(Versus, BTheSameAsAGivesDifferencesOfExactlyZero) {
  Parameters a;
  a.runs = 20;
  report::Plan plan;
  plan.measures = true;
  plan.measuring.warmup = 600;
  plan.versus = a;
  model::srand(9);
  report::Outcome out;
  report::runexperiment(a, plan, 0.95, out);
  const auto d =
      report::differencesof(firstof(out.a), firstof(out.b), out.a.tallies, out.b.tallies, 0.95);
  ASSERT_EQ(d.size(), static_cast<std::size_t>(report::columncount));
  for (int k = 0; k < report::columncount; ++k) {
    SCOPED_TRACE(report::columnname(k));
    EXPECT_EQ(d[k].mean, 0.0);
    EXPECT_EQ(d[k].halfwidth, 0.0);
    EXPECT_EQ(d[k].runs, k == report::countcolumns + model::time1 ? d[k].runs : 20);
  }
  EXPECT_TRUE(samebits(out.a.averages, out.b.averages));
}

// Machine 4 faster: its queue shorter by what the faster work gives, and nothing before it
// changes, as the draws for machines 3 and 4 come in the same minutes and take the same
// numbers whatever their means.
TEST(Versus, AFasterMachineFourShortensItsQueueByWhatItGainsAndLeavesMachinesOneAndTwoAlone) {
  Parameters a;
  Parameters b = a;
  b.machine4mean = 50;
  report::Plan plan;
  plan.measures = true;
  plan.versus = b;
  for (std::uint16_t seed : {1, 12345}) {
    model::srand(seed);
    report::Outcome out;
    report::runexperiment(a, plan, 0.95, out);
    const auto d =
        report::differencesof(firstof(out.a), firstof(out.b), out.a.tallies, out.b.tallies, 0.95);
    // Machine 4 is busy without a break from its first part, about minute 72, to the end, in
    // both: B finishes 5928 / 50 - 5928 / 60 = 19.8 parts more, and holds as many fewer.
    const report::Difference queue4 = d[3], done4 = d[6];
    EXPECT_LT(queue4.mean + queue4.halfwidth, 0);
    EXPECT_NEAR(queue4.mean, -19.76, 1.0);
    EXPECT_NEAR(done4.mean, 19.76, 1.0);
    EXPECT_EQ(d[report::countcolumns + model::utilisation4].mean, 0);
    for (int k :
         {0, 1, report::countcolumns + model::meanqueue1, report::countcolumns + model::time2}) {
      EXPECT_EQ(d[k].mean, 0) << report::columnname(k);
      EXPECT_EQ(d[k].halfwidth, 0) << report::columnname(k);
    }
  }
}

// A change to a machine's time keeps every run's arrivals and draws in step, and the pairing
// narrows every interval but one: a faster or slower machine 4 shifts when its parts come out
// against machine 3's, so the share of the time a part of machine 4 waits for its pair
// (buffer 4, 0 or 1 part) pairs with A's little better than chance, and its interval comes out
// a few per cent wider about one seed in five. A change to the arrivals shifts where in its
// cycle machine 3 ends a run, holding a part or not: its end count (0 or 1) widens by a tenth
// to a fifth. Seen over seeds 0 to 199 with linesim-batch --versus; those two are let be.
TEST(Versus, ThePairingNeverWidensTheIntervalOnTheDefaultFigures) {
  const auto change = [](auto how) {
    Parameters b;
    how(b);
    return b;
  };
  constexpr int none = -1, machine3queue = 2, buffer4 = report::countcolumns + model::meanbuffer4;
  struct Case {
    Parameters b;
    int phase;  // the column whose phase the change shifts
  };
  const Case cases[] = {
      {change([](Parameters& b) { b.machine4mean = 50; }), buffer4},
      {change([](Parameters& b) { b.machine4half = 4; }), buffer4},
      {change([](Parameters& b) { b.machine3mean = 58; }), none},
      {change([](Parameters& b) { b.worktime2 = 28; }), none},
      {change([](Parameters& b) { b.arrivalmean = 21; }), machine3queue},
      {change([](Parameters& b) { b.arrivalhalf = 3; }), machine3queue},
  };
  for (const Case& c : cases) {
    report::Plan plan;
    plan.measures = true;
    plan.versus = c.b;
    for (std::uint16_t seed : {1, 3, 12345, 31337}) {
      model::srand(seed);
      report::Outcome out;
      report::runexperiment(Parameters{}, plan, 0.95, out);
      const auto d =
          report::differencesof(firstof(out.a), firstof(out.b), out.a.tallies, out.b.tallies, 0.95);
      for (int k = 0; k < report::columncount; ++k) {
        if (std::isnan(d[k].ratio) || k == c.phase) continue;
        // Equal half-widths may come out a unit of the last bit apart.
        EXPECT_LE(d[k].ratio, 1.0 + 1e-12)
            << report::columnname(k) << ", seed " << seed << ", B arrival " << c.b.arrivalmean
            << "," << c.b.arrivalhalf << " machine2 " << c.b.worktime2 << " machine3 "
            << c.b.machine3mean << " machine4 " << c.b.machine4mean << "," << c.b.machine4half;
      }
    }
  }
}

// The half-widths of machine 4's queue over the first n runs of seed 12345, worked out from
// the plain experiment's runs: the target is met first at some n, and the experiment stops
// there, as the plain experiment of n runs.
TEST(Precision, StopsAtTheFirstRunCountWhereTheTargetHolds) {
  Parameters p;
  p.runs = 300;
  model::srand(12345);
  std::vector<model::RunRecord> runs(p.runs);
  model::runexperiment(p, model::meanof4, runs);
  std::vector<double> halfwidths(p.runs + 1, NAN);
  std::vector<double> values;
  for (int n = 1; n <= p.runs; ++n) {
    values.push_back(runs[n - 1].counts[3]);
    halfwidths[n] = report::figureof(values, 0.95).halfwidth;
  }
  for (double target : {halfwidths[10], halfwidths[37] * 1.0000001, 2.0, 1.2, halfwidths[300]}) {
    int first = 0;
    for (int n = 10; n <= p.runs && !first; ++n)
      if (halfwidths[n] <= target) first = n;
    ASSERT_GT(first, 0);
    SCOPED_TRACE(testing::Message() << "target " << target << ", first held at " << first);
    report::Plan plan;
    plan.precision = report::Precision{target, false, 3};
    model::srand(12345);
    report::Outcome out;
    report::runexperiment(p, plan, 0.95, out);
    EXPECT_TRUE(out.reached);
    EXPECT_EQ(out.a.runs, first);
    const int next = model::rand();
    Parameters shorter = p;
    shorter.runs = static_cast<std::int16_t>(first);
    model::srand(12345);
    model::runexperiment(shorter);
    EXPECT_TRUE(samebits(out.a.averages, model::averages));
    EXPECT_EQ(model::rand(), next);
  }
}

TEST(Precision, RelativeTargetsMeasuresAndTheLimit) {
  Parameters p;
  p.runs = 60;
  struct Case {
    report::Precision precision;
    bool reached;
  };
  const Case cases[] = {
      {{5, true, 3}, true},  // 5 % of machine 4's queue, about 4.6 parts
      {{0.01, true, 3}, false},
      {{1e-9, false, 4}, false},
      {{0.5, false, report::countcolumns + model::utilisation4}, true},
      {{10, false, report::countcolumns + model::time1}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(report::columnname(c.precision.on));
    report::Plan plan;
    plan.precision = c.precision;
    model::srand(1);
    report::Outcome out;
    report::runexperiment(p, plan, 0.95, out);
    EXPECT_EQ(out.reached, c.reached);
    if (c.reached) {
      EXPECT_GE(out.a.runs, report::firstprecisioncheck);
      EXPECT_LT(out.a.runs, p.runs);
    } else {
      EXPECT_EQ(out.a.runs, p.runs);
    }
  }
}

}  // namespace
