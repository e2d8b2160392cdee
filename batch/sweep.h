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

enum class Ending { finished, interrupted, writefailed };

// Where the text goes, piece by piece (whole rows); false when it could not be written.
using Writer = std::function<bool(std::string_view text)>;
// How far the work is: done of total, counted in `unit`; called now and then, and at the end.
using Progress = std::function<void(long long done, long long total, const char* unit)>;

// How far the workers may run ahead of the text going out: in seeds, and in bytes of text
// waiting per job (the seed going out next is never held back). Far enough that a thread
// kept off its processor for a while, the writer's included, does not stop the others; near
// enough that memory stays a few megabytes.
struct Ahead {
  std::size_t seeds = 2048;
  std::size_t bytesperjob = std::size_t{1} << 20;
};

// Runs the experiments that o asks for (with no seeds in o, those of clockseed) and writes
// the whole document; the experiments' warnings go to `warn`, in the same order. Once stop is
// set, no seed starts and no seed's next experiment starts: the rows done so far are written
// and the document is closed.
Ending runbatch(const Options& o, std::uint16_t clockseed, const Writer& write,
                const std::atomic<bool>& stop, const Progress& progress, const Ahead& ahead = {},
                const Writer& warn = {});

}  // namespace batch
