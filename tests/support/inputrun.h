// The whole program on the memory display, given its input one step at each wait: a key's
// codes, or a press at a screen pixel as a click or a tap gives it. At each frame shown, what
// a press would find there and the screen's text are kept with the frame.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "control/program.h"
#include "gfx/describe.h"
#include "gfx/startup.h"
#include "platform/console.h"
#include "platform/display.h"
#include "platform/display_memory.h"
#include "platform/farheap.h"
#include "platform/framebuffer.h"
#include "platform/hotspots.h"
#include "tests/support/programend.h"
#include "tests/support/seededprogram.h"

namespace testsupport {

struct Input {
  std::array<int, 2> keys;  // {0, 0}: a press at (x, y) instead
  int x = 0, y = 0;
};
inline Input key(int code, int second = 0) { return {{code, second}}; }
inline Input press(int x, int y) { return {{0, 0}, x, y}; }

struct Seen {
  std::array<std::uint8_t, platform::screenwidth * platform::screenheight> frame;
  std::vector<platform::Hotspot> hotspots;
  std::string text;
};

struct InputRun {
  std::vector<Seen> seen;
  // Every text the screens gave, in order; the table and the text once the program ended.
  std::vector<std::string> texts;
  std::vector<platform::Hotspot> lasthotspots;
  std::string lasttext;
  bool ended = false;
};

class InputDisplay : public platform::Display {
 public:
  bool open(const char* title) override { return platform::memorydisplay().open(title); }
  void close() override { platform::memorydisplay().close(); }
  void present() override {
    platform::memorydisplay().present();
    seen.push_back({platform::framebuffer.pixels, platform::hotspots(), gfx::description()});
  }
  // A wait that looks for input while none is queued takes the next step; with none left the
  // memory display lets the time pass, and reports the wait that can never end.
  void pumpevents(int timeout_ms) override {
    if (timeout_ms != 0 && !inputs.empty() && !platform::keyqueued()) {
      const Input in = inputs.front();
      inputs.pop_front();
      if (in.keys[0] == 0) {
        platform::pointerpress(in.x, in.y);
      } else {
        for (int code : in.keys) platform::pushkey(code);
      }
      return;
    }
    platform::memorydisplay().pumpevents(timeout_ms);
  }
  std::uint64_t millis() override { return platform::memorydisplay().millis(); }
  void describe(const std::string& utf8) override { platform::memorydisplay().describe(utf8); }

  std::deque<Input> inputs;
  std::vector<Seen> seen;
};

inline InputRun runwithinputs(std::uint16_t seed, const std::vector<Input>& inputs) {
  InputDisplay display;
  display.inputs.assign(inputs.begin(), inputs.end());
  platform::setdisplay(&display);
  platform::closedisplay();
  platform::clearkeys();
  platform::memorydisplay().reset();
  platform::resetfarheap();
  platform::sethotspots({});
  const control::Operations program = seededprogram(seed);
  InputRun run;
  const char* argv[] = {"linesim"};
  {
    ExitCatcher catcher;
    try {
      control::runprogram(1, argv, program);
    } catch (const ProgramEnded& ended) {
      run.ended = ended.status == 0;
    } catch (const platform::NoMoreKeys&) {
    }
  }
  run.seen = std::move(display.seen);
  run.texts.assign(platform::memorydisplay().descriptions().begin(),
                   platform::memorydisplay().descriptions().end());
  run.lasthotspots = platform::hotspots();
  run.lasttext = gfx::description();
  platform::closedisplay();
  platform::clearkeys();
  platform::memorydisplay().reset();
  platform::sethotspots({});
  platform::setdisplay(nullptr);
  gfx::maxx = gfx::maxy = 0;
  return run;
}

}  // namespace testsupport
