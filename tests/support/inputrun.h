// The whole program given its input one step at each wait: a key's codes, or a press at a
// screen pixel as a click or a tap gives it. With each frame shown, what a press would find
// there and the screen's text are kept.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "gfx/describe.h"
#include "platform/console.h"
#include "platform/display_memory.h"
#include "platform/hotspots.h"
#include "tests/support/frame.h"
#include "tests/support/programrun.h"

namespace testsupport {

struct Input {
  std::array<int, 2> keys;  // {0, 0}: a press at (x, y) instead
  int x = 0, y = 0;
};
inline Input key(int code, int second = 0) { return {{code, second}}; }
inline Input press(int x, int y) { return {{0, 0}, x, y}; }

struct Seen {
  Frame frame;
  std::vector<platform::Hotspot> hotspots;
  std::string text;
};

struct InputRun {
  std::vector<Seen> seen;
  // Every text the screens gave, in order; the table and the text once the program ended.
  std::vector<std::string> texts;
  std::vector<platform::Hotspot> lasthotspots;
  std::string lasttext;
  bool ended = false;  // by the exit with status 0
};

// A step is taken only while no key is queued, so that each one meets the screen it is for;
// with none left the memory display reports the wait that can never end.
inline InputRun runwithinputs(std::uint16_t seed, const std::vector<Input>& inputs,
                              messages::Language language = {}) {
  std::deque<Input> left(inputs.begin(), inputs.end());
  std::vector<std::vector<platform::Hotspot>> tables;
  std::vector<std::string> texts;
  ProgramStart start;
  start.seed = seed;
  start.language = language;
  start.afterpresent = [&] {
    tables.push_back(platform::hotspots());
    texts.push_back(gfx::description());
  };
  start.input = [&] {
    if (left.empty() || platform::keyqueued()) return false;
    const Input in = left.front();
    left.pop_front();
    if (in.keys[0] == 0) {
      platform::pointerpress(in.x, in.y);
    } else {
      for (int code : in.keys) platform::pushkey(code);
    }
    return true;
  };
  const ProgramRun program = runprogram(start);
  InputRun run;
  for (std::size_t i = 0; i < program.frames.size(); ++i)
    run.seen.push_back({program.frames[i], tables[i], texts[i]});
  const auto& given = platform::memorydisplay().descriptions();
  run.texts.assign(given.begin(), given.end());
  run.lasthotspots = platform::hotspots();
  run.lasttext = gfx::description();
  run.ended = program.end == ProgramRun::End::exited && program.status == 0;
  freshprocess();
  return run;
}

}  // namespace testsupport
