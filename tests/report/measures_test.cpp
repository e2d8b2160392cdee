// The figures of the measures over the runs, the trace's rows and band, and the verdict in
// words, for fixtures whose numbers are known.
#include "report/measures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "messages/messages.h"
#include "report/statistics.h"
#include "report/trace.h"
#include "report/verdict.h"

namespace {

TEST(MeasureFigures, RestOnTheRunsThatHaveAValue) {
  // Three runs of 100 minutes: machine 1 held 50, 100 and 150 part-minutes; only the last two
  // saw parts leave machine 2 (2 parts in 70 minutes, 1 in 40).
  std::vector<model::RunTallies> runs(3);
  const std::int64_t held[] = {50, 100, 150};
  for (int i = 0; i < 3; ++i) {
    runs[i].minutes = 100;
    runs[i].partminutes[0] = held[i];
  }
  runs[1].left[1] = 2;
  runs[1].stayminutes[1] = 70;
  runs[2].left[1] = 1;
  runs[2].stayminutes[1] = 40;
  const report::MeasureFigures m = report::measurefiguresof(runs, 0.95);
  const report::Figure queue = m.figures[model::meanqueue1];
  EXPECT_EQ(queue.runs, 3);
  EXPECT_DOUBLE_EQ(queue.mean, 1.0);
  EXPECT_DOUBLE_EQ(queue.deviation, 0.5);
  EXPECT_DOUBLE_EQ(queue.halfwidth, 0.5 * report::halfwidthfactor(3, 0.95));
  const report::Figure time = m.figures[model::time2];
  EXPECT_EQ(time.runs, 2);
  EXPECT_DOUBLE_EQ(time.mean, 37.5);  // the mean of 35 and 40
  EXPECT_TRUE(std::isnan(m.figures[model::time1].mean));
  EXPECT_EQ(m.figures[model::time1].runs, 0);
}

TEST(MeasureFigures, NamesAreTheColumnsOfCountsAndMeasures) {
  EXPECT_EQ(report::columnof("machine 4 queue"), 3);
  EXPECT_EQ(report::columnof("machine 4 time"), report::countcolumns + model::time4);
  EXPECT_EQ(report::columnof("throughput"), report::columncount - 1);
  EXPECT_EQ(report::columnof("machine 5 time"), std::nullopt);
  EXPECT_EQ(report::columnof("Machine 4 time"), std::nullopt);
  for (int k = 0; k < report::columncount; ++k)
    EXPECT_EQ(report::columnof(report::columnname(k)), k);
}

TEST(TraceRows, AreTheMeanAndTheFifthAndNinetyFifthPercentilesOfTheRuns) {
  // Runs whose numbers lie close together (counted) and far apart (sorted), and a single run.
  std::mt19937 g(8);
  for (int spread : {3, 20000}) {
    for (int runs : {1, 2, 3, 7, 21, 100}) {
      SCOPED_TRACE(testing::Message() << runs << " runs spread " << spread);
      model::Trace trace;
      trace.reset(runs, 3);
      for (int r = 0; r < runs; ++r)
        for (std::int16_t& n : trace.run(r))
          n = static_cast<std::int16_t>(std::uniform_int_distribution<int>(0, spread)(g));
      const auto rows = report::tracerowsof(trace, 40, runs);
      ASSERT_EQ(rows.size(), 3u);
      for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(rows[row].minute, 40 * (row + 1));
        for (int i = 0; i < 4; ++i) {
          std::vector<double> numbers;
          for (int r = 0; r < runs; ++r) numbers.push_back(trace.at(r, row, i));
          double sum = 0;
          for (double n : numbers) sum += n;
          std::sort(numbers.begin(), numbers.end());
          EXPECT_EQ(rows[row].mean[i], sum / runs);
          // The same as the quartiles' interpolation, but for its rounding.
          EXPECT_NEAR(rows[row].low[i], report::quantileofsorted(numbers, 0.05), 1e-9);
          EXPECT_NEAR(rows[row].high[i], report::quantileofsorted(numbers, 0.95), 1e-9);
          EXPECT_EQ(rows[row].run[i], trace.at(runs - 1, row, i));
        }
      }
    }
  }
  // Twenty runs of 0 to 19 parts: the 5th percentile lies at rank 0.95, the 95th at 18.05,
  // each the nearest double to its decimal; with 7 runs of 0, 10, ... 60 at ranks 0.3 and
  // 5.7, 3 and 57; a run of 5 alone, 5.
  struct Case {
    std::vector<int> numbers;
    double low, high, mean;
  };
  const Case cases[] = {{{19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0},
                         0.95, 18.05, 9.5},
                        {{60, 0, 50, 10, 40, 20, 30}, 3, 57, 30},
                        {{5}, 5, 5, 5}};
  for (const Case& c : cases) {
    model::Trace trace;
    trace.reset(static_cast<int>(c.numbers.size()), 1);
    for (std::size_t r = 0; r < c.numbers.size(); ++r)
      trace.run(static_cast<int>(r))[2] = static_cast<std::int16_t>(c.numbers[r]);
    const auto rows = report::tracerowsof(trace, 60, 0);
    EXPECT_EQ(rows[0].low[2], c.low);
    EXPECT_EQ(rows[0].high[2], c.high);
    EXPECT_EQ(rows[0].mean[2], c.mean);
  }
}

report::MeasureFigures busy(std::array<double, 4> utilisation,
                            std::array<report::Figure, 4> growth) {
  report::MeasureFigures m{};
  for (int i = 0; i < 4; ++i) {
    m.figures[model::utilisation1 + i] = {utilisation[i], 0, 0, 10};
    m.figures[model::growth1 + i] = growth[i];
  }
  return m;
}

TEST(Verdict, NamesTheBusiestMachineAndHowItsQueueGoes) {
  using F = report::Figure;
  const F flat = {0.01, 0.1, 0.05, 10};
  struct Case {
    report::MeasureFigures figures;
    int machine;
    const char* text;
  };
  const Case cases[] = {
      {busy({0.96, 0.95, 0.94, 0.9995}, {flat, flat, flat, F{0.92, 0.1, 0.02, 100}}), 4,
       "machine 4: busy 100 % of the time, its queue grows by about 0.9 parts an hour"},
      {busy({0.96, 0.95, 0.94, 0.988}, {flat, flat, flat, F{1.2, 0.1, 0.02, 100}}), 4,
       "machine 4: busy 99 % of the time, its queue grows by about 1 part an hour"},
      // Equal as the words show them: the one whose queue grows faster.
      {busy({0.998, 0.5, 0.5, 0.9996}, {F{23.4, 1, 0.5, 10}, flat, flat, F{0.9, 1, 0.1, 10}}), 1,
       "machine 1: busy 100 % of the time, its queue grows by about 23 parts an hour"},
      {busy({0.7, 0.8, 0.6, 0.5}, {flat, flat, flat, flat}), 2,
       "machine 2: busy 80 % of the time, its queue does not grow"},
      {busy({0.7, 0.6, 0.8, 0.5}, {flat, flat, F{-0.096, 0.1, 0.01, 10}, flat}), 3,
       "machine 3: busy 80 % of the time, its queue shrinks by about 0.1 parts an hour"},
      {busy({0.7, 0.6, 0.5, 0.8}, {flat, flat, flat, F{0.0031, 0.1, 0.001, 10}}), 4,
       "machine 4: busy 80 % of the time, its queue grows by about 0.003 parts an hour"},
      // A single run: no interval, the growth alone.
      {busy({0.7, 0.6, 0.5, 0.8}, {flat, flat, flat, F{0.2, NAN, NAN, 1}}), 4,
       "machine 4: busy 80 % of the time, its queue grows by about 0.2 parts an hour"},
  };
  for (const Case& c : cases) {
    const report::Verdict v = report::verdictof(c.figures);
    EXPECT_EQ(v.machine, c.machine);
    EXPECT_EQ(report::verdicttext(v), c.text);
  }
  // In Russian for a Russian user's table; the English whatever the language set, for JSON.
  const report::Verdict grows = report::verdictof(cases[0].figures);
  const report::Verdict shrinks = report::verdictof(cases[4].figures);
  EXPECT_EQ(report::verdicttext(grows, messages::Language::ru),
            "станок 4: занят 100 % времени, его очередь растёт примерно на 0.9 шт в час");
  EXPECT_EQ(report::verdicttext(shrinks, messages::Language::ru),
            "станок 3: занят 80 % времени, его очередь убывает примерно на 0.1 шт в час");
  messages::setlanguage(messages::Language::ru);
  EXPECT_EQ(report::verdicttext(report::verdictof(cases[3].figures)),
            "станок 2: занят 80 % времени, его очередь не растёт");
  EXPECT_EQ(report::verdicttext(grows, messages::Language::en), cases[0].text);
  messages::setlanguage(messages::Language::en);
}

}  // namespace
