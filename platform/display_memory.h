// The display without a window: keys come from a script, time from a clock of its own that
// moves only while the program waits. Tests drive the whole program through it.
#pragma once

#include <cstdint>
#include <deque>
#include <stdexcept>
#include <string>

#include "platform/display.h"

namespace platform {

// Thrown by a wait that no scripted key or event can ever end.
struct NoMoreKeys : std::runtime_error {
  NoMoreKeys() : std::runtime_error("the key script has run out") {}
};

class MemoryDisplay : public Display {
 public:
  bool open(const char* title) override;
  void close() override;
  void present() override;
  void pumpevents(int timeout_ms) override;
  std::uint64_t millis() override { return clock_; }
  void describe(const std::string& utf8) override;

  // Schedules a key (a code as readkey gives it: 97, 27, 315) for a moment on the clock;
  // by default at once.
  void typekey(int code, std::uint64_t at = 0);
  // Schedules the window being closed.
  void closewindow(std::uint64_t at = 0);
  // Forgets the script, the counters and the clock; opening is allowed again.
  void reset();
  // Makes open() fail, as on a machine without a display.
  void refuseopen(bool refuse) { refuseopen_ = refuse; }

  bool isopen() const { return open_; }
  const std::string& title() const { return title_; }
  int presentcount() const { return presents_; }
  int opencount() const { return opens_; }
  // The texts the screens gave describe() since the last reset, in order: the latest
  // describedlimit of them, so that a long run does not grow without end.
  const std::deque<std::string>& descriptions() const { return described_; }
  static constexpr std::size_t describedlimit = 256;

  // A wait that has gone this long past the last scripted event is taken as a hang.
  static constexpr std::uint64_t idlelimit_ms = 60'000;

 private:
  struct Event {
    std::uint64_t at;
    int code;  // 0: the window is closed
  };
  bool deliverdue();

  std::deque<Event> script_;
  std::uint64_t clock_ = 0;
  std::uint64_t lastscripted_ = 0;
  bool open_ = false;
  bool refuseopen_ = false;
  std::string title_;
  std::deque<std::string> described_;
  int presents_ = 0;
  int opens_ = 0;
};

MemoryDisplay& memorydisplay();

}  // namespace platform
