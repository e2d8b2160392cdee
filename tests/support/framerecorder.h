// What a user would have seen: the memory display, keeping a copy of every frame it is
// asked to show. The console shows the screen only when it changed and only while waiting
// for a key, so each frame is what stood on the screen during one wait. It may keep a table
// of the experiments as well, as the page does, and is then handed their records.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/display_memory.h"
#include "tests/support/frame.h"

namespace testsupport {

class FrameRecorder : public platform::Display {
 public:
  bool open(const char* title) override { return platform::memorydisplay().open(title); }
  void close() override { platform::memorydisplay().close(); }
  void present() override {
    platform::memorydisplay().present();
    if (keepframes) frames.push_back(takeshot());
    if (afterpresent) afterpresent();
  }
  void pumpevents(int timeout_ms) override {
    if (timeout_ms != 0 && input && input()) return;
    platform::memorydisplay().pumpevents(timeout_ms);
  }
  std::uint64_t millis() override { return platform::memorydisplay().millis(); }
  void describe(const std::string& utf8) override { platform::memorydisplay().describe(utf8); }
  bool keepsexperiments() override { return keepexperiments; }
  void tablerecord(const std::string& json) override {
    lastrecord = json;
    ++records;
  }

  bool keepframes = true;
  std::vector<Frame> frames;
  bool keepexperiments = false;
  std::string lastrecord;  // the last record handed over: the heads, then an experiment's
  int records = 0;         // how many, the heads' included
  // Runs after a frame is taken, before the wait goes on.
  std::function<void()> afterpresent;
  // Asked by each wait that looks for input: true when it gave some (a key, a press), which
  // ends the wait; false lets the memory display's script and clock go on.
  std::function<bool()> input;
};

}  // namespace testsupport
