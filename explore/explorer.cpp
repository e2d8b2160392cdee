/*
 * Answers the exploration panel by turning its figures into linesim-batch options, running one
 * experiment on them and writing the result as JSON, or as a download's document. Figures pass
 * through the batch parser twice: commandfor parses them bare to learn the minutes, then readwith
 * parses the full list with the measures, trace and format added. Both answer and document start
 * from readwith, so a refusal reaches them as an empty options field with the parser's line beside
 * it.
 */
#include "explore/explorer.h"

#include <algorithm>
#include <ctime>

#include "batch/options.h"
#include "model/productionline.h"
#include "model/random.h"
#include "report/document.h"
#include "report/explorerecord.h"
#include "report/format.h"
#include "report/textparts.h"

namespace explore {

using report::parts::jsonstring;

namespace {

constexpr const char* version = LINESIM_VERSION;

// The parser expects a program name first, as main's argv has it. The pointers refer to the
// strings in arguments, which outlive the call.
batch::Parsed parse(const std::vector<std::string>& arguments) {
  std::vector<const char*> argv{"linesim-batch"};
  for (const std::string& a : arguments) argv.push_back(a.c_str());
  return batch::parsecommandline(static_cast<int>(argv.size()), argv.data(), version);
}

// Without options, the parser's text is in error or, when that is empty, in out; one trailing
// newline is dropped because the line goes into JSON.
std::string lineof(const batch::Parsed& parsed) {
  std::string line = parsed.error.empty() ? parsed.out : parsed.error;
  if (!line.empty() && line.back() == '\n') line.pop_back();
  return line;
}

std::uint16_t seedof(const batch::Options& o) {
  // The page always gives one; without it, the clock's, as linesim-batch takes it.
  return o.seeds.empty() ? static_cast<std::uint16_t>(std::time(nullptr)) : o.seeds.front().first;
}

// The options checked and read with what the panel adds; the refusal's line otherwise.
struct Read {
  // Empty exactly when the figures were refused; error then holds the line.
  std::optional<batch::Options> options;
  std::vector<std::string> arguments;
  std::string error;
};
Read readwith(const std::vector<std::string>& figures, std::optional<Document> download) {
  Read read;
  const Command c = commandfor(figures, download);
  if (!c.error.empty()) {
    read.error = c.error;
    return read;
  }
  const batch::Parsed parsed = parse(c.arguments);
  if (!parsed.options) {
    read.error = lineof(parsed);
    return read;
  }
  read.options = parsed.options;
  read.arguments = c.arguments;
  return read;
}

}  // namespace

std::string figures() {
  const model::Parameters& d = model::defaults;
  // A mean and its half-width as one quoted string, "mean,half", the form in which the options
  // take the pair.
  auto pair = [](float m, float h) { return jsonstring(report::exact(m) + "," + report::exact(h)); };
  return "{\"defaults\":{\"arrival\":" + pair(d.arrivalmean, d.arrivalhalf) +
         ",\"machine1\":\"" + std::to_string(d.worktime1) + "\",\"machine2\":\"" +
         std::to_string(d.worktime2) + "\",\"machine3\":" + pair(d.machine3mean, d.machine3half) +
         ",\"machine4\":" + pair(d.machine4mean, d.machine4half) + ",\"minutes\":\"" +
         std::to_string(d.minutes) + "\",\"runs\":\"" + std::to_string(d.runs) +
         "\",\"confidence\":\"" + report::exact(report::Settings{}.confidence) +
         "\"},\"limits\":{\"shortest\":" + std::to_string(model::shortest) +
         ",\"longest\":" + std::to_string(model::longest) +
         ",\"minutes\":" + std::to_string(model::mostminutes) +
         ",\"runs\":[2," + std::to_string(model::mostruns) + "],\"seed\":[0,65535]}}";
}

int tracestepfor(int minutes) {
  // Rounds up, so the rows stay within 100: 6000 minutes give 6099 / 100 = 60, and 101 give 200 /
  // 100 = 2. The lower bound keeps the step at 1 when minutes is 0.
  return std::max(1, (minutes + 99) / 100);
}

Command commandfor(const std::vector<std::string>& figures, std::optional<Document> download) {
  Command c;
  // The figures read first: the trace's step follows the run's minutes.
  const batch::Parsed parsed = parse(figures);
  if (!parsed.options) {
    c.error = lineof(parsed);
    return c;
  }
  // The panel itself and the JSON download get both measures and trace. The numbers leave out the
  // trace, which would otherwise take over the CSV, and the queues leave out the measures.
  std::vector<std::string> added;
  if (!download || *download != Document::queues) added.push_back("--measures");
  if (!download || *download != Document::numbers) {
    added.push_back("--trace");
    added.push_back(std::to_string(tracestepfor(parsed.options->report.parameters.minutes)));
  }
  if (download) {
    added.push_back("--format");
    added.push_back(*download == Document::json ? "json" : "csv");
  }
  // --versus and B's figures stay last.
  const auto versus = std::find(figures.begin(), figures.end(), "--versus");
  // With 6000 minutes, "--seed 1 --versus --machine4 50,8" becomes "--seed 1 --measures --trace 60
  // --versus --machine4 50,8". Without --versus the iterator is the end, so the added options
  // simply come last.
  c.arguments.assign(figures.begin(), versus);
  c.arguments.insert(c.arguments.end(), added.begin(), added.end());
  c.arguments.insert(c.arguments.end(), versus, figures.end());
  return c;
}

std::string commandline(const std::vector<std::string>& arguments) {
  std::string line = "linesim-batch";
  for (const std::string& a : arguments) {
    // An empty argument counts as not plain, since unquoted it would vanish from the command line.
    const bool plain = !a.empty() && std::all_of(a.begin(), a.end(), [](char ch) {
      return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
             ch == '-' || ch == '.' || ch == ',' || ch == '%' || ch == '=' || ch == '_';
    });
    std::string quoted = "'";
    // A shell has no escape inside single quotes, so each quote closes the string, adds an escaped
    // quote and opens it again: it's becomes 'it'\''s'.
    for (char ch : a) quoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    line += " " + (plain ? a : quoted + "'");
  }
  return line;
}

std::string answer(const std::vector<std::string>& figures, std::vector<double>& trace) {
  trace.clear();
  const Read read = readwith(figures, std::nullopt);
  if (!read.options) return "{\"error\":" + jsonstring(read.error) + "}";
  const report::Settings& settings = read.options->report;
  // The experiment's memory is kept from one change to the next.
  static report::Outcome outcome;
  // Reseeding before each experiment makes the same seed and figures give the same draws, whatever
  // ran before.
  model::srand(seedof(*read.options));
  report::runexperiment(settings.parameters, settings.plan, settings.confidence, outcome);
  std::string commands;
  for (const auto& [name, what] : {std::pair{"json", Document::json}, std::pair{"numbers", Document::numbers},
                                   std::pair{"queues", Document::queues}}) {
    // Needs no check for an error: readwith has already accepted these figures.
    const Command c = commandfor(figures, what);
    commands += std::string(commands.empty() ? "" : ",") + "\"" + name + "\":" + jsonstring(commandline(c.arguments));
  }
  // Record and trace are taken from the same outcome, so the numbers and the curves belong to one
  // experiment.
  const std::string record = report::explorerecord(settings, outcome);
  trace = report::exploretrace(settings, outcome);
  // The record is a JSON object of its own; dropping its opening brace lets its members continue
  // the object begun here, and its closing brace ends both.
  return "{\"commands\":{" + commands + "},\"step\":" +
         std::to_string(settings.plan.measuring.tracestep) + "," + record.substr(1);
}

std::string document(const std::vector<std::string>& figures, Document what) {
  const Read read = readwith(figures, what);
  if (!read.options) return {};
  // Nothing is kept from answer: the document runs from the figures again, so only a given seed
  // makes it repeat the panel's numbers.
  return report::documentfor(read.options->report, seedof(*read.options), 1).text;
}

}  // namespace explore
