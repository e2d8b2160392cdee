// The whole program run in the test's own process, the way every test that runs it does:
// a fresh process state, a seed, a mode and keys in; the frames it showed, the screen it
// ended on and how it ended out.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "control/program.h"
#include "messages/messages.h"
#include "tests/support/frame.h"
#include "tests/support/memorygraphics.h"

namespace testsupport {

// Every program-wide variable of every layer back to the value a new process starts with:
// the language of our messages, the model's state and random sequence, the screens'
// buffers, the graphics device, the control loop's key, mode and records, and the
// platform's display, console, far heap, framebuffer and handlers. The memory display is the
// display again.
void freshprocess();

// One program-wide variable as the compiler names it (a function's parameters as "(...)"),
// with the file it is in where another file has one of the same name, and what freshprocess
// calls to put it back; no reset where it is left as it is on purpose, and kept says why.
// tests/state holds the test programs' own binaries against this table: a variable that it
// does not name fails there, so that none can be forgotten.
struct ProgramWide {
  const char* file;
  const char* name;
  void (*reset)();
  const char* kept = nullptr;
};
std::span<const ProgramWide> programwide();

struct ProgramStart {
  // The sequence is seeded with this as the title ends, in place of the clock's seed; the
  // title draws no random numbers, so the screens are those of a start whose clock said it.
  // None: the program seeds as it does by itself (the clock, or LINESIM_SEED).
  std::optional<std::uint16_t> seed = 1;
  GraphicsMode mode = GraphicsMode::svga256;
  // The language of our own words, as the program's main takes it from the platform.
  messages::Language language{};
  // The command line after the program's name; none: "16" for vga16, nothing for svga256.
  std::optional<std::vector<std::string>> arguments;
  // Codes as readkey gives them (97, 27, 315), typed from 0.1 s on this far apart on the
  // memory display's clock, as a person types; 0: all of them at once, before the start.
  std::vector<int> keys;
  std::uint64_t keyspacing_ms = 1000;
  // The operations the program drives; none: the real model, screens and graphics.
  const control::Operations* operations = nullptr;
  // False: no copy of the frames is kept, for runs of many thousand screens.
  bool recordframes = true;
  // The display keeps a table of the experiments, as the page does: each one's record is
  // made (ProgramRun::lastrecord).
  bool keeprecords = false;
  // With the frames kept: run after each frame is taken, and asked for input at each wait
  // (FrameRecorder).
  std::function<void()> afterpresent;
  std::function<bool()> input;
};

struct ProgramRun {
  enum class End {
    exited,    // through the process exit (finishwork, a failed start-up, a closed window)
    returned,  // runprogram returned: the usage text or a bad seed
    waiting,   // waiting for a key when the keys ran out
  };
  End end = End::waiting;
  int status = 0;  // the exit or return status
  std::vector<Frame> frames;  // what stood on the screen at each wait for a key
  Frame last{};               // the screen as the run stopped
  std::string lastrecord;     // with keeprecords: the last record (the last experiment's)
  int records = 0;            // and how many, the table's heads included
};

// Runs the program from a fresh process state. Afterwards the process is as the program left
// it, for the test to look at: the display, keys, far heap and the rest are as they were
// when it stopped.
ProgramRun runprogram(const ProgramStart& start);

}  // namespace testsupport
