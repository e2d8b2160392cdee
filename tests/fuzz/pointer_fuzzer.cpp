// Clicks and taps through the whole program on the memory display (programtrace.h): each
// press comes at one of the program's waits, as the screen in view then draws its boxes, at a
// screen pixel or at a point of a window's drawing area of some size, where the screen lies
// as the windows place it. Whatever the press, its keys are none or those of one box of the
// screen in view; a press outside the picture gives none; the program's calls are what the
// keys it was given must give.
//
// An input is a mode, a far heap size, the seed as LINESIM_SEED's decimal, and then presses,
// keys now and then, and the window's closing, as many as the input holds (libFuzzer's
// -max_len, set in CMakeLists.txt, bounds them).
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/display.h"
#include "platform/display_memory.h"
#include "platform/hotspots.h"
#include "tests/fuzz/bytereader.h"
#include "tests/fuzz/programtrace.h"
#include "tests/fuzz/seedvariable.h"
#include "tests/support/memorygraphics.h"

namespace {

using fuzzsupport::ByteReader;
using namespace programtrace;
using Keys = std::array<int, 2>;

// The keys a press may give on each screen: the title is one box of the whole screen; the
// results have three (the next experiment, the exit, the charts), two while the charts cover
// the third; the dialog's buttons select and press.
bool allowed(const std::string& screen, const Keys& k) {
  if (k == Keys{0, 0}) return true;
  if (screen == "title") return k == Keys{' ', 0};
  if (screen == "results")
    return k == Keys{enter, 0} || k == Keys{esc, 0} || k == Keys{f1, 0};
  if (screen == "charts") return k == Keys{enter, 0} || k == Keys{esc, 0};
  if (screen == "dialog") return k == Keys{left, enter} || k == Keys{right, enter};
  return false;
}

// The screen pixel under a point of a drawing area: the largest whole scale that fits, at
// least 1, the picture centred.
bool pixelunder(int w, int h, int ax, int ay, int& x, int& y) {
  const int k = std::max(1, std::min(w / 640, h / 480));
  const int left = (w - 640 * k) / 2, top = (h - 480 * k) / 2;
  if (ax < left || ay < top) return false;
  x = (ax - left) / k;
  y = (ay - top) / k;
  return x < 640 && y < 480;
}

std::vector<int> given;  // the codes the program was given, in order, and closing

// The next step at a wait: a press, a key or the window's closing. True when it gave a key.
bool step(ByteReader& in) {
  const std::uint8_t kind = in.byte();
  const std::string screen = trace.empty() ? "" : trace.back();
  Keys keys{0, 0};
  switch (kind % 8) {
    case 0:  // the window closes
      given.push_back(closing);
      platform::requestquit();
      return false;
    case 1: {  // a key
      const int code = std::array<int, 6>{enter, esc, altx, f1, left, right}[in.byte() % 6];
      platform::pushkey(code);
      given.push_back(code);
      return true;
    }
    case 2:
    case 3: {  // a click at a point of a window of some size
      const int w = 1 + in.u16() % 4000, h = 1 + in.u16() % 3000;
      const int ax = static_cast<int>(in.u16() % 4200) - 100, ay = static_cast<int>(in.u16() % 3200) - 100;
      int x = 0, y = 0;
      if (pixelunder(w, h, ax, ay, x, y)) keys = platform::hotspotkeys(x, y);
      const bool pressed = platform::windowpress(w, h, ax, ay);
      EXPECT(pressed == (keys != Keys{0, 0}));
      break;
    }
    default: {  // a tap on a screen pixel, or just beside the screen
      const int x = static_cast<int>(in.u16() % 680) - 20, y = static_cast<int>(in.u16() % 520) - 20;
      keys = platform::hotspotkeys(x, y);
      if (x < 0 || y < 0 || x >= 640 || y >= 480) EXPECT(keys == (Keys{0, 0}));
      EXPECT(platform::pointerpress(x, y) == (keys != Keys{0, 0}));
      break;
    }
  }
  EXPECT(allowed(screen, keys));
  for (int code : keys)
    if (code != 0) given.push_back(code);
  return keys != Keys{0, 0};
}

// The memory display, given the next steps at each wait that looks for input, once the keys
// given before are read.
class Presses : public platform::Display {
 public:
  bool open(const char* title) override { return platform::memorydisplay().open(title); }
  void close() override { platform::memorydisplay().close(); }
  void present() override { platform::memorydisplay().present(); }
  void pumpevents(int timeout_ms) override {
    if (timeout_ms != 0 && !platform::keyqueued()) {
      while (!in_->empty())
        if (step(*in_)) return;
    }
    platform::memorydisplay().pumpevents(timeout_ms);
  }
  std::uint64_t millis() override { return platform::memorydisplay().millis(); }
  ByteReader* in_ = nullptr;
};
Presses presses;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ByteReader in(data, size);
  const std::uint8_t flags = in.byte();
  const bool vga16 = flags & 1;
  const int heapchoice = (flags >> 1) & 3;
  EXPECT(fuzzsupport::setseed(std::to_string(in.u16())));

  startfresh(heapchoice);
  presses.in_ = &in;
  platform::setdisplay(&presses);
  given.clear();
  EXPECT(!runtraced(vga16));
  platform::setdisplay(nullptr);
  // The first press comes while the title waits, and ends it.
  comparetraces(expected(given, true, heapchoice != 3));
  testsupport::closegraphics();
  platform::clearkeys();
  platform::sethotspots({});
  // A program stopped in the exit dialog still holds its save buffer.
  platform::resetfarheap();
  return 0;
}
