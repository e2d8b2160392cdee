// What the page's exploration panel shows of one experiment, as JSON: its numbers as text,
// written as linesim-batch's table writes them (the page formats no number itself), the
// verdict in its parts, for the page to say in its own words (and in English, as the JSON
// document gives it); and the queues over time as
// numbers to plot, apart from the text (written as text, they would cost more than the
// experiment where printf does the shortest decimals). No I/O.
#pragma once

#include <string>
#include <vector>

#include "report/experiment.h"
#include "report/format.h"

namespace report {

// The experiment `outcome` ran for `settings`, whose plan has the measures and a trace (and
// B, when it compares):
//   {"counts":{"mean":[7],"halfwidth":[7]},
//    "measures":{"mean":[23],"halfwidth":[23],"runs":[23]},
//    "verdict":{"machine":4,"percent":"99","queue":1,"parts":"0.9","text":"machine 4: ..."},
//    "trace":{"rows":100},
//    "b":{the same four, of B},
//    "difference":{"mean":[30],"halfwidth":[30],"unpaired":[30],"ratio":[30],"runs":[30]}}
// "b" and "difference" only with B. The texts are the table's cells: a count's exact mean, a
// measure's to four decimals, a half-width as tablespread; B - A as the --versus table's
// columns.
std::string explorerecord(const Settings& settings, const Outcome& outcome);

// The trace's numbers, the same values as the batch program's trace: the minutes of its rows,
// then for A (and B after it) for each machine the row's means, lows and highs, each a list
// of rows' length.
std::vector<double> exploretrace(const Settings& settings, const Outcome& outcome);

}  // namespace report
