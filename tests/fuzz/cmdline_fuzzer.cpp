// Arbitrary command lines and seeds through the program's frame. The input's first byte says
// whether LINESIM_SEED is set (its low bit); if so, the text after it up to the first NUL is
// its value. The rest, split at its NUL bytes, is argv (nothing is argc 0). Every start ends
// one of three ways: the usage text on standard output, byte for byte, with status 0 and no
// graphics, whatever the seed; a seed that is none refused with status 2 and its one line on
// standard error, before any graphics; or the graphics start-up in the mode the first
// argument selects, with nothing written and the sequence seeded from LINESIM_SEED.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "control/program.h"
#include "gfx/graphics.h"
#include "gfx/startup.h"
#include "platform/console.h"
#include "platform/display.h"
#include "platform/display_memory.h"
#include "model/random.h"
#include "platform/process.h"
#include "tests/fuzz/seedvariable.h"
#include "tests/support/memorygraphics.h"

namespace {

[[noreturn]] void fail(int line, const char* what) {
  std::fprintf(stderr, "cmdline_fuzzer.cpp:%d: %s\n", line, what);
  std::abort();
}
#define EXPECT(cond)                    \
  do {                                  \
    if (!(cond)) fail(__LINE__, #cond); \
  } while (0)

// The usage text as it reaches the terminal, UTF-8.
const std::string usage =
    "\nПpи запуске пpогpаммы допустим следующий паpаметp:\n"
    "   16 или /16 или -16  - для pаботы в pежиме VGA 16 цветов;\n";

// Standard output goes to a file in memory, read back after each command line; standard
// error too while the program runs, and back to the fuzzer's own after.
int outfd = -1, errfd = -1, stderrfd = -1;

std::string take(int fd) {
  std::fflush(stdout);
  std::fflush(stderr);
  std::string out;
  char buffer[4096];
  for (off_t at = 0;;) {
    const ssize_t n = pread(fd, buffer, sizeof buffer, at);
    if (n <= 0) break;
    out.append(buffer, static_cast<std::size_t>(n));
    at += n;
  }
  if (ftruncate(fd, 0) != 0 || lseek(fd, 0, SEEK_SET) != 0) fail(__LINE__, "ftruncate");
  return out;
}

// The start-up ran: the frame is stopped at the title, before anything waits for a key.
struct Started {};

std::vector<std::string> calls;

const control::Operations program = {
    .initsvga256 =
        [] {
          calls.push_back("init256");
          gfx::initsvga256();
        },
    .initvga16 =
        [] {
          calls.push_back("init16");
          gfx::initvga16();
        },
    .registerfont =
        [] {
          calls.push_back("font");
          gfx::registertripfont();
        },
    .showtitle = [] { throw Started{}; },
    .runexperiment = [] { fail(__LINE__, "an experiment before the title"); },
    .showresults = [] { fail(__LINE__, "results before the title"); },
    .showcharts = [] { fail(__LINE__, "charts before the title"); },
    .confirmexit = [] { fail(__LINE__, "the exit dialog before the title"); },
    .finishwork = [] { fail(__LINE__, "finishwork before the title"); },
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  outfd = memfd_create("stdout", 0);
  if (outfd < 0 || dup2(outfd, STDOUT_FILENO) < 0) fail(__LINE__, "no file for stdout");
  errfd = memfd_create("stderr", 0);
  stderrfd = dup(STDERR_FILENO);
  if (errfd < 0 || stderrfd < 0) fail(__LINE__, "no file for stderr");
  platform::setexithandler([](int status) {
    std::fprintf(stderr, "the program ended with status %d\n", status);
    std::abort();
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::size_t i = 0;
  std::optional<std::uint16_t> seed;
  bool seedset = false;
  if (size > 0 && (data[i++] & 1) != 0) {
    std::string text;
    for (; i < size && data[i] != 0; ++i) text += static_cast<char>(data[i]);
    if (i < size) ++i;  // the NUL after it
    seed = fuzzsupport::setseed(text);
    seedset = true;
  } else {
    unsetenv(control::seedvariable);
  }
  std::vector<std::string> args;
  if (i < size) {
    args.emplace_back();
    for (; i < size; ++i) {
      if (data[i] == 0) {
        args.emplace_back();
      } else {
        args.back().push_back(static_cast<char>(data[i]));
      }
    }
  }
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(args.size());

  testsupport::closegraphics();
  calls.clear();
  bool started = false;
  int status = -1;
  if (dup2(errfd, STDERR_FILENO) < 0) fail(__LINE__, "dup2");
  try {
    status = control::runprogram(argc, argv.data(), program);
  } catch (const Started&) {
    started = true;
  }
  if (dup2(stderrfd, STDERR_FILENO) < 0) fail(__LINE__, "dup2");
  const std::string out = take(outfd);
  const std::string err = take(errfd);

  const bool vga16 = argc >= 2 && (args[1] == "16" || args[1] == "/16" || args[1] == "-16");
  if ((argc < 2 || vga16) && seedset && !seed) {
    EXPECT(!started);
    EXPECT(status == control::seederrorstatus);
    EXPECT(out.empty());
    EXPECT(fuzzsupport::seedrefusal(err));
    EXPECT(calls.empty());
    EXPECT(!platform::displayopen());
    EXPECT(platform::memorydisplay().opencount() == 0);
  } else if (argc < 2 || vga16) {
    EXPECT(started);
    EXPECT(out.empty() && err.empty());
    // The sequence starts where the seed starts it.
    if (seed) {
      const int next = model::rand();
      model::srand(*seed);
      EXPECT(model::rand() == next);
    }
    EXPECT(calls == (std::vector<std::string>{vga16 ? "init16" : "init256", "font"}));
    EXPECT(platform::displayopen());
    EXPECT(gfx::maxx == 639 && gfx::maxy == 479);
    EXPECT(platform::memorydisplay().title() ==
           (vga16 ? "linesim - 640 x 480, 16 colours" : "linesim - 640 x 480, 256 colours"));
    EXPECT(control::svgamode == (vga16 ? 0 : 1));
  } else {
    EXPECT(!started);
    EXPECT(status == 0);
    EXPECT(out == usage && err.empty());
    EXPECT(calls.empty());
    EXPECT(!platform::displayopen());
    EXPECT(platform::memorydisplay().opencount() == 0);
    EXPECT(gfx::maxx == 0);
  }
  testsupport::closegraphics();
  return 0;
}
