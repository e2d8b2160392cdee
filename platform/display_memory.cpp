/*
 * Plays a time-ordered script of keys and window closings against a simulated clock. typekey files
 * each event by its time, and pumpevents hands over those due. If none is a key, a wait moves the
 * clock to the next event or the timeout's end, without really sleeping.
 */
#include "platform/display_memory.h"

#include <algorithm>

#include "platform/console.h"
#include "platform/process.h"

namespace platform {

MemoryDisplay& memorydisplay() {
  static MemoryDisplay instance;
  return instance;
}

bool MemoryDisplay::open(const char* title) {
  if (refuseopen_) return false;
  open_ = true;
  title_ = title;
  ++opens_;
  return true;
}

void MemoryDisplay::close() { open_ = false; }

void MemoryDisplay::present() { ++presents_; }

void MemoryDisplay::describe(const std::string& utf8) {
  if (described_.size() == describedlimit) described_.pop_front();
  described_.push_back(utf8);
}

void MemoryDisplay::typekey(int code, std::uint64_t at) {
  // A past time becomes now; upper_bound puts events of equal time in the order they were
  // scheduled.
  Event e{std::max(at, clock_), code};
  auto pos = std::upper_bound(script_.begin(), script_.end(), e,
                              [](const Event& a, const Event& b) { return a.at < b.at; });
  script_.insert(pos, e);
  lastscripted_ = std::max(lastscripted_, e.at);
}

void MemoryDisplay::closewindow(std::uint64_t at) { typekey(0, at); }

void MemoryDisplay::reset() {
  script_.clear();
  clock_ = lastscripted_ = 0;
  open_ = refuseopen_ = false;
  title_.clear();
  described_.clear();
  presents_ = opens_ = 0;
}

// Hands over every event whose time has come; true when a key was among them.
bool MemoryDisplay::deliverdue() {
  bool gotkey = false;
  while (!script_.empty() && script_.front().at <= clock_) {
    Event e = script_.front();
    script_.pop_front();
    if (e.code == 0) {
      requestquit();
    } else {
      pushkey(e.code);
      gotkey = true;
    }
  }
  return gotkey;
}

void MemoryDisplay::pumpevents(int timeout_ms) {
  if (deliverdue() || timeout_ms == 0) return;
  if (script_.empty()) {
    // An endless wait, or one begun 60 s past the last scripted event, throws instead of hanging.
    if (timeout_ms < 0 || clock_ >= lastscripted_ + idlelimit_ms) throw NoMoreKeys();
    clock_ += static_cast<std::uint64_t>(timeout_ms);
    return;
  }
  std::uint64_t next = script_.front().at;
  // Clock 100, next event 130: a timeout of 20 stops at 120 with nothing delivered.
  clock_ = timeout_ms < 0 ? next : std::min(next, clock_ + static_cast<std::uint64_t>(timeout_ms));
  deliverdue();
}

}  // namespace platform
