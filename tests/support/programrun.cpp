/*
 * Puts the process's global state back to its starting values, runs the control loop in place, and
 * turns the way it stopped into a result. One constant table pairs variables with reset functions,
 * and freshprocess walks it at the start of each run. After that come the language, the recorder,
 * the keys and the operations; then the program runs under an ExitCatcher, and the frames, records
 * and last pixels are collected. The recorder and the title's seed are static and shared by the
 * runs, so runs must follow one another, not overlap.
 */
#include "tests/support/programrun.h"

#include <algorithm>
#include <iterator>

#include "control/experimentrecord.h"
#include "control/operations.h"
#include "gfx/describe.h"
#include "gfx/device.h"
#include "gfx/startup.h"
#include "messages/messages.h"
#include "model/productionline.h"
#include "model/random.h"
#include "platform/console.h"
#include "platform/display.h"
#include "platform/display_memory.h"
#include "platform/farheap.h"
#include "platform/framebuffer.h"
#include "platform/hotspots.h"
#include "platform/process.h"
#include "screens/charts.h"
#include "screens/exitdialog.h"
#include "screens/results.h"
#include "screens/title.h"
#include "tests/support/framerecorder.h"
#include "tests/support/programend.h"

namespace testsupport {
namespace {

// The display of every run; it outlives the run, so that the process may be looked at after.
FrameRecorder& recorder() {
  static FrameRecorder instance;
  return instance;
}

// showtitle is a plain function pointer and can carry no data, so the seed and the title to call
// first wait here for seededtitle. Both are set in runprogram before the program starts.
std::uint16_t seedaftertitle = 0;
void (*titlebeforeseed)() = nullptr;

// The seeding comes after the title returns, so it replaces whatever seed was set before that
// point.
void seededtitle() {
  titlebeforeseed();
  model::srand(seedaftertitle);
}


// In the order freshprocess puts them back: the screen's text is told to the memory display,
// which forgets it after; the display in use is closed before the memory display is that one.
const ProgramWide table[] = {
    // The model: C's rand starts as if seeded with 1.
    {"messages/messages.cpp", "messages::(anonymous namespace)::current",
     [] { messages::setlanguage(messages::Language{}); }},
    {"", "model::(anonymous namespace)::randstate", [] { model::srand(1); }},
    {"", "model::modelstate", [] { model::modelstate = {}; }},
    {"", "model::averages", [] { model::averages = {}; }},
    {"", "report::figuresof(...)::lastconfidence", nullptr,
     "a cache of the last quantile, looked up by the runs and confidence it is for"},
    {"", "report::figuresof(...)::lastruns", nullptr, "the same cache"},
    {"", "report::figuresof(...)::factor", nullptr, "the same cache"},
    {"", "model::(anonymous namespace)::meter", nullptr,
     "the measured runs' lists of minutes, kept for their memory: each run starts them afresh"},
    {"", "report::intervalfactor(...)::forconfidence", nullptr,
     "a cache of quantiles by run count, for the one confidence it says"},
    {"", "report::intervalfactor(...)::factors", nullptr, "the same cache"},
    // The screens.
    {"screens/charts.cpp", "screens::hist",
     [] { std::fill(std::begin(screens::hist), std::end(screens::hist), 0); }},
    {"screens/results.cpp", "screens::textbuf",
     [] { std::fill(std::begin(screens::textbuf), std::end(screens::textbuf), '\0'); }},
    // The graphics device.
    {"gfx/device.cpp", "gfx::(anonymous namespace)::graphicsopen", gfx::resetdevice},
    {"gfx/device.cpp", "gfx::(anonymous namespace)::colourmask", gfx::resetdevice},
    {"gfx/device.cpp", "gfx::(anonymous namespace)::state", gfx::resetdevice},
    {"gfx/device.cpp", "gfx::(anonymous namespace)::drivers", gfx::resetdevice},
    {"gfx/device.cpp", "gfx::(anonymous namespace)::result", gfx::resetdevice},
    {"gfx/device.cpp", "gfx::(anonymous namespace)::errorfile", gfx::resetdevice},
    {"gfx/text.cpp", "gfx::(anonymous namespace)::state", gfx::resetdevice},
    {"gfx/text.cpp", "gfx::(anonymous namespace)::tripfont", gfx::resetdevice},
    {"gfx/startup.cpp", "gfx::maxx", gfx::resetdevice},
    {"gfx/startup.cpp", "gfx::maxy", gfx::resetdevice},
    {"gfx/device.cpp", "gfx::grapherrormsg(...)::message", nullptr,
     "the text grapherrormsg returns, written before each return"},
    // The control loop.
    {"control/program.cpp", "control::lastkey", [] { control::lastkey = 0; }},
    {"control/program.cpp", "control::svgamode", [] { control::svgamode = 1; }},
    {"control/experimentrecord.cpp", "control::(anonymous namespace)::records",
     [] { control::startrecords(0); }},
    // No screen in view: no boxes and no text.
    {"platform/hotspots.cpp", "platform::(anonymous namespace)::current",
     [] { platform::sethotspots({}); }},
    {"gfx/describe.cpp", "gfx::(anonymous namespace)::current", [] { gfx::describe({}); }},
    // The platform.
    {"platform/display.cpp", "platform::(anonymous namespace)::isopen", platform::closedisplay},
    {"platform/display.cpp", "platform::(anonymous namespace)::current",
     [] { platform::setdisplay(nullptr); }},
    {"platform/display.cpp", "platform::(anonymous namespace)::tracefirstframe(...)::done", nullptr,
     "LINESIM_TRACE_FIRSTFRAME tells the process's first frame, once"},
    {"platform/display_memory.cpp", "platform::memorydisplay(...)::instance",
     [] { platform::memorydisplay().reset(); }},
    {"platform/console.cpp", "platform::(anonymous namespace)::keyqueue", platform::resetconsole},
    {"platform/console.cpp", "platform::(anonymous namespace)::justdelayed", platform::resetconsole},
    {"platform/console.cpp", "platform::(anonymous namespace)::pausewatched", platform::resetconsole},
    {"platform/console.cpp", "platform::(anonymous namespace)::watcheduntil", platform::resetconsole},
    {"platform/console.cpp", "platform::(anonymous namespace)::pauseend", platform::resetconsole},
    {"platform/console.cpp", "platform::(anonymous namespace)::pausereturn", platform::resetconsole},
    {"platform/console.cpp", "platform::(anonymous namespace)::anypause", platform::resetconsole},
    {"platform/console.cpp", "platform::(anonymous namespace)::lastlook", platform::resetconsole},
    {"platform/farheap.cpp", "platform::(anonymous namespace)::blocks(...)::map", platform::resetfarheap},
    {"platform/farheap.cpp", "platform::(anonymous namespace)::heapused", platform::resetfarheap},
    {"platform/farheap.cpp", "platform::(anonymous namespace)::heapsize", platform::resetfarheap},
    {"platform/process.cpp", "platform::(anonymous namespace)::quithandler",
     [] { platform::setquithandler(nullptr); }},
    {"platform/process.cpp", "platform::(anonymous namespace)::exithandler",
     [] { platform::setexithandler(nullptr); }},
    {"platform/framebuffer.cpp", "platform::framebuffer",
     [] { platform::framebuffer = platform::Framebuffer{}; }},
};

}  // namespace

// The span views the constant table, so it stays valid for the life of the process. Rows without a
// reset are in it too.
std::span<const ProgramWide> programwide() { return table; }

void freshprocess() {
  // Each reset once, as its first variable comes.
  std::vector<void (*)()> done;
  // Table order is reset order, but a function named by several rows runs at the first of them
  // only. gfx::resetdevice, for example, stands in ten rows and runs once, at graphicsopen. Moving
  // a function's first row therefore moves its whole reset.
  for (const ProgramWide& v : table) {
    if (v.reset == nullptr || std::find(done.begin(), done.end(), v.reset) != done.end()) continue;
    done.push_back(v.reset);
    v.reset();
  }
}

ProgramRun runprogram(const ProgramStart& start) {
  // This must come first: it sets the language to its default and resets the memory display, so a
  // language or keys given earlier would not last.
  freshprocess();
  messages::setlanguage(start.language);
  FrameRecorder& frames = recorder();
  // The recorder is the same object in every run, so what the last run left in it is cleared and
  // each of its settings is given anew.
  frames.frames.clear();
  frames.afterpresent = start.afterpresent;
  frames.input = start.input;
  frames.keepframes = start.recordframes;
  frames.keepexperiments = start.keeprecords;
  frames.lastrecord.clear();
  frames.records = 0;
  // With neither flag set the recorder is not installed: the run then yields no frames and no
  // records, and afterpresent and input are not used.
  if (start.recordframes || start.keeprecords) platform::setdisplay(&frames);

  for (std::size_t i = 0; i < start.keys.size(); ++i) {
    // With the default spacing of 1000 the keys fall at 100, 1100, 2100 ms and so on; with 0 they
    // are all due at time 0.
    const std::uint64_t at =
        start.keyspacing_ms == 0 ? 0 : 100 + start.keyspacing_ms * static_cast<std::uint64_t>(i);
    platform::memorydisplay().typekey(start.keys[i], at);
  }

  // A copy, so that replacing showtitle below leaves the caller's operations and
  // control::programoperations as they were.
  control::Operations ops = start.operations != nullptr ? *start.operations : control::programoperations;
  if (start.seed) {
    seedaftertitle = *start.seed;
    // The original title must be saved before it is replaced; in the other order seededtitle would
    // call itself without end.
    titlebeforeseed = ops.showtitle;
    ops.showtitle = seededtitle;
  }

  std::vector<std::string> arguments;
  // A given list wins over the mode even when it is empty: vga16 with an empty list gets no "16".
  if (start.arguments) {
    arguments = *start.arguments;
  } else if (start.mode == GraphicsMode::vga16) {
    arguments = {"16"};
  }
  // argv holds pointers into the strings of arguments, so that vector must not change until the
  // program has stopped. For vga16 with no list given, argc is 2: "linesim" and "16".
  std::vector<const char*> argv = {"linesim"};
  for (const std::string& a : arguments) argv.push_back(a.c_str());

  ProgramRun run;
  {
    // The catcher is made after freshprocess, which clears the exit handler. It lives in a block
    // of its own, so the handler is gone again before the results are gathered.
    ExitCatcher catcher;
    try {
      run.status = control::runprogram(static_cast<int>(argv.size()), argv.data(), ops);
      run.end = ProgramRun::End::returned;
    } catch (const ProgramEnded& ended) {
      // The exception has unwound the program's stack by now, but global state stays as it was at
      // the exit.
      run.end = ProgramRun::End::exited;
      run.status = ended.status;
    } catch (const platform::NoMoreKeys&) {
      // No status exists for a program still waiting, so it keeps its default of 0.
      run.end = ProgramRun::End::waiting;
    }
  }
  run.frames = std::move(frames.frames);
  // A vector that was moved from has unspecified contents; clearing it makes the recorder surely
  // empty.
  frames.frames.clear();
  run.lastrecord = frames.lastrecord;
  run.records = frames.records;
  // The callbacks may refer to the test's local variables, and the recorder outlives them, so both
  // are dropped here.
  frames.afterpresent = nullptr;
  frames.input = nullptr;
  // Taken from the framebuffer itself, so it is filled in even when no frames were recorded.
  run.last = platform::framebuffer.pixels;
  return run;
}

}  // namespace testsupport
