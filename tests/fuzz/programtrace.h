// The whole program on the memory display for the fuzzers that give it input: the frame with
// the real title, results, charts and exit dialog and the real graphics start-up and closing,
// its calls recorded, and what a sequence of key codes must make of them.
//
// The program ends only by Alt-X, by Enter on "Да", or by the window closing, and nothing
// else happens in between. A declined dialog (or one without room for its save buffer) leaves
// the screen, the drawing colour and the heap as they were; a dialog ended by a key puts the
// screen back before the closing message.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "control/keyboard.h"
#include "control/program.h"
#include "gfx/graphics.h"
#include "gfx/startup.h"
#include "model/productionline.h"
#include "platform/display_memory.h"
#include "platform/farheap.h"
#include "platform/framebuffer.h"
#include "platform/process.h"
#include "screens/charts.h"
#include "screens/exitdialog.h"
#include "screens/results.h"
#include "screens/title.h"
#include "tests/support/memorygraphics.h"

namespace programtrace {

[[noreturn]] inline void fail(const char* file, int line, const char* what) {
  std::fprintf(stderr, "%s:%d: %s\n", file, line, what);
  std::abort();
}
#define EXPECT(cond)                                            \
  do {                                                          \
    if (!(cond)) programtrace::fail(__FILE__, __LINE__, #cond); \
  } while (0)

// Thrown in place of the process exit.
struct Ended {
  int status;
};

constexpr int closing = -1;  // the window is closed
constexpr int enter = control::keyenter, esc = control::keyesc, altx = control::keyaltx,
              f1 = control::keyf1, left = control::keyleft, right = control::keyright;

// The screen area the dialog saves, and the place of the closing message.
constexpr int savesize = 4 + 255 * 95;
constexpr int farewellleft = 10, farewelltop = 110, farewellright = 10 + 13 * 8 - 1,
              farewellbottom = 117;

using Trace = std::vector<std::string>;
inline Trace trace;
inline bool closed = false;
inline platform::Framebuffer beforedialog;

// One model run stands in for the hundred of an experiment: the screens show its end counts.
inline void quickexperiment() {
  model::modelrun();
  const model::ModelState& s = model::modelstate;
  model::averages = {static_cast<float>(s.load1),     static_cast<float>(s.load2),
                     static_cast<float>(s.load3),     static_cast<float>(s.load4),
                     static_cast<float>(s.assembled), static_cast<float>(s.done3),
                     static_cast<float>(s.done4)};
}

inline void quit() {
  closed = true;
  gfx::finishwork();
}

// Every pixel that differs from the screen before the dialog is light red and in the closing
// message's place.
inline bool onlyfarewelladded() {
  for (int y = 0; y < platform::screenheight; ++y) {
    for (int x = 0; x < platform::screenwidth; ++x) {
      if (platform::framebuffer.at(x, y) == beforedialog.at(x, y)) continue;
      const bool inmessage =
          x >= farewellleft && x <= farewellright && y >= farewelltop && y <= farewellbottom;
      if (!inmessage || platform::framebuffer.at(x, y) != 12) return false;
    }
  }
  return true;
}

inline void dialog() {
  trace.push_back("dialog");
  beforedialog = platform::framebuffer;
  const int colour = gfx::getcolor();
  const std::size_t heap = platform::farheapused();
  try {
    screens::confirmexit();
  } catch (const Ended&) {
    if (!closed) EXPECT(onlyfarewelladded());
    throw;
  }
  trace.push_back("return");
  EXPECT(platform::framebuffer.pixels == beforedialog.pixels);
  EXPECT(gfx::getcolor() == colour);
  EXPECT(platform::farheapused() == heap);
}

inline const control::Operations program = {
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

// What the events (codes, or closing) must give, the title having taken the first one or not.
inline Trace expected(const std::vector<int>& events, bool titlekey, bool roomfordialog) {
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

// Back to text mode, with the far heap the input chose: as it is (0 or 1), just room for the
// dialog's save buffer (2) or a byte too little (3).
inline void startfresh(int heapchoice) {
  testsupport::closegraphics();
  platform::resetfarheap();
  if (heapchoice == 2) platform::setfarheapsize(savesize);
  if (heapchoice == 3) platform::setfarheapsize(savesize - 1);
}

// Runs the program in the mode: its calls go to trace, which then ends in "end", "end:close"
// (the window closed) or "waiting" (no key left). The status if it returned (a refused seed).
inline std::optional<int> runtraced(bool vga16) {
  trace.clear();
  closed = false;
  const char* argv[] = {"linesim", vga16 ? "16" : nullptr, nullptr};
  try {
    return control::runprogram(vga16 ? 2 : 1, argv, program);
  } catch (const Ended& e) {
    EXPECT(e.status == 0);
    EXPECT(!platform::displayopen());
    trace.push_back(closed ? "end:close" : "end");
  } catch (const platform::NoMoreKeys&) {
    trace.push_back("waiting");
  }
  return std::nullopt;
}

// Prints both traces and fails when they differ; with LINESIM_FUZZTRACE set, prints them
// anyway: what an input does.
inline void comparetraces(const Trace& wanted) {
  if (trace != wanted || std::getenv("LINESIM_FUZZTRACE") != nullptr) {
    std::string seen, must;
    for (const std::string& s : trace) seen += s + " ";
    for (const std::string& s : wanted) must += s + " ";
    std::fprintf(stderr, "calls: %s\nexpected: %s\n", seen.c_str(), must.c_str());
    EXPECT(trace == wanted);
  }
}

}  // namespace programtrace

// The process exit is the Ended exception, for every input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::setexithandler([](int status) { throw programtrace::Ended{status}; });
  return 0;
}
