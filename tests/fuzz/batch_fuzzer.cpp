// linesim-batch's runs and documents for arbitrary command lines: whatever it accepts is run
// by batch::runbatch with one job and with several, and the two documents are the same bytes;
// each document parses back (JSON as JSON; CSV as RFC 4180 records of numbers; the table by its
// headings) and holds the experiments asked for, in order, with their figures as the JSON
// document gives them; each average is the exact mean of its runs' counts, whatever the number
// of runs; a run stopped part way is a whole document too, of whole experiments, each as the
// full run has it, without a summary. With a plan, its parts are where they belong: the
// measures' columns and fields, B's rows, the trace as the CSV, the runs a precision took.
//
// An input is a byte for the harness (the second run's jobs, and when to stop a third run:
// after that many pieces of text) and then the command line after the program's name, split at
// its NUL bytes. The runs cost what the options ask for: seeds x experiments x runs x minutes
// model minutes, which the harness keeps within what it can run in a few milliseconds (fewer
// experiments, then fewer seeds, then fewer runs; the minutes as given).
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "batch/options.h"
#include "batch/sweep.h"
#include "report/experiment.h"
#include "report/measures.h"

namespace {

[[noreturn]] void fail(int line, const char* what) {
  std::fprintf(stderr, "batch_fuzzer.cpp:%d: %s\n", line, what);
  std::abort();
}
#define EXPECT(cond)                    \
  do {                                  \
    if (!(cond)) fail(__LINE__, #cond); \
  } while (0)

using json = nlohmann::json;

constexpr std::uint16_t clockseed = 4242;
// Model minutes a run of the harness may cost: one experiment of the window program's, a few
// milliseconds in jumps with the sanitizers on.
constexpr long long budget = 600'000;
// Experiments a run of the harness may hold whatever their minutes: each has its text to
// write three times and parse back, which short runs do not make cheap.
constexpr long long mostexperiments = 200;

long long seedsof(const batch::Options& o) {
  return o.seeds.empty() ? 1 : batch::seedcount(o);
}

// The options within the budget, for every run of the input alike.
void afford(batch::Options& o) {
  model::Parameters& p = o.report.parameters;
  // B runs as many again.
  const long long sides = o.report.plan.versus ? 2 : 1;
  const long long perexperiment =
      std::max(sides * static_cast<long long>(p.runs) * p.minutes, budget / mostexperiments);
  o.experiments = std::max(1LL, std::min(o.experiments, budget / (perexperiment * seedsof(o))));
  while (seedsof(o) > 1 && seedsof(o) * perexperiment > budget) {
    batch::SeedRange& last = o.seeds.back();
    if (last.first == last.last) {
      o.seeds.pop_back();
    } else {
      last.last = static_cast<std::uint16_t>(last.first + (last.last - last.first) / 2);
    }
  }
  if (sides * static_cast<long long>(p.runs) * p.minutes > budget)
    p.runs = static_cast<std::int16_t>(std::max<long long>(2, budget / (sides * p.minutes)));
  // Fewer runs than a precision is checked from, or than the trace's chosen run, are not
  // what the parser lets through.
  if (o.report.plan.precision) p.runs = std::max<std::int16_t>(p.runs, report::firstprecisioncheck);
  if (o.report.plan.tracerun > p.runs) o.report.plan.tracerun = p.runs;
}

struct Run {
  batch::Ending ending;
  std::string text;
};

Run runwith(batch::Options o, unsigned jobs, report::Format format, std::size_t stopafter = 0) {
  o.jobs = jobs;
  o.report.format = format;
  std::atomic<bool> stop = false;
  std::size_t pieces = 0;
  Run run;
  run.ending = batch::runbatch(
      o, clockseed,
      [&](std::string_view text) {
        run.text += text;
        if (stopafter != 0 && ++pieces == stopafter) stop = true;
        return true;
      },
      stop, [](long long, long long, batch::Unit) {});
  return run;
}

std::vector<std::string> split(const std::string& text, const std::string& by) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (std::size_t at; (at = text.find(by, from)) != std::string::npos; from = at + by.size())
    parts.push_back(text.substr(from, at - from));
  parts.push_back(text.substr(from));
  return parts;
}

// A decimal number (not "nan" or "inf", which a CSV reader would not take for one).
bool isnumber(const std::string& field) {
  const std::size_t digit = !field.empty() && field[0] == '-' ? 1 : 0;
  if (field.size() <= digit || field[digit] < '0' || field[digit] > '9') return false;
  double value = 0;
  const auto r = std::from_chars(field.data(), field.data() + field.size(), value);
  return r.ec == std::errc() && r.ptr == field.data() + field.size();
}

// The experiments a document must hold, in order: every seed listed (or the clock's), each
// with experiments 1 to K.
std::vector<std::pair<int, long long>> wanted(const batch::Options& o) {
  std::vector<std::pair<int, long long>> out;
  std::vector<batch::SeedRange> ranges = o.seeds;
  if (ranges.empty()) ranges.push_back({clockseed, clockseed});
  for (const batch::SeedRange& r : ranges)
    for (int s = r.first; s <= r.last; ++s)
      for (long long k = 1; k <= o.experiments; ++k) out.push_back({s, k});
  return out;
}

// The JSON document parsed, its experiments those listed (all of them when it is whole), each
// with its figures; a summary exactly when it is whole and a sweep.
json parsedjson(const std::string& text, const batch::Options& o, bool whole) {
  json doc;
  try {
    doc = json::parse(text);
  } catch (const json::exception&) {
    fail(__LINE__, "the JSON document does not parse");
  }
  EXPECT(doc.at("program") == "linesim-batch");
  EXPECT(doc.at("complete").get<bool>() == whole);
  EXPECT(doc.at("names").size() == 7);
  const report::Plan& plan = o.report.plan;
  if (plan.measures) EXPECT(doc.at("measurenames").size() == report::measurenames.size());
  const json& experiments = doc.at("experiments");
  const auto want = wanted(o);
  if (whole) EXPECT(experiments.size() == want.size());
  std::map<int, long long> last;  // each seed's experiments so far, in order from 1
  for (const json& e : experiments) {
    const int seed = e.at("seed").get<int>();
    const long long number = e.at("experiment").get<long long>();
    EXPECT(number == last[seed] + 1);
    last[seed] = number;
    for (const char* field : {"averages", "screen", "shown", "deviation", "halfwidth"})
      EXPECT(e.at(field).size() == 7);
    if (plan.measures)
      for (const char* field : {"mean", "deviation", "halfwidth", "runs"})
        EXPECT(e.at("measures").at(field).size() == report::measurenames.size());
    if (plan.versus) EXPECT(e.at("versus").at("difference").at("mean").size() ==
                            static_cast<std::size_t>(plan.measures ? report::columncount : 7));
    if (plan.measuring.tracestep > 0)
      EXPECT(e.at("trace").at("minutes").size() ==
             static_cast<std::size_t>(o.report.parameters.minutes / plan.measuring.tracestep));
    // With a precision, the runs it took.
    const std::size_t runcount = plan.precision ? e.at("precision").at("runs").get<std::size_t>()
                                                : static_cast<std::size_t>(o.report.parameters.runs);
    if (plan.precision) EXPECT(runcount >= 10 && runcount <= static_cast<std::size_t>(o.report.parameters.runs));
    if (!o.report.perrun) continue;
    const json& runs = e.at("runs");
    EXPECT(runs.size() == runcount);
    for (std::size_t k = 0; k < 7; ++k) {
      long long sum = 0;
      for (const json& r : runs) sum += r.at("counts").at(k).get<long long>();
      EXPECT(e["averages"][k].get<double>() == static_cast<double>(sum) / static_cast<double>(runs.size()));
    }
  }
  // In the order asked for: the seeds' first appearances follow it.
  std::size_t at = 0;
  for (const json& e : experiments) {
    const std::pair<int, long long> key{e.at("seed").get<int>(), e.at("experiment").get<long long>()};
    while (at < want.size() && want[at] != key) ++at;
    EXPECT(at < want.size());
  }
  EXPECT(doc.contains("summary") == (whole && o.sweep && !experiments.empty()));
  if (doc.contains("summary")) EXPECT(doc["summary"].at("experiments").get<std::size_t>() == experiments.size());
  return doc;
}

// The CSV: a header, then records of 11 fields, the figures numbers or empty; the experiments'
// mean rows those of the JSON document, in order; the summary's rows (seed "all") last.
void checkcsv(const std::string& text, const json& doc, const batch::Options& o) {
  EXPECT(text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0);
  std::vector<std::string> lines = split(text.substr(0, text.size() - 2), "\r\n");
  const report::Plan& plan = o.report.plan;
  if (plan.measuring.tracestep > 0) {
    // The trace alone: a row every step minutes of each experiment, each field a number.
    EXPECT(!lines.empty() && lines[0].rfind("seed,experiment,minute,hour,", 0) == 0);
    const std::size_t fields = 4 + 4 * (plan.tracerun > 0 ? 4 : 3) * (plan.versus ? 2 : 1);
    const std::size_t rows = static_cast<std::size_t>(o.report.parameters.minutes / plan.measuring.tracestep);
    EXPECT(lines.size() == 1 + rows * doc["experiments"].size());
    for (std::size_t i = 1; i < lines.size(); ++i) {
      const std::vector<std::string> f = split(lines[i], ",");
      EXPECT(f.size() == fields);
      for (const std::string& field : f) EXPECT(isnumber(field));
      const json& e = doc["experiments"].at((i - 1) / rows);
      EXPECT(f[0] == std::to_string(e["seed"].get<int>()));
      EXPECT(f[2] == std::to_string(e["trace"]["minutes"].at((i - 1) % rows).get<int>()));
    }
    return;
  }
  const std::size_t fields = 11 + (plan.measures ? report::measurenames.size() : 0);
  EXPECT(!lines.empty() && lines[0].rfind("seed,experiment,row,interarrival,", 0) == 0);
  std::size_t experiment = 0;
  bool summary = false;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::vector<std::string> f = split(lines[i], ",");
    EXPECT(f.size() == fields);
    for (std::size_t k = 4; k < fields; ++k) EXPECT(f[k].empty() || isnumber(f[k]));
    if (f[0] == "all") {
      summary = true;
      continue;
    }
    EXPECT(!summary);
    if (f[2] != "mean") continue;
    const json& e = doc["experiments"].at(experiment++);
    EXPECT(f[0] == std::to_string(e["seed"].get<int>()));
    EXPECT(f[1] == std::to_string(e["experiment"].get<long long>()));
    for (std::size_t k = 0; k < 7; ++k) {
      const json& v = e["averages"][k];
      EXPECT(v.is_null() ? f[4 + k].empty() : std::stod(f[4 + k]) == v.get<double>());
    }
  }
  EXPECT(experiment == doc["experiments"].size());
  EXPECT(summary == doc.contains("summary"));
}

// The table: one heading "seed S, experiment K" for each experiment of the JSON document, in
// its order; a summary heading exactly when it has one.
void checktable(const std::string& text, const json& doc, const batch::Options& o) {
  std::size_t experiment = 0;
  bool summary = false;
  for (const std::string& line : split(text, "\n")) {
    for (const char c : line) EXPECT(c == '\n' || (c >= 0x20 && c <= 0x7E));
    if (line.rfind("seed ", 0) == 0 && line.find(", experiment ") != std::string::npos &&
        line.find(':') == std::string::npos) {
      const json& e = doc["experiments"].at(experiment++);
      EXPECT(line == "seed " + std::to_string(e["seed"].get<int>()) + ", experiment " +
                         std::to_string(e["experiment"].get<long long>()) +
                         (o.report.plan.precision
                              ? ", " + std::to_string(e["precision"]["runs"].get<int>()) + " runs"
                              : ""));
    }
    if (line.rfind("summary of ", 0) == 0) summary = true;
  }
  EXPECT(experiment == doc["experiments"].size());
  EXPECT(summary == doc.contains("summary"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const unsigned jobs = 2 + data[0] % 7;
  const std::size_t stopafter = 1 + data[1] % 16;
  std::vector<std::string> args = {"linesim-batch"};
  if (size > 2) {
    args.emplace_back();
    for (std::size_t i = 2; i < size; ++i) {
      if (data[i] == 0) args.emplace_back();
      else args.back() += static_cast<char>(data[i]);
    }
  }
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  batch::Parsed parsed = batch::parsecommandline(static_cast<int>(argv.size()), argv.data(), "1.0");
  if (!parsed.options) return 0;  // batchcmdline_fuzzer holds what the parser says
  batch::Options& o = *parsed.options;
  afford(o);

  // The same bytes with one job and with several.
  const report::Format format = o.report.format;
  const Run one = runwith(o, 1, format);
  const Run many = runwith(o, jobs, format);
  EXPECT(one.ending == batch::Ending::finished && many.ending == batch::Ending::finished);
  EXPECT(one.text == many.text);

  // Parsed back, against the same run as JSON with every run's counts.
  batch::Options withruns = o;
  withruns.report.perrun = true;
  const Run asjson = format == report::Format::json && o.report.perrun
                         ? one
                         : runwith(withruns, jobs, report::Format::json);
  const json doc = parsedjson(asjson.text, withruns, true);
  if (format == report::Format::csv) checkcsv(one.text, doc, o);
  if (format == report::Format::table) checktable(one.text, doc, o);

  // Stopped after some pieces: whole experiments, each as the full run has it, no summary.
  const Run stopped = runwith(withruns, jobs, report::Format::json, stopafter);
  const bool whole = stopped.ending == batch::Ending::finished;
  EXPECT(whole || stopped.ending == batch::Ending::interrupted);
  const json cut = parsedjson(stopped.text, withruns, whole);
  std::map<std::pair<int, long long>, const json*> full;
  for (const json& e : doc["experiments"]) full[{e["seed"].get<int>(), e["experiment"].get<long long>()}] = &e;
  for (const json& e : cut["experiments"]) {
    const auto it = full.find({e["seed"].get<int>(), e["experiment"].get<long long>()});
    EXPECT(it != full.end() && *it->second == e);
  }
  if (whole) EXPECT(stopped.text == asjson.text);
  return 0;
}
