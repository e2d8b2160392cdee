// The page's exploration panel, its C++ half. The panel's figures are linesim-batch's options
// (--seed 1 --machine4 50,8, and --versus with B's last), read by its own parser, so that a
// bad one is refused with the batch program's line; each change runs one experiment of them,
// with the measures, the queues over time and, when the panel compares, B beside A on common
// random numbers, on the model and report code; a download is linesim-batch's own document for
// the same options, through the call the batch program's documents are held against. No I/O.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace explore {

// The figures' defaults, as the options give them, and their limits, as JSON for the panel's
// controls: {"defaults":{"arrival":"20,5",...,"confidence":"0.95"},"limits":{...}}.
std::string figures();

// What a download holds: the JSON document of everything the panel shows, or a CSV of the
// numbers (the averages and measures, with B and B - A when comparing), or a CSV of the
// queues over time (with a trace, linesim-batch's CSV is the trace alone).
enum class Document { json, numbers, queues };

// The trace's step for a run of `minutes`: at most 100 rows, one an hour for 6000 minutes.
int tracestepfor(int minutes);

// The options linesim-batch is given (without its name) for what the panel shows of
// `figures`: the measures and the trace added, or for a download, the format too; or the
// batch program's line (without its newline) when `figures` are refused.
struct Command {
  std::vector<std::string> arguments;
  std::string error;
};
Command commandfor(const std::vector<std::string>& figures, std::optional<Document> download);
// "linesim-batch --seed 1 ...", as a user would type it.
std::string commandline(const std::vector<std::string>& arguments);

// The panel's answer to a change: {"error":LINE} when refused; else the commands that give
// the same numbers and downloads, the trace's step, and the experiment's record
// (report/explorerecord.h): {"commands":{"json":..,"numbers":..,"queues":..},"step":60,
// "counts":...}; and the trace's numbers (report::exploretrace) into `trace`, emptied when
// refused.
std::string answer(const std::vector<std::string>& figures, std::vector<double>& trace);

// linesim-batch's standard output for the download of `figures`, or "" when they are refused.
std::string document(const std::vector<std::string>& figures, Document what);

}  // namespace explore
