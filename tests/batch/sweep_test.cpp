// The order of the text when the workers may hardly run ahead of the writer: every wait for
// room and for the seed going out next is taken; the bytes waiting are one budget for all
// the jobs.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "batch/options.h"
#include "batch/sweep.h"

namespace {

std::string sweep(std::vector<const char*> args, const batch::Ahead& ahead) {
  args.insert(args.begin(), "linesim-batch");
  const batch::Parsed parsed = batch::parsecommandline(static_cast<int>(args.size()), args.data(), "0");
  EXPECT_TRUE(parsed.options) << parsed.error;
  if (!parsed.options) return {};
  const std::atomic<bool> stop = false;
  std::string out;
  const batch::Ending e = batch::runbatch(
      *parsed.options, 1,
      [&](std::string_view text) {
        out += text;
        return true;
      },
      stop, [](long long, long long, batch::Unit) {}, ahead);
  EXPECT_EQ(e, batch::Ending::finished);
  return out;
}

TEST(BatchSweep, GivesTheSameBytesHoweverLittleMayWait) {
  struct Case {
    const char* jobs;
    batch::Ahead ahead;
  };
  const Case cases[] = {
      {"3", {1, 1}},            // one seed at a time, nothing held back
      {"4", {2, 1}},            // the next seed runs, its text waits for its turn
      {"5", {3, 3000}},         // a few rows of text may wait, then the workers do
      {"8", {1000, 1}},         // far ahead in seeds, not in bytes
      {"8", {1000, 20000}},     // the budget shared by eight
      {"7", {1000, 1 << 20}},   // as the program runs
  };
  for (const char* format : {"csv", "json"}) {
    const std::vector<const char*> common = {"--seeds", "5,200-230,17", "--experiments", "3", "--runs", "5",
                                             "--per-run", "--format", format};
    std::vector<const char*> one = common;
    one.insert(one.end(), {"--jobs", "1"});
    const std::string expected = sweep(one, {});
    ASSERT_GT(expected.size(), 10000u);
    for (const Case& c : cases) {
      std::vector<const char*> args = common;
      args.insert(args.end(), {"--jobs", c.jobs});
      EXPECT_TRUE(sweep(args, c.ahead) == expected)
          << format << ", --jobs " << c.jobs << ", " << c.ahead.seeds << " seeds and " << c.ahead.bytes
          << " bytes ahead";
    }
  }
}

// While the output stalls, the workers fill one budget together, whatever their number: at
// most the budget waits, and the text of the seed going out next, which is never held back.
TEST(BatchSweep, WorkersAheadOfAStalledOutputHoldOneBudgetForAll) {
  const std::vector<const char*> args = {"linesim-batch", "--seeds", "1-800", "--runs", "5", "--minutes", "600",
                                         "--per-run", "--format", "csv", "--jobs", "8"};
  const batch::Parsed parsed = batch::parsecommandline(static_cast<int>(args.size()), args.data(), "0");
  ASSERT_TRUE(parsed.options) << parsed.error;
  const std::atomic<bool> stop = false;
  constexpr std::size_t budget = 20000;
  std::size_t mostheld = 0;
  int writes = 0;
  const batch::Ending e = batch::runbatch(
      *parsed.options, 1,
      [&](std::string_view) {
        // The first seed's text (the workers start after the document's head): while this
        // write lasts, they run until the budget is full.
        if (++writes == 2) std::this_thread::sleep_for(std::chrono::milliseconds(500));
        return true;
      },
      stop, [](long long, long long, batch::Unit) {}, {1000, budget, &mostheld});
  EXPECT_EQ(e, batch::Ending::finished);
  // One seed's text is about 900 bytes: eight budgets would let all 800 seeds wait.
  EXPECT_GT(mostheld, budget - 2000) << "the workers ran ahead";
  EXPECT_LE(mostheld, budget + 2000);
}

}  // namespace
