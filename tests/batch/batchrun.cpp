/*
 * Starts the program named by LINESIM_BATCH in a child process, gathers what it writes and how it
 * ended, and turns such output into screen lines, CSV records or JSON for a test to check. Both
 * launchers take the same path: open the descriptors, fork, let the child rearrange them and pass
 * through execbatch, and have the parent read until both streams have ended. Only then is the
 * child reaped, so its pid stays its own while signals are sent to it. The poll loops wake every
 * few milliseconds, so timed actions happen even when the program is silent.
 */
#include "tests/batch/batchrun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <pty.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

namespace batchrun {

namespace {

using Clock = std::chrono::steady_clock;

int millisecondssince(Clock::time_point t) {
  return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count());
}

// putenv keeps the pointer it is given, so the strings in locale must outlive the call; they do,
// since execv replaces the process or _exit ends it.
[[noreturn]] void execbatch(const std::vector<std::string>& args, const std::vector<std::string>& locale) {
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LC_CTYPE", "LANG"}) unsetenv(name);
  for (const std::string& variable : locale) putenv(const_cast<char*>(variable.c_str()));
  std::vector<char*> argv{const_cast<char*>(LINESIM_BATCH)};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execv(LINESIM_BATCH, argv.data());
  // Reached only when execv fails. _exit skips the exit handlers and buffered output the child
  // copied from the test process; the caller sees status 127.
  _exit(127);
}

int threadsof(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("Threads:", 0) == 0) return std::stoi(line.substr(8));
  return -1;
}

}  // namespace

Ended run(const std::vector<std::string>& args, How how) {
  int out[2], err[2];
  EXPECT_EQ(pipe(out), 0);
  EXPECT_EQ(pipe(err), 0);
  const Clock::time_point start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    if (how.stdoutfile) {
      const int fd = open(how.stdoutfile, O_WRONLY);
      dup2(fd, 1);
    } else {
      dup2(out[1], 1);
    }
    dup2(err[1], 2);
    // A read end left open here would count as a reader, and the program would get no SIGPIPE
    // after the parent closes its own end for closeafter.
    close(out[0]);
    close(err[0]);
    signal(SIGPIPE, SIG_DFL);
    if (how.processors > 0) {
      cpu_set_t set;
      CPU_ZERO(&set);
      for (int i = 0; i < how.processors; ++i) CPU_SET(i, &set);
      sched_setaffinity(0, sizeof set, &set);
    }
    execbatch(args, how.locale);
  }
  // Reads report the end only when every write end is closed, so the parent must drop its copies
  // or the loop below would not finish.
  close(out[1]);
  close(err[1]);
  Ended e;
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  Clock::time_point stopped{};
  bool signalled = false, again = false;
  while (fds[0].fd >= 0 || fds[1].fd >= 0) {
    // poll passes over entries with a negative fd, which is how a finished stream is marked.
    poll(fds, 2, 5);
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
    // Sizes are checked after a whole read, so up to 65535 bytes beyond the asked count may
    // already be in.
    if (how.closeafter && fds[0].fd >= 0 && e.out.size() >= how.closeafter) {
      close(fds[0].fd);
      fds[0].fd = -1;
    }
    if (how.threadsafter >= 0 && e.threads < 0 && millisecondssince(start) >= how.threadsafter)
      e.threads = threadsof(pid);
    const bool due = (how.interruptafter && e.out.size() >= how.interruptafter) ||
                     (how.interruptat >= 0 && millisecondssince(start) >= how.interruptat);
    if (due && !signalled) {
      kill(pid, how.signal);
      signalled = true;
      stopped = Clock::now();
    }
    if (signalled && how.againafter >= 0 && !again && millisecondssince(stopped) >= how.againafter) {
      kill(pid, how.signal);
      again = true;
    }
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (signalled) e.afterstop = std::chrono::duration<double>(Clock::now() - stopped).count();
  // Death by SIGINT, signal 2, gives 130.
  e.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return e;
}

OnTerminal onterminal(const std::vector<std::string>& args, bool outtoo, int interruptat,
                      const std::vector<std::string>& locale) {
  int pipefd[2];
  EXPECT_EQ(pipe(pipefd), 0);
  int terminal = -1;
  const Clock::time_point start = Clock::now();
  const pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
  if (pid == 0) {
    // With outtoo the child closes both pipe ends below, so the pipe ends early and out stays
    // empty.
    if (!outtoo) dup2(pipefd[1], 1);
    close(pipefd[0]);
    close(pipefd[1]);
    execbatch(args, locale);
  }
  close(pipefd[1]);
  OnTerminal t;
  pollfd fds[2] = {{pipefd[0], POLLIN, 0}, {terminal, POLLIN, 0}};
  bool signalled = false;
  // The pipe ends when the program does; the terminal, when its last reader has gone.
  while (fds[0].fd >= 0 || fds[1].fd >= 0) {
    poll(fds, 2, 5);
    char buffer[65536];
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      // On Linux the terminal's read fails with EIO rather than returning 0 once the other side is
      // closed, so an error is a normal end here.
      if (n <= 0) {
        fds[i].fd = -1;
        continue;
      }
      (i == 0 ? t.out : t.shown).append(buffer, static_cast<std::size_t>(n));
    }
    if (interruptat >= 0 && !signalled && millisecondssince(start) >= interruptat) {
      kill(pid, SIGINT);
      signalled = true;
    }
  }
  int status = 0;
  waitpid(pid, &status, 0);
  close(pipefd[0]);
  close(terminal);
  t.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return t;
}

std::vector<std::string> screenof(const std::string& bytes) {
  // Each line's columns, a character each.
  std::vector<std::vector<std::string>> cells(1);
  std::size_t column = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\r') {
      column = 0;
    } else if (c == '\n') {
      cells.emplace_back();
      column = 0;
    } else {
      std::size_t n = 1;
      while (i + n < bytes.size() && (static_cast<unsigned char>(bytes[i + n]) & 0xC0) == 0x80) ++n;
      std::vector<std::string>& line = cells.back();
      if (line.size() <= column) line.resize(column + 1, " ");
      line[column++] = bytes.substr(i, n);
      i += n - 1;
    }
  }
  std::vector<std::string> lines;
  for (const std::vector<std::string>& line : cells) {
    std::string text;
    for (const std::string& cell : line) text += cell;
    // For a line of spaces only, find_last_not_of gives npos, and npos + 1 wraps to 0: the line
    // becomes empty.
    lines.push_back(text.substr(0, text.find_last_not_of(' ') + 1));
  }
  return lines;
}

std::vector<std::string> split(const std::string& text, char by) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (std::size_t at; (at = text.find(by, from)) != std::string::npos; from = at + 1)
    parts.push_back(text.substr(from, at - from));
  parts.push_back(text.substr(from));
  return parts;
}

std::vector<std::vector<std::string>> csvrecords(const std::string& text) {
  std::vector<std::vector<std::string>> records;
  std::size_t from = 0;
  for (std::size_t at; (at = text.find("\r\n", from)) != std::string::npos; from = at + 2)
    records.push_back(split(text.substr(from, at - from), ','));
  EXPECT_EQ(from, text.size()) << "the CSV ends inside a record";
  return records;
}

nlohmann::json parsed(const std::string& text) {
  // The false turns exceptions off: bad input gives a discarded value for the check below to
  // report.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  EXPECT_FALSE(j.is_discarded()) << "not a JSON document:\n" << text.substr(0, 2000);
  return j;
}

}  // namespace batchrun
