// The batch program run as a user runs it: in a process of its own, through pipes or a
// pseudo-terminal, with signals sent to it as it goes, and what it wrote read back.
#pragma once

#include <csignal>
#include <cstddef>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace batchrun {

struct Ended {
  int status = -1;  // the exit status, or 128 + the signal that ended it
  std::string out, err;
  double afterstop = -1;  // seconds from the first signal sent to the end
  int threads = -1;       // the process's threads, when How::threadsafter asked
};

struct How {
  const char* stdoutfile = nullptr;  // stdout to this file instead of a pipe
  std::size_t closeafter = 0;        // close the pipe once this much came
  std::size_t interruptafter = 0;    // send `signal` once this much came
  int interruptat = -1;              // or this many milliseconds after the start
  int signal = SIGINT;
  int againafter = -1;               // the same signal again this many milliseconds later
  int threadsafter = -1;             // count the threads this many milliseconds after the start
  int processors = 0;                // run on the first this many processors only
  // The locale's variables ("LANG=ru_RU.UTF-8"); none set, the language is English whatever
  // the test's own environment says.
  std::vector<std::string> locale = {};
};

// Runs the program with these arguments and waits for its end.
Ended run(const std::vector<std::string>& args, How how = {});

// Runs the program with standard error on a pseudo-terminal, and standard output there too
// or in a pipe; gives what the terminal was sent. Ends it with SIGINT after `interruptat`
// milliseconds, if not negative.
struct OnTerminal {
  int status = -1;
  std::string shown, out;
};
OnTerminal onterminal(const std::vector<std::string>& args, bool outtoo, int interruptat = -1,
                      const std::vector<std::string>& locale = {});

// The lines a terminal shows after these bytes, UTF-8 a character to a column: a carriage
// return goes back to the start of the line, a line feed to the next; trailing spaces dropped.
std::vector<std::string> screenof(const std::string& bytes);

std::vector<std::string> split(const std::string& text, char by);
// The CSV's records, each split at its commas (no field of ours holds one).
std::vector<std::vector<std::string>> csvrecords(const std::string& text);

// The JSON document as a parser reads it; a document that does not parse fails the test.
nlohmann::json parsed(const std::string& text);

}  // namespace batchrun
