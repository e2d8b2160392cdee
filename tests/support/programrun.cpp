#include "tests/support/programrun.h"

#include <algorithm>
#include <iterator>

#include "control/operations.h"
#include "gfx/describe.h"
#include "gfx/device.h"
#include "gfx/startup.h"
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

std::uint16_t seedaftertitle = 0;
void (*titlebeforeseed)() = nullptr;

void seededtitle() {
  titlebeforeseed();
  model::srand(seedaftertitle);
}


}  // namespace

void freshprocess() {
  model::srand(1);
  model::modelstate = {};
  model::averages = {};

  std::fill(std::begin(screens::hist), std::end(screens::hist), 0);
  std::fill(std::begin(screens::textbuf), std::end(screens::textbuf), '\0');

  gfx::resetdevice();

  control::lastkey = 0;
  control::svgamode = 1;

  // No screen in view: no boxes, and no text (told to the memory display, forgotten below).
  platform::sethotspots({});
  gfx::describe({});
  platform::closedisplay();
  platform::setdisplay(nullptr);
  platform::memorydisplay().reset();
  platform::resetconsole();
  platform::resetfarheap();
  platform::setquithandler(nullptr);
  platform::setexithandler(nullptr);
  platform::framebuffer = platform::Framebuffer{};
}

ProgramRun runprogram(const ProgramStart& start) {
  freshprocess();
  FrameRecorder& frames = recorder();
  frames.frames.clear();
  frames.afterpresent = start.afterpresent;
  frames.input = start.input;
  if (start.recordframes) platform::setdisplay(&frames);

  for (std::size_t i = 0; i < start.keys.size(); ++i) {
    const std::uint64_t at =
        start.keyspacing_ms == 0 ? 0 : 100 + start.keyspacing_ms * static_cast<std::uint64_t>(i);
    platform::memorydisplay().typekey(start.keys[i], at);
  }

  control::Operations ops = start.operations != nullptr ? *start.operations : control::programoperations;
  if (start.seed) {
    seedaftertitle = *start.seed;
    titlebeforeseed = ops.showtitle;
    ops.showtitle = seededtitle;
  }

  std::vector<std::string> arguments;
  if (start.arguments) {
    arguments = *start.arguments;
  } else if (start.mode == GraphicsMode::vga16) {
    arguments = {"16"};
  }
  std::vector<const char*> argv = {"linesim"};
  for (const std::string& a : arguments) argv.push_back(a.c_str());

  ProgramRun run;
  {
    ExitCatcher catcher;
    try {
      run.status = control::runprogram(static_cast<int>(argv.size()), argv.data(), ops);
      run.end = ProgramRun::End::returned;
    } catch (const ProgramEnded& ended) {
      run.end = ProgramRun::End::exited;
      run.status = ended.status;
    } catch (const platform::NoMoreKeys&) {
      run.end = ProgramRun::End::waiting;
    }
  }
  run.frames = std::move(frames.frames);
  frames.frames.clear();
  frames.afterpresent = nullptr;
  frames.input = nullptr;
  run.last = platform::framebuffer.pixels;
  return run;
}

}  // namespace testsupport
