// Arbitrary key streams through the whole program on the memory display: the frame with the
// real title, results, charts and exit dialog, and the real graphics start-up and closing.
//
// An input is a mode, a far heap size, whether the first event comes during the title, a
// seed, and then events (keys or the window being closed), each at its own moment. The
// program's calls are recorded and compared with what the keys must give, so the program ends
// only by Alt-X, by Enter on "Да", or by the window closing, and nothing else happens in
// between. A declined dialog (or one without room for its save buffer) leaves the screen, the
// drawing colour and the heap as they were; a dialog ended by a key puts the screen back
// before the closing message.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "control/keyboard.h"
#include "control/program.h"
#include "gfx/graphics.h"
#include "gfx/startup.h"
#include "model/productionline.h"
#include "model/random.h"
#include "platform/console.h"
#include "platform/display.h"
#include "platform/display_memory.h"
#include "platform/farheap.h"
#include "platform/framebuffer.h"
#include "platform/process.h"
#include "screens/charts.h"
#include "screens/exitdialog.h"
#include "screens/results.h"
#include "screens/title.h"
#include "tests/fuzz/bytereader.h"
#include "tests/support/memorygraphics.h"

namespace {

using fuzzsupport::ByteReader;
using platform::framebuffer;
using Trace = std::vector<std::string>;

[[noreturn]] void fail(int line, const char* what) {
  std::fprintf(stderr, "keys_fuzzer.cpp:%d: %s\n", line, what);
  std::abort();
}
#define EXPECT(cond)                    \
  do {                                  \
    if (!(cond)) fail(__LINE__, #cond); \
  } while (0)

// Thrown in place of the process exit.
struct Ended {
  int status;
};

constexpr int closing = -1;  // the window is closed
constexpr int enter = control::keyenter, esc = control::keyesc, altx = control::keyaltx,
              f1 = control::keyf1, left = control::keyleft, right = control::keyright;

// Keys worth trying, then any code at all.
constexpr int keytable[] = {enter,    esc, altx, f1,   left, right,    256 + 72,
                            256 + 80, 9,   'a',  0xA4, ' ',  256 + 60, 256 + 71};
constexpr int tablesize = sizeof keytable / sizeof keytable[0];

int event(ByteReader& in) {
  const std::uint8_t b = in.byte();
  const int choice = b % (tablesize + 2);
  if (choice < tablesize) return keytable[choice];
  if (choice == tablesize) return closing;
  return 1 + in.u16() % 511;
}

// The screen area the dialog saves, and the place of the closing message.
constexpr int savesize = 4 + 255 * 95;
constexpr int farewellleft = 10, farewelltop = 110, farewellright = 10 + 13 * 8 - 1,
              farewellbottom = 117;

Trace trace;
bool closed = false;
std::uint16_t seed = 0;
platform::Framebuffer beforedialog;

// One model run stands in for the hundred of an experiment: the screens show its end counts.
void quickexperiment() {
  model::modelrun();
  const model::ModelState& s = model::modelstate;
  model::averages = {static_cast<float>(s.load1),     static_cast<float>(s.load2),
                     static_cast<float>(s.load3),     static_cast<float>(s.load4),
                     static_cast<float>(s.assembled), static_cast<float>(s.done3),
                     static_cast<float>(s.done4)};
}

void quit() {
  closed = true;
  gfx::finishwork();
}

// Every pixel that differs from the screen before the dialog is light red and in the closing
// message's place.
bool onlyfarewelladded() {
  for (int y = 0; y < platform::screenheight; ++y) {
    for (int x = 0; x < platform::screenwidth; ++x) {
      if (framebuffer.at(x, y) == beforedialog.at(x, y)) continue;
      const bool inmessage =
          x >= farewellleft && x <= farewellright && y >= farewelltop && y <= farewellbottom;
      if (!inmessage || framebuffer.at(x, y) != 12) return false;
    }
  }
  return true;
}

void dialog() {
  trace.push_back("dialog");
  beforedialog = framebuffer;
  const int colour = gfx::getcolor();
  const std::size_t heap = platform::farheapused();
  try {
    screens::confirmexit();
  } catch (const Ended&) {
    if (!closed) EXPECT(onlyfarewelladded());
    throw;
  }
  trace.push_back("return");
  EXPECT(framebuffer.pixels == beforedialog.pixels);
  EXPECT(gfx::getcolor() == colour);
  EXPECT(platform::farheapused() == heap);
}

const control::Operations program = {
    .initsvga256 =
        [] {
          gfx::initsvga256();
          platform::setquithandler(quit);
        },
    .initvga16 =
        [] {
          gfx::initvga16();
          platform::setquithandler(quit);
        },
    .registerfont = gfx::registertripfont,
    .showtitle =
        [] {
          trace.push_back("title");
          model::srand(seed);
          screens::showtitle();
        },
    .runexperiment =
        [] {
          trace.push_back("run");
          quickexperiment();
        },
    .showresults =
        [] {
          trace.push_back("results");
          screens::showresults();
        },
    .showcharts =
        [] {
          trace.push_back("charts");
          screens::showcharts();
        },
    .confirmexit = dialog,
    .finishwork =
        [] {
          trace.push_back("finish");
          gfx::finishwork();
        },
};

// What the events must give, the title having taken the first one or not.
Trace expected(const std::vector<int>& events, bool titlekey, bool roomfordialog) {
  Trace t{"title"};
  auto ending = [&t](std::initializer_list<const char*> last) {
    t.insert(t.end(), last.begin(), last.end());
    return t;
  };
  std::size_t next = 0;
  auto more = [&] { return next < events.size(); };
  if (titlekey && more() && events[next++] == closing) return ending({"end:close"});
  int lastkey = 0;
  for (;;) {
    t.insert(t.end(), {"run", "results"});
    if (lastkey == f1) t.push_back("charts");
    if (!more()) return ending({"waiting"});
    lastkey = events[next++];
    if (lastkey == closing) return ending({"end:close"});
    if (lastkey == altx) return ending({"finish", "end"});
    if (lastkey != esc) continue;
    t.push_back("dialog");
    lastkey = 0;
    for (bool yes = true, open = roomfordialog; open;) {
      if (!more()) return ending({"waiting"});
      const int key = events[next++];
      if (key == closing) return ending({"end:close"});
      if ((key == enter && yes) || key == altx) return ending({"end"});
      if (key == enter || key == esc) open = false;
      if (key == left) yes = true;
      if (key == right) yes = false;
    }
    t.push_back("return");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::setexithandler([](int status) { throw Ended{status}; });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ByteReader in(data, size);
  const std::uint8_t flags = in.byte();
  const bool vga16 = flags & 1;
  const int heapchoice = (flags >> 1) & 3;
  const bool titlekey = flags & 8;
  seed = in.u16();
  std::vector<int> events;
  while (!in.empty() && events.size() < 64) events.push_back(event(in));

  testsupport::closegraphics();
  platform::resetfarheap();
  if (heapchoice == 2) platform::setfarheapsize(savesize);
  if (heapchoice == 3) platform::setfarheapsize(savesize - 1);
  // Each event at its own moment: the title waits until 5000 ms, so the first event comes
  // during it or after it.
  std::uint64_t at = titlekey ? 100 : 6000;
  for (int e : events) {
    if (e == closing) {
      platform::memorydisplay().closewindow(at);
    } else {
      platform::memorydisplay().typekey(e, at);
    }
    at += 50;
  }

  trace.clear();
  closed = false;
  const char* argv[] = {"linesim", vga16 ? "16" : nullptr, nullptr};
  try {
    control::runprogram(vga16 ? 2 : 1, argv, program);
    fail(__LINE__, "runprogram returned after the start-up");
  } catch (const Ended& e) {
    EXPECT(e.status == 0);
    EXPECT(!platform::displayopen());
    trace.push_back(closed ? "end:close" : "end");
  } catch (const platform::NoMoreKeys&) {
    trace.push_back("waiting");
  }

  const Trace wanted = expected(events, titlekey, heapchoice != 3);
  // With LINESIM_FUZZTRACE set, the calls go to standard error: what an input does.
  if (trace != wanted || std::getenv("LINESIM_FUZZTRACE") != nullptr) {
    std::string seen, must;
    for (const std::string& s : trace) seen += s + " ";
    for (const std::string& s : wanted) must += s + " ";
    std::fprintf(stderr, "calls: %s\nexpected: %s\n", seen.c_str(), must.c_str());
    EXPECT(trace == wanted);
  }
  testsupport::closegraphics();
  // A program stopped in the exit dialog still holds its save buffer; given back here, or
  // the last input's would be reported as a leak once the heap's own records go at exit.
  platform::resetfarheap();
  return 0;
}
