// The window program's experiments as records for the display: after each one, its number,
// averages, 95 % half-widths and the CSV of all its experiments so far with a row for every
// run, as linesim-batch --format csv --per-run prints them for the same seed.
#pragma once

#include <cstdint>
#include <span>

#include "model/productionline.h"

namespace control {

// A new session from this seed: the next experiment is number 1.
void startrecords(std::uint16_t seed);

// Hands the display the record of the experiment just run, numbered from 1 in the session:
// runs holds each of its runs' endings, averages its means.
void experimentdone(std::span<const model::RunRecord> runs);

// The window program's experiment: model::runexperiment keeping each run's ending (the same
// draws), then experimentdone with the next number.
void runrecordedexperiment();

}  // namespace control
