// The real program's operations, with its clock's seed replaced: the title draws no random
// numbers, so seeding again as it ends gives exactly the screens of a start whose clock said
// that seed. Keys typed a second apart let every screen be drawn and waited on.
#pragma once

#include <cstdint>
#include <vector>

#include "control/program.h"
#include "gfx/startup.h"
#include "model/productionline.h"
#include "model/random.h"
#include "platform/display_memory.h"
#include "screens/charts.h"
#include "screens/exitdialog.h"
#include "screens/results.h"
#include "screens/title.h"

namespace testsupport {

inline std::uint16_t seededprogramseed = 0;

inline control::Operations seededprogram(std::uint16_t seed) {
  seededprogramseed = seed;
  return {
      .initsvga256 = gfx::initsvga256,
      .initvga16 = gfx::initvga16,
      .registerfont = gfx::registertripfont,
      .showtitle =
          [] {
            screens::showtitle();
            model::srand(seededprogramseed);
          },
      .runexperiment = model::runexperiment,
      .showresults = screens::showresults,
      .showcharts = screens::showcharts,
      .confirmexit = screens::confirmexit,
      .finishwork = gfx::finishwork,
  };
}

// Schedules the keys on the memory display from 0.1 s on, a second apart, as a person types.
inline void typekeysapart(const std::vector<int>& keys) {
  for (std::size_t i = 0; i < keys.size(); ++i)
    platform::memorydisplay().typekey(keys[i], 100 + 1000 * static_cast<std::uint64_t>(i));
}

}  // namespace testsupport
