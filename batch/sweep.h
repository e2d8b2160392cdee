// Experiments for a list of seeds on worker threads, their text handed on in seed order as
// soon as it is ready, whatever the number of threads.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include "batch/options.h"

namespace batch {

enum class Ending {
  finished,
  interrupted,      // stop was set: only whole experiments written, no summary
  writefailed,
  summarytoolarge,  // the summary the options ask for cannot be held: nothing was written
  outofmemory,
};

// Where the text goes, piece by piece (whole rows); false when it could not be written.
using Writer = std::function<bool(std::string_view text)>;
// How far the work is: done of total, counted in seeds or in one seed's experiments; called
// now and then, and at the end.
enum class Unit { seeds, experiments };
using Progress = std::function<void(long long done, long long total, Unit unit)>;

// How far the workers may run ahead of the text going out: in seeds, and in bytes of text
// waiting, one budget for all jobs together (the seed going out next is never held back).
// Far enough that a thread kept off its processor for a while, the writer's included, does
// not stop the others; near enough that memory stays a few megabytes however many jobs run.
struct Ahead {
  std::size_t seeds = 2048;
  std::size_t bytes = std::size_t{8} << 20;
  std::size_t* mostheld = nullptr;  // if set, told the most bytes that waited at once
};

// Runs the experiments that o asks for (with no seeds in o, those of clockseed; with no jobs,
// one per processor available) and writes the whole document; the experiments' warnings go
// to `warn`, in the same order. Once stop is set, no seed starts and no seed's next
// experiment starts: the experiments under way end, everything done is written, and the
// document is closed as incomplete, without a summary.
Ending runbatch(const Options& o, std::uint16_t clockseed, const Writer& write,
                const std::atomic<bool>& stop, const Progress& progress, const Ahead& ahead = {},
                const Writer& warn = {});

}  // namespace batch
