// linesim-batch's output as it goes: the same bytes for any number of jobs, through pipes,
// a full disk, a terminal with its progress line, and the ways a run is stopped.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/batch/batchrun.h"

namespace {

using batchrun::csvrecords;
using batchrun::Ended;
using batchrun::How;
using batchrun::parsed;
using batchrun::split;

TEST(BatchOutput, IsTheSameBytesForAnyNumberOfJobs) {
  for (const char* format : {"table", "csv", "json"}) {
    const std::vector<std::string> common = {"--seeds", "3,100-160,9,65500-65535", "--experiments", "2",
                                             "--runs", "10", "--per-run", "--format", format};
    auto with = [&](const char* jobs) {
      std::vector<std::string> args = common;
      args.insert(args.end(), {"--jobs", jobs});
      return batchrun::run(args);
    };
    const Ended one = with("1");
    ASSERT_EQ(one.status, 0) << one.err;
    ASSERT_GT(one.out.size(), 10000u);
    for (const char* jobs : {"2", "7", "64"}) {
      const Ended many = with(jobs);
      EXPECT_EQ(many.status, 0);
      EXPECT_TRUE(many.out == one.out) << format << " with --jobs " << jobs << " differs";
    }
    // Seed order, each seed's experiments in turn, and the summary last.
    if (std::string(format) == "csv") {
      const auto lines = split(one.out, '\n');
      EXPECT_EQ(lines[1].substr(0, 6), "3,1,1,");
      EXPECT_NE(one.out.find("\r\n9,1,1,"), std::string::npos);
      EXPECT_LT(one.out.find("\r\n160,2,1,"), one.out.find("\r\n9,1,1,"));
      EXPECT_EQ(lines[lines.size() - 2].substr(0, 14), "all,,greatest,");
    }
    if (std::string(format) == "json") {
      const nlohmann::json j = parsed(one.out);
      EXPECT_EQ(j["experiments"].size(), 2u * (1 + 61 + 1 + 36));
      EXPECT_EQ(j["summary"]["experiments"], 2 * (1 + 61 + 1 + 36));
      EXPECT_EQ(j["complete"], true);
    }
  }
}

TEST(BatchOutput, AFullDiskIsAnErrorAndAClosedPipeEndsQuietly) {
  const Ended full = batchrun::run({"--seeds", "0-20", "--format", "csv"}, {.stdoutfile = "/dev/full"});
  EXPECT_EQ(full.status, 1);
  EXPECT_EQ(full.err, "linesim-batch: cannot write the output: " + std::string(std::strerror(ENOSPC)) + "\n");

  // As head does: reads a little and goes away, while much more is to come.
  const Ended closed = batchrun::run({"--seed", "1", "--experiments", "100000", "--format", "csv", "--per-run"},
                                     {.closeafter = 1000});
  EXPECT_TRUE(closed.status == 128 + SIGPIPE || closed.status == 141) << closed.status;
  EXPECT_EQ(closed.err, "");
}

// What an interrupted document must be: whole experiments only (the last one's every row),
// no summary, and in JSON a document that says it is not whole.
void expectcutshort(const Ended& e, const std::string& format) {
  EXPECT_EQ(e.status, 130);
  EXPECT_EQ(e.err, "linesim-batch: interrupted\n");
  if (format == "csv") {
    const auto records = csvrecords(e.out);
    ASSERT_GT(records.size(), 1u);
    for (const auto& record : records) {
      ASSERT_EQ(record.size(), 11u);
      EXPECT_NE(record[0], "all");
    }
    EXPECT_EQ(records.back()[2], "halfwidth(0.95)");
  } else if (format == "json") {
    const nlohmann::json j = parsed(e.out);
    EXPECT_EQ(j["complete"], false);
    EXPECT_FALSE(j.contains("summary"));
    EXPECT_GT(j["experiments"].size(), 0u);
  } else {
    const std::string end = "\n\ninterrupted: the experiments above are whole, the rest did not run\n";
    ASSERT_GT(e.out.size(), end.size());
    EXPECT_EQ(e.out.substr(e.out.size() - end.size()), end);
    EXPECT_EQ(e.out.find("summary"), std::string::npos);
  }
}

TEST(BatchInterrupted, CtrlCInASweepEndsAfterWholeExperimentsAndClosesTheDocument) {
  for (const char* format : {"csv", "json", "table"}) {
    SCOPED_TRACE(format);
    const Ended e = batchrun::run({"--seeds", "0-65535", "--jobs", "3", "--format", format, "--per-run"},
                                  {.interruptafter = 200000});
    ASSERT_GT(e.out.size(), 200000u);
    expectcutshort(e, format);
  }
}

// Each seed's many experiments are cut short at one of them, late in the run: no summary
// from the seeds cut short, and no success.
TEST(BatchInterrupted, CtrlCLateInAFewSeedsOfManyExperimentsIsNoSuccess) {
  for (const char* format : {"csv", "json"}) {
    SCOPED_TRACE(format);
    const Ended e = batchrun::run({"--seeds", "1-3", "--experiments", "1000000", "--format", format},
                                  {.interruptat = 1000});
    expectcutshort(e, format);
    EXPECT_LT(e.afterstop, 10.0);
  }
}

// One seed's experiments: the stop is seen after the experiment under way, not at the end
// of the seed; SIGTERM and SIGHUP end the same way.
TEST(BatchInterrupted, AnyRequestToStopEndsOneSeedOfManyExperimentsAfterTheOneUnderWay) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    for (const char* format : {"csv", "json"}) {
      SCOPED_TRACE(testing::Message() << format << ", signal " << signal);
      const Ended e = batchrun::run({"--seed", "11", "--experiments", "1000000", "--format", format},
                                    {.interruptafter = 20000, .signal = signal});
      expectcutshort(e, format);
      // A million experiments take minutes; the one under way, milliseconds.
      EXPECT_LT(e.afterstop, 10.0);
    }
  }
}

// An experiment of 32767 runs of 32767 minutes in which something happens every minute
// takes seconds (minutes under the sanitizers): the first Ctrl-C waits for it, the second
// ends the program at once.
TEST(BatchInterrupted, ASecondCtrlCEndsAtOnce) {
  const std::vector<std::string> slow = {"--seed", "1", "--runs", "32767", "--minutes", "32767", "--arrival", "1,0",
                                         "--machine1", "1", "--machine2", "1", "--machine3", "1,0", "--machine4", "1,0"};
  const Ended e = batchrun::run(slow, {.interruptat = 300, .againafter = 200});
  EXPECT_EQ(e.status, 130);
  EXPECT_EQ(e.err, "linesim-batch: interrupted\n");
  EXPECT_LT(e.afterstop, 2.0);
  EXPECT_EQ(e.out.find("experiment 1"), std::string::npos) << "the experiment did not end";
}

// The summary that --seeds and --experiments ask for is held in memory: one that cannot be
// is refused before anything runs, with one line.
TEST(BatchMemory, ASummaryTooLargeForMemoryEndsWithAClearLine) {
  const Ended e = batchrun::run({"--seeds", "0-65535", "--experiments", "1000000000", "--format", "csv"});
  EXPECT_EQ(e.status, 1);
  EXPECT_EQ(e.err, "linesim-batch: the summary of 65536000000000 experiments does not fit in memory; "
                   "give fewer seeds or experiments\n");
  EXPECT_EQ(e.out, "");
#if !defined(__SANITIZE_ADDRESS__)
  // Within what the summary's sums allow, but more than any machine of ours holds (120 GB):
  // refused at once where the system refuses to promise memory it does not have.
  std::ifstream policy("/proc/sys/vm/overcommit_memory");
  int overcommit = 1;
  policy >> overcommit;
  if (overcommit == 1) GTEST_SKIP() << "this system promises any amount of memory";
  const Ended large = batchrun::run({"--seeds", "0-65535", "--experiments", "65536", "--format", "csv"});
  EXPECT_EQ(large.status, 1);
  EXPECT_EQ(large.err, "linesim-batch: the summary of 4294967296 experiments does not fit in memory; "
                       "give fewer seeds or experiments\n");
#endif
}

// Without --jobs, one worker for each processor the program may run on, not the machine's.
TEST(BatchJobs, AreByDefaultTheProcessorsTheProgramMayRunOn) {
  if (std::thread::hardware_concurrency() < 3) GTEST_SKIP() << "needs 3 processors to tell 2 from all";
  const Ended e = batchrun::run({"--seeds", "0-65535", "--format", "csv"},
                                {.interruptat = 600, .threadsafter = 300, .processors = 2});
  EXPECT_EQ(e.status, 130);
  EXPECT_EQ(e.threads, 3) << "the writer and two workers";
}

// The terminal's lines once every carriage return has done its work.
std::vector<std::string> lastlines(const std::string& shown) {
  std::vector<std::string> lines = batchrun::screenof(shown);
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

TEST(BatchProgress, ShowsOnATerminalAndNeverInAPipe) {
  const std::vector<std::string> args = {"--seeds", "0-799", "--jobs", "1", "--format", "csv"};
  const batchrun::OnTerminal t = batchrun::onterminal(args, false);
  EXPECT_EQ(t.status, 0);
  EXPECT_NE(t.shown.find(" of 800 seeds, "), std::string::npos) << t.shown;
  EXPECT_NE(t.shown.find(" left"), std::string::npos) << t.shown;
  EXPECT_EQ(t.out.find(" of 800"), std::string::npos);
  // Erased at the end: the terminal is left as it was.
  EXPECT_TRUE(lastlines(t.shown).empty()) << t.shown;

  const Ended piped = batchrun::run(args);
  EXPECT_EQ(piped.status, 0);
  EXPECT_EQ(piped.err, "");
  EXPECT_TRUE(piped.out == t.out) << "the same rows whether or not the progress shows";
}

// One seed: the line counts experiments, and its time left is what the rate shown gives for
// the experiments still to run; at the end it is erased.
TEST(BatchProgress, CountsOneSeedsExperimentsAndTheTimeLeft) {
  // A hundred thousand experiments take a minute or more: a second and a half of them.
  const batchrun::OnTerminal t =
      batchrun::onterminal({"--seed", "3", "--experiments", "100000", "--format", "csv"}, false, 1500);
  EXPECT_EQ(t.status, 130);
  int seen = 0;
  for (const std::string& piece : split(t.shown, '\r')) {
    long long done = 0, total = 0, rate = 0, minutes = 0, seconds = 0;
    if (std::sscanf(piece.c_str(), "%lld of %lld experiments, %lld/s, %lld:%lld left", &done, &total, &rate, &minutes,
                    &seconds) != 5)
      continue;
    ++seen;
    EXPECT_EQ(total, 100000);
    EXPECT_LT(done, total);
    EXPECT_LT(seconds, 60);
    if (rate > 10) {
      // The rate is shown rounded; the time left was worked from the unrounded one.
      const double left = static_cast<double>(total - done) / static_cast<double>(rate);
      EXPECT_NEAR(static_cast<double>(minutes * 60 + seconds), left, 1.0 + left * 0.1) << piece;
    }
  }
  EXPECT_GE(seen, 5) << t.shown;
  EXPECT_EQ(lastlines(t.shown), std::vector<std::string>{"linesim-batch: interrupted"}) << t.shown;

  const batchrun::OnTerminal whole = batchrun::onterminal({"--seed", "3", "--experiments", "400", "--format", "csv"}, false);
  EXPECT_EQ(whole.status, 0);
  EXPECT_NE(whole.shown.find(" of 400 experiments, "), std::string::npos) << whole.shown;
  EXPECT_TRUE(lastlines(whole.shown).empty()) << whole.shown;
}

// With the table on the same terminal, the progress line is cleared before each piece of
// the table, so that none of it is left among the rows.
TEST(BatchProgress, IsClearedBeforeOutputToTheSameTerminal) {
  const batchrun::OnTerminal t = batchrun::onterminal({"--seed", "8", "--experiments", "600", "--runs", "200"}, true);
  EXPECT_EQ(t.status, 0);
  EXPECT_NE(t.shown.find(" of 600 experiments, "), std::string::npos);
  const auto lines = lastlines(t.shown);
  ASSERT_GT(lines.size(), 600u * 9);
  for (const std::string& line : lines) {
    EXPECT_EQ(line.find(" left"), std::string::npos) << line;
    EXPECT_EQ(line.find("/s"), std::string::npos) << line;
  }
  EXPECT_EQ(lines.back().substr(0, 13), "finished by 4");
}

// In either language: the Russian line is longer in characters than in bytes it is not.
TEST(BatchProgress, IsClearedWhenTheRunIsInterrupted) {
  const struct {
    std::vector<std::string> locale;
    const char* progress;
    const char* interrupted;
  } cases[] = {
      {{}, " of 65536 seeds, ", "linesim-batch: interrupted"},
      {{"LANG=ru_RU.UTF-8"}, "зёрна: ", "linesim-batch: прервано"},
  };
  for (const auto& c : cases) {
    const batchrun::OnTerminal t = batchrun::onterminal({"--seeds", "0-65535", "--format", "csv"}, false, 600, c.locale);
    EXPECT_EQ(t.status, 130);
    EXPECT_NE(t.shown.find(c.progress), std::string::npos) << t.shown;
    EXPECT_EQ(lastlines(t.shown), std::vector<std::string>{c.interrupted}) << t.shown;
  }
}

}  // namespace
