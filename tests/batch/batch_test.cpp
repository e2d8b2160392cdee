// linesim-batch as a user runs it: its command lines, its numbers against the window
// program's, its output through pipes, a full disk, a terminal and Ctrl-C.
#include <gtest/gtest.h>

#include <charconv>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "control/experimentrecord.h"
#include "control/program.h"
#include "model/productionline.h"
#include "platform/console.h"
#include "platform/display.h"
#include "platform/display_memory.h"
#include "tests/support/framerecorder.h"

namespace {

struct Ended {
  int status = -1;  // the exit status, or 128 + the signal that ended it
  std::string out, err;
};

struct How {
  const char* stdoutfile = nullptr;  // stdout to this file instead of a pipe
  std::size_t closeafter = 0;        // close the pipe once this much came
  std::size_t interruptafter = 0;    // send SIGINT once this much came
};

Ended runbatch(const std::vector<std::string>& args, How how = {}) {
  int out[2], err[2];
  EXPECT_EQ(pipe(out), 0);
  EXPECT_EQ(pipe(err), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    if (how.stdoutfile) {
      const int fd = open(how.stdoutfile, O_WRONLY);
      dup2(fd, 1);
    } else {
      dup2(out[1], 1);
    }
    dup2(err[1], 2);
    close(out[0]);
    close(err[0]);
    signal(SIGPIPE, SIG_DFL);
    std::vector<char*> argv{const_cast<char*>(LINESIM_BATCH)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(LINESIM_BATCH, argv.data());
    _exit(127);
  }
  close(out[1]);
  close(err[1]);
  Ended e;
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  bool interrupted = false;
  while (fds[0].fd >= 0 || fds[1].fd >= 0) {
    poll(fds, 2, -1);
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
      char buffer[65536];
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n <= 0) {
        close(fds[i].fd);
        fds[i].fd = -1;
        continue;
      }
      (i == 0 ? e.out : e.err).append(buffer, static_cast<std::size_t>(n));
    }
    if (how.closeafter && fds[0].fd >= 0 && e.out.size() >= how.closeafter) {
      close(fds[0].fd);
      fds[0].fd = -1;
    }
    if (how.interruptafter && !interrupted && e.out.size() >= how.interruptafter) {
      kill(pid, SIGINT);
      interrupted = true;
    }
  }
  int status = 0;
  waitpid(pid, &status, 0);
  e.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return e;
}

std::vector<std::string> split(const std::string& text, char by) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (std::size_t at; (at = text.find(by, from)) != std::string::npos; from = at + 1)
    parts.push_back(text.substr(from, at - from));
  parts.push_back(text.substr(from));
  return parts;
}

TEST(BatchCommandLine, EachGivesItsStatusErrorLineAndOutput) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;  // exactly
    std::string out;  // the start of standard output
  };
  const std::string seedrule = " is not a seed: give a whole number from 0 to 65535\n";
  const std::string mh = ": give M,H with H >= 0, M - H >= 1 and M + H <= 32766 (minutes)\n";
  const Case cases[] = {
      {{"--help"}, 0, "", "Usage: linesim-batch [options]\n"},
      {{"--version"}, 0, "", "linesim-batch 1.0\n"},
      {{"--seed", "12345", "--format", "csv"}, 0, "", "seed,experiment,row,interarrival,machine 1 queue,"},
      {{"--seed=00042", "--format=json"}, 0, "", "{\"program\":\"linesim-batch\",\"version\":\"1.0\",\"seeds\":\"42\","},
      {{"--seed", "7", "--runs", "2", "--minutes", "1", "--format", "csv"}, 0, "",
       "seed,experiment,row,interarrival,machine 1 queue,machine 2 queue,machine 3 queue,"
       "machine 4 queue,assembled,finished by 3,finished by 4\r\n7,1,mean,,0,0,0,0,0,0,0\r\n"},
      // The widest figures accepted; the most runs, and the longest, in two short experiments.
      {{"--seed", "9", "--arrival", "6,5", "--machine1", "1", "--machine2", "32767", "--machine3",
        "1.5,0.5", "--machine4", "32765,1", "--minutes", "32767", "--runs", "2", "--confidence",
        "0.5", "--experiments", "1", "--jobs", "1024", "--per-run", "--format", "table"},
       0, "", "linesim-batch 1.0, seed 9: 2 runs of 32767 minutes; arrival 6,5, machine1 1, "
              "machine2 32767, machine3 1.5,0.5, machine4 32765,1; confidence 0.5\n"},
      {{"--seed", "9", "--minutes", "1", "--runs", "32767", "--experiments", "1000000000", "--help"},
       0, "", "Usage: linesim-batch [options]\n"},
      {{"--seed", "9", "--minutes", "1", "--runs", "32767", "--format", "csv"}, 0, "",
       "seed,experiment,row,interarrival,machine 1 queue,machine 2 queue,machine 3 queue,"
       "machine 4 queue,assembled,finished by 3,finished by 4\r\n9,1,mean,,0,0,0,0,0,0,0\r\n"},
      {{"--frobnicate"}, 2, "linesim-batch: unknown option \"--frobnicate\" (see --help)\n", ""},
      {{"16"}, 2, "linesim-batch: unknown option \"16\" (see --help)\n", ""},
      {{"--seed"}, 2, "linesim-batch: --seed needs a value: a whole number from 0 to 65535\n", ""},
      {{"--seed", "65536"}, 2, "linesim-batch: --seed=\"65536\"" + seedrule, ""},
      {{"--seed", "-1"}, 2, "linesim-batch: --seed=\"-1\"" + seedrule, ""},
      {{"--seed", ""}, 2, "linesim-batch: --seed=\"\"" + seedrule, ""},
      {{"--seed", "1\n2"}, 2, "linesim-batch: --seed=\"1\\x0A2\"" + seedrule, ""},
      {{"--seeds", "1-2,x"}, 2, "linesim-batch: --seeds=\"x\"" + seedrule, ""},
      {{"--seeds", "9-3"}, 2, "linesim-batch: --seeds \"9-3\": give a range first-last with first at most last\n", ""},
      {{"--seeds", "1,"}, 2, "linesim-batch: --seeds=\"\"" + seedrule, ""},
      {{"--seed", "1", "--seeds", "1-2"}, 2, "linesim-batch: give --seed or --seeds, not both\n", ""},
      {{"--experiments", "0"}, 2, "linesim-batch: --experiments \"0\": give a whole number from 1 to 1000000000\n", ""},
      {{"--experiments", "1e3"}, 2, "linesim-batch: --experiments \"1e3\": give a whole number from 1 to 1000000000\n", ""},
      {{"--format", "xml"}, 2, "linesim-batch: --format \"xml\": give table, csv or json\n", ""},
      {{"--format"}, 2, "linesim-batch: --format needs a value: table, csv or json\n", ""},
      {{"--per-run=yes"}, 2, "linesim-batch: --per-run takes no value\n", ""},
      {{"--confidence", "1"}, 2, "linesim-batch: --confidence \"1\": give a number between 0 and 1, such as 0.95\n", ""},
      {{"--confidence", "0"}, 2, "linesim-batch: --confidence \"0\": give a number between 0 and 1, such as 0.95\n", ""},
      {{"--confidence", "95%"}, 2, "linesim-batch: --confidence \"95%\": give a number between 0 and 1, such as 0.95\n", ""},
      {{"--jobs", "0"}, 2, "linesim-batch: --jobs \"0\": give a whole number from 1 to 1024\n", ""},
      {{"--arrival", "5,5"}, 2, "linesim-batch: --arrival \"5,5\"" + mh, ""},
      {{"--arrival", "20"}, 2, "linesim-batch: --arrival \"20\"" + mh, ""},
      {{"--machine3", "60,-2"}, 2, "linesim-batch: --machine3 \"60,-2\"" + mh, ""},
      {{"--machine4", "32760,7"}, 2, "linesim-batch: --machine4 \"32760,7\"" + mh, ""},
      {{"--machine4", "nan,1"}, 2, "linesim-batch: --machine4 \"nan,1\"" + mh, ""},
      {{"--machine1", "0"}, 2, "linesim-batch: --machine1 \"0\": give a whole number from 1 to 32767\n", ""},
      {{"--machine2", "32768"}, 2, "linesim-batch: --machine2 \"32768\": give a whole number from 1 to 32767\n", ""},
      {{"--minutes", "40000"}, 2, "linesim-batch: --minutes \"40000\": give a whole number from 1 to 32767\n", ""},
      {{"--runs", "1"}, 2, "linesim-batch: --runs \"1\": give a whole number from 2 to 32767\n", ""},
      {{"--runs", "+5"}, 2, "linesim-batch: --runs \"+5\": give a whole number from 2 to 32767\n", ""},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& a : c.args) line += " " + a;
    SCOPED_TRACE("linesim-batch" + line);
    const Ended e = runbatch(c.args);
    EXPECT_EQ(e.status, c.status);
    EXPECT_EQ(e.err, c.err);
    if (c.status != 0) {
      EXPECT_EQ(e.out, "");
    }
    EXPECT_EQ(e.out.substr(0, c.out.size()), c.out);
  }
}

// The Averages of the window program's first experiments for a seed: its own loop, keys that
// each run one more experiment (none F1), then Alt-X. Its display keeps a table of the
// experiments, as the page does.
struct Finished {};
std::vector<model::Averages> shown;
testsupport::FrameRecorder page;

// The experiment as the tests' seeded program runs it, and as the real program does (with its
// record for the page): the same draws, the same averages.
using Experiment = void (*)();

std::vector<model::Averages> windowprogram(std::uint16_t seed, int experiments,
                                           Experiment experiment = control::runrecordedexperiment) {
  control::Operations program = {
      .initsvga256 = [] { platform::opendisplay("test"); },
      .initvga16 = [] { platform::opendisplay("test"); },
      .registerfont = [] {},
      .showtitle = [] {},
      .runexperiment = model::runexperiment,
      .showresults = [] { shown.push_back(model::averages); },
      .showcharts = [] { ADD_FAILURE() << "charts"; },
      .confirmexit = [] {},
      .finishwork = [] { throw Finished{}; },
  };
  program.runexperiment = experiment;
  platform::closedisplay();
  platform::clearkeys();
  platform::memorydisplay().reset();
  page.keepframes = false;
  page.keepexperiments = true;
  page.lastrecord.clear();
  platform::setdisplay(&page);
  const int keys[] = {13, 'a', 333, 32};
  for (int i = 0; i + 1 < experiments; ++i) platform::memorydisplay().typekey(keys[i % 4]);
  platform::memorydisplay().typekey(301);
  setenv(control::seedvariable, std::to_string(seed).c_str(), 1);
  shown.clear();
  const char* argv[] = {"linesim"};
  try {
    control::runprogram(1, argv, program);
  } catch (const Finished&) {
  }
  unsetenv(control::seedvariable);
  platform::closedisplay();
  platform::setdisplay(nullptr);
  return shown;
}

std::uint32_t bitsof(float f) {
  return __builtin_bit_cast(std::uint32_t, f);
}

float readfloat(const std::string& text) {
  float f = -1;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), f);
  EXPECT_TRUE(r.ec == std::errc() && r.ptr == text.data() + text.size()) << text;
  return f;
}

TEST(BatchNumbers, AreTheWindowProgramsAveragesAndTheRunsSumToThem) {
  constexpr int experiments = 3;
  for (std::uint16_t seed : {0, 1, 777, 12345, 31337, 65535}) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    const std::vector<model::Averages> want = windowprogram(seed, experiments, model::runexperiment);
    ASSERT_EQ(want.size(), static_cast<std::size_t>(experiments));
    const std::vector<model::Averages> recorded = windowprogram(seed, experiments, control::runrecordedexperiment);
    ASSERT_EQ(recorded.size(), want.size());
    for (int k = 0; k < experiments; ++k)
      EXPECT_EQ(0, std::memcmp(&recorded[k], &want[k], sizeof want[k])) << "experiment " << k + 1;
    const Ended e = runbatch({"--seed", std::to_string(seed), "--experiments", std::to_string(experiments),
                              "--format", "csv", "--per-run"});
    ASSERT_EQ(e.status, 0) << e.err;
    std::vector<std::vector<std::string>> rows;
    for (const std::string& line : split(e.out, '\n'))
      if (!line.empty()) rows.push_back(split(line.substr(0, line.size() - 1), ','));
    int means = 0;
    long sums[experiments + 1][7] = {};
    for (const auto& row : rows) {
      if (row[0] == "seed") continue;
      ASSERT_EQ(row.size(), 11u);
      ASSERT_EQ(row[0], std::to_string(seed));
      const int k = std::stoi(row[1]);
      ASSERT_TRUE(k >= 1 && k <= experiments);
      if (row[2] == "mean") {
        const float* w = &want[k - 1].avgload1;
        for (int i = 0; i < 7; ++i)
          EXPECT_EQ(bitsof(readfloat(row[4 + i])), bitsof(w[i])) << "experiment " << k << " average " << i;
        for (int i = 0; i < 7; ++i)
          EXPECT_EQ(static_cast<float>(sums[k][i] / 100.0), w[i]) << "runs of experiment " << k;
        ++means;
      } else if (row[2] != "screen" && row[2] != "deviation" && row[2] != "halfwidth(0.95)") {
        for (int i = 0; i < 7; ++i) sums[k][i] += std::stoi(row[4 + i]);
      }
    }
    EXPECT_EQ(means, experiments);
  }
}

// The record the window program hands a display that keeps a table after each experiment:
// the same numbers, rounded the same way, and the same CSV as the batch program prints for
// that seed.
std::string jsonstring(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '\r') out += "\\r";
    else if (c == '\n') out += "\\n";
    else if (c == '"' || c == '\\') out += std::string("\\") + c;
    else out += c;
  }
  return out + "\"";
}

TEST(ExperimentRecord, AfterEachExperimentIsWhatTheBatchProgramPrintsForTheSeed) {
  for (std::uint16_t seed : {4, 12345}) {
    for (int experiments : {1, 3}) {
      SCOPED_TRACE(testing::Message() << "seed " << seed << ", " << experiments << " experiments");
      windowprogram(seed, experiments);
      const std::string record = page.lastrecord;
      const std::vector<std::string> common = {"--seed", std::to_string(seed), "--experiments",
                                               std::to_string(experiments)};
      std::vector<std::string> csvargs = common;
      csvargs.insert(csvargs.end(), {"--format", "csv", "--per-run"});
      const Ended e = runbatch(csvargs);
      ASSERT_EQ(e.status, 0);
      // The last experiment's screen row, and the CSV's lines it adds (the header before the
      // first experiment's).
      std::string shownlist, added;
      for (const std::string& line : split(e.out, '\n')) {
        const auto row = split(line.substr(0, line.size() ? line.size() - 1 : 0), ',');
        if (!line.empty() && row[0] == "seed" && experiments == 1) added += line + "\n";
        if (row.size() != 11 || row[1] != std::to_string(experiments)) continue;
        added += line + "\n";
        if (row[2] == "screen")
          for (int i = 4; i < 11; ++i) shownlist += std::string(i > 4 ? "," : "") + "\"" + row[i] + "\"";
      }
      // The half-widths as the batch program's table shows them: the last column of the
      // experiment's seven rows.
      const Ended table = runbatch(common);
      ASSERT_EQ(table.status, 0);
      const std::vector<std::string> lines = split(table.out, '\n');
      std::string halfwidths;
      for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] != "seed " + std::to_string(seed) + ", experiment " + std::to_string(experiments))
          continue;
        for (std::size_t k = i + 2; k < i + 9 && k < lines.size(); ++k)
          halfwidths += std::string(halfwidths.empty() ? "" : ",") + "\"" +
                        lines[k].substr(lines[k].find_last_of(' ') + 1) + "\"";
      }
      EXPECT_EQ(record, "{\"experiment\":" + std::to_string(experiments) + ",\"shown\":[" +
                            shownlist + "],\"halfwidths\":[" + halfwidths + "],\"csvrows\":" +
                            jsonstring(added) + "}");
    }
  }
}

TEST(BatchOutput, IsTheSameBytesForAnyNumberOfJobs) {
  for (const char* format : {"table", "csv", "json"}) {
    const std::vector<std::string> common = {"--seeds", "3,100-160,9,65500-65535", "--experiments", "2",
                                             "--runs", "10", "--per-run", "--format", format};
    auto with = [&](const char* jobs) {
      std::vector<std::string> args = common;
      args.insert(args.end(), {"--jobs", jobs});
      return runbatch(args);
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
  }
}

TEST(BatchOutput, AFullDiskIsAnErrorAndAClosedPipeEndsQuietly) {
  const Ended full = runbatch({"--seeds", "0-20", "--format", "csv"}, {.stdoutfile = "/dev/full"});
  EXPECT_EQ(full.status, 1);
  EXPECT_EQ(full.err, "linesim-batch: cannot write the output: " + std::string(std::strerror(ENOSPC)) + "\n");

  // As head does: reads a little and goes away, while much more is to come.
  const Ended closed = runbatch({"--seed", "1", "--experiments", "100000", "--format", "csv", "--per-run"},
                                {.closeafter = 1000});
  EXPECT_TRUE(closed.status == 128 + SIGPIPE || closed.status == 141) << closed.status;
  EXPECT_EQ(closed.err, "");
}

TEST(BatchOutput, CtrlCEndsAfterAWholeRowAndClosesTheDocument) {
  for (const char* format : {"csv", "json"}) {
    SCOPED_TRACE(format);
    const Ended e = runbatch({"--seeds", "0-65535", "--jobs", "3", "--format", format, "--per-run"},
                             {.interruptafter = 200000});
    EXPECT_EQ(e.status, 130);
    EXPECT_EQ(e.err, "linesim-batch: interrupted\n");
    ASSERT_GT(e.out.size(), 200000u);
    if (std::string(format) == "csv") {
      // Every row whole; no summary of a sweep that did not end.
      ASSERT_EQ(e.out.substr(e.out.size() - 2), "\r\n");
      const auto lines = split(e.out.substr(0, e.out.size() - 2), '\n');
      for (const std::string& line : lines) ASSERT_EQ(split(line, ',').size(), 11u) << line;
      EXPECT_EQ(e.out.find("all,,"), std::string::npos);
      EXPECT_NE(lines.back().find(",halfwidth(0.95),,"), std::string::npos);
    } else {
      EXPECT_EQ(e.out.substr(e.out.size() - 5), "}\n]}\n");
    }
  }
}

// Runs the batch program with standard error on a pseudo-terminal and standard output in a
// pipe, and gives what the terminal showed.
std::string terminalshows(const std::vector<std::string>& args, std::string& out) {
  int pipefd[2];
  EXPECT_EQ(pipe(pipefd), 0);
  int terminal = -1;
  const pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
  if (pid == 0) {
    dup2(pipefd[1], 1);
    close(pipefd[0]);
    std::vector<char*> argv{const_cast<char*>(LINESIM_BATCH)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(LINESIM_BATCH, argv.data());
    _exit(127);
  }
  close(pipefd[1]);
  std::string shown;
  pollfd fds[2] = {{pipefd[0], POLLIN, 0}, {terminal, POLLIN, 0}};
  while (fds[0].fd >= 0) {
    poll(fds, 2, -1);
    char buffer[65536];
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n <= 0) {
        fds[i].fd = -1;
        continue;
      }
      (i == 0 ? out : shown).append(buffer, static_cast<std::size_t>(n));
    }
  }
  int status = 0;
  waitpid(pid, &status, 0);
  for (ssize_t n; (n = read(terminal, nullptr, 0)) > 0;) {
  }
  close(pipefd[0]);
  close(terminal);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  return shown;
}

TEST(BatchProgress, ShowsOnATerminalAndNeverInAPipe) {
  const std::vector<std::string> args = {"--seeds", "0-799", "--jobs", "1", "--format", "csv"};
  std::string out;
  const std::string shown = terminalshows(args, out);
  EXPECT_NE(shown.find(" of 800 seeds, "), std::string::npos) << shown;
  EXPECT_NE(shown.find(" left"), std::string::npos) << shown;
  EXPECT_EQ(out.find(" of 800"), std::string::npos);

  const Ended piped = runbatch(args);
  EXPECT_EQ(piped.status, 0);
  EXPECT_EQ(piped.err, "");
  EXPECT_TRUE(piped.out == out) << "the same rows whether or not the progress shows";
}

}  // namespace
