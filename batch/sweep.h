// Experiments for a list of seeds on worker threads, their text handed on in seed order as
// soon as it is ready, whatever the number of threads.
#pragma once

#include <atomic>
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

// Runs the experiments that o asks for (with no seeds in o, those of clockseed) and writes
// the whole document. Once stop is set, no experiment starts: the rows done so far are
// written and the document is closed.
Ending runbatch(const Options& o, std::uint16_t clockseed, const Writer& write,
                const std::atomic<bool>& stop, const Progress& progress);

}  // namespace batch
