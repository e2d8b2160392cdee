// The whole program, real model and screens on the memory display, for many thousand passes
// of its loop in one process: every experiment, chart showing and declined exit box must
// leave nothing behind. Leaks are LeakSanitizer's to find (the sanitizer build runs this
// too); here the resident size is read at checkpoints and must stay flat after a warm-up.
//
// The counts come from LINESIM_SOAK_EXPERIMENTS, LINESIM_SOAK_CHARTS and LINESIM_SOAK_DIALOGS
// (10000, 1000 and 1000 by default), as the sanitizer build cannot afford the full run.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "control/experimentrecord.h"
#include "control/keyboard.h"
#include "control/program.h"
#include "gfx/startup.h"
#include "model/productionline.h"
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
#include "tests/support/programrun.h"

namespace {

using control::keyaltx;
using control::keyenter;
using control::keyesc;
using control::keyf1;
using control::keyleft;
using control::keyright;

long countfromenv(const char* name, long fallback) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') return fallback;
  char* end = nullptr;
  const long n = std::strtol(text, &end, 10);
  return *end == '\0' && n >= 0 ? n : fallback;
}

// Kilobytes resident, from /proc/self/status; -1 where it cannot be read.
long residentkb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return -1;
}

struct Plan {
  long experiments, charts, dialogs;
};

// What the soak saw; the wrapped operations fill it in as the program runs.
struct Soak {
  Plan plan{};
  long experiments = 0, charts = 0, dialogsopened = 0, dialogsdeclined = 0;
  long unrestored = 0;    // declined boxes that left the screen changed
  long heapleft = 0;      // declined boxes after which the far heap was not empty
  std::vector<int> keys;  // the loop's keys, in order
  long nextcheckpoint = 0;
  std::vector<long> rsskb;  // at each checkpoint
  std::vector<long> rssat;  // the experiment count of each checkpoint
  testsupport::Frame beforedialog{};
};

Soak soak;

// The loop's keys, one for the pass after each experiment but the last: F1 and Esc among
// plain keys in a fixed shuffled order (so F1 twice running, Esc right after F1 and the
// like all occur), then Alt-X.
std::vector<int> loopkeys(const Plan& p) {
  std::vector<int> keys;
  keys.reserve(static_cast<std::size_t>(p.experiments));
  keys.insert(keys.end(), static_cast<std::size_t>(p.charts), keyf1);
  keys.insert(keys.end(), static_cast<std::size_t>(p.dialogs), keyesc);
  for (long n = p.charts + p.dialogs; n < p.experiments - 1; ++n)
    keys.push_back('a' + static_cast<int>(n % 26));
  std::mt19937 order(20);
  std::shuffle(keys.begin(), keys.end(), order);
  keys.push_back(keyaltx);
  return keys;
}

// The keys that close the n-th box (0-based) without ending the program, varied so that
// every way of declining and of moving between the buttons is taken.
std::vector<int> declinekeys(long n) {
  switch (n % 4) {
    case 0:
      return {keyesc};
    case 1:
      return {keyright, keyenter};
    case 2:
      return {keyright, keyleft, 'q', keyright, keyenter};
    default:
      return {keyleft, keyf1, keyesc};
  }
}

void typekeys(const std::vector<int>& keys) {
  for (int k : keys) platform::memorydisplay().typekey(k);
}

void checkpoint() {
  soak.rsskb.push_back(residentkb());
  soak.rssat.push_back(soak.experiments);
}

const control::Operations soakprogram = {
    .initsvga256 = gfx::initsvga256,
    .initvga16 = gfx::initvga16,
    .registerfont = gfx::registertripfont,
    .showtitle = screens::showtitle,
    .runexperiment =
        [] {
          control::runrecordedexperiment();
          ++soak.experiments;
        },
    .showresults =
        [] {
          screens::showresults();
          // Each key is typed only when the one before it has been read: the script and the
          // key queue stay short, as when somebody types.
          platform::memorydisplay().typekey(soak.keys.at(soak.experiments - 1));
          if (soak.experiments == soak.nextcheckpoint) {
            checkpoint();
            soak.nextcheckpoint += soak.plan.experiments / 10 > 0 ? soak.plan.experiments / 10 : 1;
          }
        },
    .showcharts =
        [] {
          screens::showcharts();
          ++soak.charts;
        },
    .confirmexit =
        [] {
          soak.beforedialog = platform::framebuffer.pixels;
          typekeys(declinekeys(soak.dialogsopened));
          ++soak.dialogsopened;
          screens::confirmexit();
          ++soak.dialogsdeclined;
          if (soak.beforedialog != platform::framebuffer.pixels) ++soak.unrestored;
          if (platform::farheapused() != 0) ++soak.heapleft;
        },
    .finishwork = gfx::finishwork,
};

TEST(Soak, ManyExperimentsChartsAndDeclinedExitBoxesLeaveNothingBehind) {
  soak = Soak{};
  soak.plan = {countfromenv("LINESIM_SOAK_EXPERIMENTS", 10'000),
               countfromenv("LINESIM_SOAK_CHARTS", 1'000),
               countfromenv("LINESIM_SOAK_DIALOGS", 1'000)};
  const Plan& plan = soak.plan;
  // Each chart showing and each declined box is followed by an experiment of its own.
  ASSERT_GE(plan.experiments, plan.charts + plan.dialogs + 1) << "too few experiments";
  ASSERT_GE(plan.experiments, 10) << "too few experiments for ten checkpoints";
  soak.nextcheckpoint = plan.experiments / 10;
  soak.keys = loopkeys(plan);
  soak.rsskb.reserve(10);
  soak.rssat.reserve(10);

  const auto started = std::chrono::steady_clock::now();
  testsupport::ProgramStart start;
  start.operations = &soakprogram;
  start.recordframes = false;
  start.keeprecords = true;  // as on the page, each experiment's record is made
  const testsupport::ProgramRun run = testsupport::runprogram(start);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  // Not returned from its loop, nor left waiting for a key it was never given.
  EXPECT_EQ(run.end, testsupport::ProgramRun::End::exited);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(soak.experiments, plan.experiments);
  EXPECT_EQ(run.records, 1 + plan.experiments);  // the table's heads, then each experiment
  EXPECT_EQ(soak.charts, plan.charts);
  EXPECT_EQ(soak.dialogsopened, plan.dialogs);
  EXPECT_EQ(soak.dialogsdeclined, plan.dialogs);
  EXPECT_EQ(soak.unrestored, 0) << "declined boxes that did not put the screen back";
  EXPECT_EQ(soak.heapleft, 0) << "declined boxes that kept their save buffer";
  EXPECT_FALSE(platform::keyqueued()) << "keys left unread";
  EXPECT_FALSE(platform::displayopen());
  EXPECT_EQ(platform::farheapused(), 0u);

  std::printf("soak: %ld experiments, %ld chart showings, %ld declined exit boxes in %.1f s\n",
              soak.experiments, soak.charts, soak.dialogsdeclined, seconds);
  std::printf("soak: resident kB at experiments");
  for (std::size_t i = 0; i < soak.rsskb.size(); ++i)
    std::printf(" %ld:%ld", soak.rssat[i], soak.rsskb[i]);
  std::printf("\n");

  // The first checkpoint, a tenth of the way in, is the warm-up: every path has run by then.
  ASSERT_EQ(soak.rsskb.size(), 10u);
  ASSERT_GT(soak.rsskb.front(), 0) << "VmRSS not readable";
  constexpr long tolerancekb = 256;
  for (std::size_t i = 1; i < soak.rsskb.size(); ++i)
    EXPECT_LE(soak.rsskb[i], soak.rsskb.front() + tolerancekb)
        << "resident size grew after " << soak.rssat[i] << " experiments";
}

}  // namespace
