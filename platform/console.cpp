#include "platform/console.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <thread>

#include "platform/cp866.h"
#include "platform/display.h"
#include "platform/terminal.h"

namespace platform {
namespace {

std::deque<int> keyqueue;

// Set by delay, cleared by kbhit: a kbhit right after a pause need not pause again, so that
// "delay(1), kbhit()" takes a millisecond, while kbhit alone in a loop still sleeps a little.
bool justdelayed = false;
// Set by delay when the window was looked at up to the pause's end, by its own wait or by
// an earlier one that slept ahead: the kbhit after it has nothing new to look for.
bool pausewatched = false;
// How far on the display's clock the pauses have looked at the window.
std::uint64_t watcheduntil = 0;

// How long kbhit waits for an event when nothing is queued and no pause came before it, at
// least: a display whose pauses sleep a longer grain waits that long. A key ends the wait as
// it comes; the length only sets how often a kbhit loop wakes.
constexpr unsigned kbhitwait_ms = 20;

// When the last pause was to end, on the display's clock. A pause that follows it within a
// few milliseconds keeps to the same schedule, so that what a wait overshoots and the time
// spent between pauses do not add up: 5000 pauses of 1 ms take 5 seconds, not 6. Pauses
// that an earlier wait slept ahead for lie behind the clock by up to the display's grain.
// A pause that comes right after the last one returned keeps to the schedule too, however
// late that one woke (a hidden page's timers, a stopped process): the pauses whose time
// passed meanwhile then end at once instead of being waited again.
std::uint64_t pauseend = 0;
std::uint64_t pausereturn = 0;
// The first pause has no schedule to keep, however near the start the display's clock is.
bool anypause = false;
constexpr std::uint64_t onschedule_ms = 10;

// When a read last looked at the window's events although keys were queued.
std::uint64_t lastlook = 0;
constexpr std::uint64_t typeaheadlook_ms = 5;

int popkey() {
  int code = keyqueue.front();
  keyqueue.pop_front();
  return code;
}

}  // namespace

void pushkey(int code) {
  if (code >= 256) {
    keyqueue.push_back(0);
    keyqueue.push_back(code - 256);
  } else if (code > 0) {
    keyqueue.push_back(code);
  }
}

void clearkeys() { keyqueue.clear(); }
bool keyqueued() { return !keyqueue.empty(); }

void resetconsole() {
  keyqueue.clear();
  justdelayed = false;
  pausewatched = false;
  watcheduntil = 0;
  pauseend = 0;
  pausereturn = 0;
  anypause = false;
  lastlook = 0;
}

int getch() {
  justdelayed = false;
  if (!displayopen()) return keyqueue.empty() ? terminalgetch() : popkey();
  Display& d = display();
  // Even with keys typed ahead a read takes in what the window has to say, every few
  // milliseconds: a close request or a lost display is not to wait behind a long queue.
  if (!keyqueue.empty() && d.millis() - lastlook >= typeaheadlook_ms) {
    d.pumpevents(0);
    lastlook = d.millis();
  }
  while (keyqueue.empty()) {
    presentifchanged();
    d.pumpevents(-1);
    lastlook = d.millis();
  }
  return popkey();
}

int kbhit() {
  bool paused = justdelayed;
  justdelayed = false;
  if (!keyqueue.empty()) return 1;
  if (!displayopen()) return terminalkbhit();
  presentifchanged();
  if (paused && pausewatched) return 0;
  Display& d = display();
  const int wait =
      paused ? 0 : d.pollsleeps() ? -1 : static_cast<int>(std::max(kbhitwait_ms, d.pausegrain()));
  d.pumpevents(wait);
  return keyqueue.empty() ? 0 : 1;
}

void delay(unsigned ms) {
  if (!displayopen()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  } else {
    presentifchanged();
    Display& d = display();
    std::uint64_t now = d.millis();
    const std::uint64_t grain = d.pausegrain();
    const bool onschedule = anypause && now >= pauseend &&
                            (now - pauseend <= grain + onschedule_ms ||
                             now - pausereturn <= onschedule_ms);
    const std::uint64_t until = (onschedule ? pauseend : now) + ms;
    // In a run of short pauses the wait sleeps on to the end of the grain, so that the
    // pauses after it find their time past; a key cuts it short to the pause's own end.
    const std::uint64_t wake = onschedule && ms < grain ? until + (grain - ms) : until;
    bool looked = false;
    for (; now < until; now = d.millis()) {
      d.pumpevents(static_cast<int>((keyqueue.empty() ? wake : until) - now));
      looked = true;
    }
    if (looked) watcheduntil = now;
    pausewatched = looked || (onschedule && watcheduntil >= until);
    pauseend = until;
    pausereturn = now;
    anypause = true;
  }
  justdelayed = true;
}

void writeconsole(std::string_view text) {
  terminalwrite(cp866toutf8(text));
}

void writeerror(std::string_view text) {
  terminalwriteerror(text);
}

}  // namespace platform
