// The order of the text when the workers may hardly run ahead of the writer: every wait for
// room and for the seed going out next is taken, and the bytes stay those of one job.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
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
      stop, [](long long, long long, const char*) {}, ahead);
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
      {"5", {3, 3000}},         // a few rows of text may wait, then the worker does
      {"8", {1000, 1}},         // far ahead in seeds, not in bytes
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
          << format << ", --jobs " << c.jobs << ", " << c.ahead.seeds << " seeds and " << c.ahead.bytesperjob
          << " bytes a job ahead";
    }
  }
}

}  // namespace
