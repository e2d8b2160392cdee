// The page's exploration panel, its C++ half, against linesim-batch run as a user runs it:
// its downloads the program's bytes, its numbers and trace the program's JSON, a refused
// figure the program's line, for a table of figure sets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "explore/explorer.h"
#include "tests/batch/batchrun.h"

namespace {

using Figures = std::vector<std::string>;

// The figures as the panel gives them: every one, and B's changes after --versus.
const std::vector<Figures> figuresets = {
    {"--seed", "1"},
    {"--seed", "12345", "--machine4", "50,8"},
    {"--seed", "7", "--arrival", "18.5,4", "--machine1", "55", "--machine2", "31", "--machine3", "58,0",
     "--minutes", "1234", "--runs", "17", "--confidence", "0.9"},
    {"--seed", "65535", "--minutes", "1", "--runs", "2"},
    {"--seed", "2", "--minutes", "32767", "--runs", "3"},
    {"--seed", "1", "--versus", "--arrival", "20,5"},
    {"--seed", "3", "--runs", "40", "--versus", "--machine4", "50,8", "--arrival", "22,5"},
};

TEST(ExplorerDownloads, AreTheBatchProgramsBytesForTheSameOptions) {
  for (const Figures& f : figuresets) {
    for (const explore::Document d : {explore::Document::json, explore::Document::numbers, explore::Document::queues}) {
      const explore::Command c = explore::commandfor(f, d);
      ASSERT_EQ(c.error, "");
      const batchrun::Ended ran = batchrun::run(c.arguments);
      ASSERT_EQ(ran.status, 0) << explore::commandline(c.arguments) << "\n" << ran.err;
      EXPECT_GT(ran.out.size(), 100u);
      EXPECT_EQ(explore::document(f, d), ran.out) << explore::commandline(c.arguments);
    }
  }
}

// The panel's record holds the table's text of the same numbers the JSON document holds
// exactly; the trace the document's trace, value for value.
TEST(ExplorerAnswer, HoldsTheBatchProgramsNumbersAndTrace) {
  for (const Figures& f : figuresets) {
    std::vector<double> trace;
    const nlohmann::json a = nlohmann::json::parse(explore::answer(f, trace));
    const explore::Command c = explore::commandfor(f, explore::Document::json);
    const batchrun::Ended ran = batchrun::run(c.arguments);
    ASSERT_EQ(ran.status, 0) << ran.err;
    const nlohmann::json doc = nlohmann::json::parse(ran.out)["experiments"][0];
    const std::string at = explore::commandline(c.arguments);
    const std::vector<const nlohmann::json*> sides = {&doc, a.contains("b") ? &doc["versus"] : nullptr};
    std::size_t k = 0;
    const std::size_t rows = doc["trace"]["minutes"].size();
    ASSERT_EQ(a["trace"]["rows"], rows) << at;
    for (std::size_t r = 0; r < rows; ++r) EXPECT_EQ(trace[k++], doc["trace"]["minutes"][r].get<double>()) << at;
    for (int s = 0; s < 2; ++s) {
      if (!sides[s]) {
        EXPECT_FALSE(a.contains("b")) << at;
        continue;
      }
      const nlohmann::json& d = *sides[s];
      const nlohmann::json& side = s ? a["b"] : a;
      for (int i = 0; i < 7; ++i)
        EXPECT_EQ(std::stod(side["counts"]["mean"][i].get<std::string>()), d["averages"][i].get<double>()) << at;
      for (int i = 0; i < 23; ++i) {
        const std::string shown = side["measures"]["mean"][i].get<std::string>();
        // No mean where no run has one (no part left the machine): "-", as the table says.
        if (d["measures"]["mean"][i].is_null()) {
          EXPECT_EQ(shown, "-") << at << " measure " << i;
        } else {
          EXPECT_NEAR(std::stod(shown), d["measures"]["mean"][i].get<double>(), 0.00005 + 1e-12) << at << " measure " << i;
        }
        EXPECT_EQ(side["measures"]["runs"][i], d["measures"]["runs"][i]) << at;
      }
      EXPECT_EQ(side["verdict"]["text"], d["verdict"]) << at;
      EXPECT_EQ(side["verdict"]["machine"], d["bottleneck"]) << at;
      for (int m = 0; m < 4; ++m) {
        for (const char* band : {"mean", "low", "high"}) {
          for (std::size_t r = 0; r < rows; ++r)
            EXPECT_EQ(trace[k++], d["trace"][band][m][r].get<double>()) << at << " machine " << m + 1 << " " << band;
        }
      }
    }
    EXPECT_EQ(k, trace.size()) << at;
  }
}

TEST(ExplorerAnswer, RefusesABadFigureWithTheBatchProgramsLineAndRunsNothing) {
  const std::vector<Figures> bad = {
      {"--seed", "1", "--machine1", "0"},    {"--seed", "1", "--arrival", "3,5"},
      {"--seed", "65536"},                   {"--seed", "1", "--runs", "1"},
      {"--seed", "1", "--confidence", "1"},  {"--seed", "1", "--machine4", "60,-1"},
      {"--seed", "1", "--minutes", "4e4"},   {"--seed", "1", "--versus"},
      {"--seed", "1", "--versus", "--runs", "5"},
  };
  for (const Figures& f : bad) {
    std::vector<double> trace{1.0};
    const nlohmann::json a = nlohmann::json::parse(explore::answer(f, trace));
    const batchrun::Ended ran = batchrun::run(f);
    ASSERT_EQ(ran.status, 2) << f[2];
    EXPECT_EQ(a.size(), 1u);
    EXPECT_EQ(a["error"].get<std::string>() + "\n", ran.err);
    EXPECT_TRUE(trace.empty());
    for (const explore::Document d : {explore::Document::json, explore::Document::numbers, explore::Document::queues})
      EXPECT_EQ(explore::document(f, d), "");
  }
}

}  // namespace

namespace {

// What each download is: the measures for the numbers, the trace (a row every hundredth of
// the run, at least a minute) for the queues, both in the JSON; --versus and B's figures last.
TEST(ExplorerDownloads, AskTheBatchProgramForWhatThePanelShows) {
  struct Case {
    Figures figures;
    explore::Document what;
    std::string line;
  };
  const std::vector<Case> cases = {
      {{"--seed", "1"}, explore::Document::json, "linesim-batch --seed 1 --measures --trace 60 --format json"},
      {{"--seed", "1"}, explore::Document::numbers, "linesim-batch --seed 1 --measures --format csv"},
      {{"--seed", "1"}, explore::Document::queues, "linesim-batch --seed 1 --trace 60 --format csv"},
      {{"--seed", "2", "--minutes", "150"}, explore::Document::queues, "linesim-batch --seed 2 --minutes 150 --trace 2 --format csv"},
      {{"--seed", "2", "--minutes", "99"}, explore::Document::json, "linesim-batch --seed 2 --minutes 99 --measures --trace 1 --format json"},
      {{"--seed", "3", "--versus", "--machine4", "50,8"}, explore::Document::numbers,
       "linesim-batch --seed 3 --measures --format csv --versus --machine4 50,8"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(explore::commandline(explore::commandfor(c.figures, c.what).arguments), c.line);
  }
  EXPECT_EQ(explore::commandline({"--arrival", "20,5", "it's"}), "linesim-batch --arrival 20,5 'it'\\''s'");
}

}  // namespace
