// The window program's experiments as records for a display that keeps a table of them (the
// page): after each one, its number, averages, 95 % half-widths and the CSV rows it adds, with
// a row for every run, as linesim-batch --format csv --per-run prints them for the same seed
// (report::ExperimentRecords). Other displays keep none, and no record is made for them.
#pragma once

#include <cstdint>
#include <span>

#include "model/productionline.h"

namespace control {

// A new session from this seed: the next experiment is number 1. A display that keeps a
// table is handed its heads.
void startrecords(std::uint16_t seed);

// Hands the display the record of the experiment just run, numbered from 1 in the session:
// runs holds each of its runs' endings, averages its means.
void experimentdone(std::span<const model::RunRecord> runs);

// The window program's experiment: model::runexperiment, keeping each run's ending (the same
// draws) and handing the display its record when the display keeps a table.
void runrecordedexperiment();

}  // namespace control
