// Arbitrary command lines through the program's frame: the input, split at its NUL bytes, is
// argv (an empty input is argc 0). Every command line ends one of two ways: the usage text on
// standard output, byte for byte, with status 0 and no graphics; or the graphics start-up in
// the mode the first argument selects, with nothing written.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "control/program.h"
#include "gfx/graphics.h"
#include "gfx/startup.h"
#include "platform/console.h"
#include "platform/display.h"
#include "platform/display_memory.h"
#include "platform/process.h"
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

// Standard output goes to a file in memory, read back after each command line.
int outfd = -1;

std::string takeoutput() {
  std::fflush(stdout);
  std::string out;
  char buffer[4096];
  for (off_t at = 0;;) {
    const ssize_t n = pread(outfd, buffer, sizeof buffer, at);
    if (n <= 0) break;
    out.append(buffer, static_cast<std::size_t>(n));
    at += n;
  }
  if (ftruncate(outfd, 0) != 0 || lseek(outfd, 0, SEEK_SET) != 0) fail(__LINE__, "ftruncate");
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
  platform::setexithandler([](int status) {
    std::fprintf(stderr, "the program ended with status %d\n", status);
    std::abort();
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> args;
  if (size > 0) {
    args.emplace_back();
    for (std::size_t i = 0; i < size; ++i) {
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
  try {
    status = control::runprogram(argc, argv.data(), program);
  } catch (const Started&) {
    started = true;
  }
  const std::string out = takeoutput();

  const bool vga16 = argc >= 2 && (args[1] == "16" || args[1] == "/16" || args[1] == "-16");
  if (argc < 2 || vga16) {
    EXPECT(started);
    EXPECT(out.empty());
    EXPECT(calls == (std::vector<std::string>{vga16 ? "init16" : "init256", "font"}));
    EXPECT(platform::displayopen());
    EXPECT(gfx::maxx == 639 && gfx::maxy == 479);
    EXPECT(platform::memorydisplay().title() ==
           (vga16 ? "linesim - 640 x 480, 16 colours" : "linesim - 640 x 480, 256 colours"));
    EXPECT(control::svgamode == (vga16 ? 0 : 1));
  } else {
    EXPECT(!started);
    EXPECT(status == 0);
    EXPECT(out == usage);
    EXPECT(calls.empty());
    EXPECT(!platform::displayopen());
    EXPECT(platform::memorydisplay().opencount() == 0);
    EXPECT(gfx::maxx == 0);
  }
  testsupport::closegraphics();
  return 0;
}
