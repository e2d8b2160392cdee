/*
 * Turns a finished experiment into one JSON text of figures and one flat list of doubles to plot.
 * explorerecord has sideof write the object of A and, when the plan compares, of B, then adds
 * their differences. sideof reads the first side.runs tallies without a check, so the runs must
 * have been measured.
 */
#include "report/explorerecord.h"

#include "report/measures.h"
#include "report/textparts.h"
#include "report/trace.h"
#include "report/verdict.h"
#include "report/versus.h"

namespace report {

using namespace parts;

namespace {

// Each value becomes a quoted string, so a missing half-width can stand as "-", which a bare JSON
// number could not.
std::string texts(const auto& values, auto as) {
  return jsonlist(values, [&](const auto& v) { return jsonstring(as(v)); });
}

// One side's counts, measures, verdict and trace.
std::string sideof(const Side& side, double confidence) {
  const std::span<const model::RunRecord> runs(side.records.data(), static_cast<std::size_t>(side.runs));
  const RunFigures counts = figuresof(runs, confidence);
  const MeasureFigures m = measurefiguresof(
      std::span<const model::RunTallies>(side.tallies.data(), static_cast<std::size_t>(side.runs)),
      confidence);
  const Verdict v = verdictof(m);
  // exact is overloaded for float and double, so its bare name cannot be passed to texts; the
  // lambda settles on double.
  auto exactof = [](double x) { return exact(x); };
  std::string text = "{\"counts\":{\"mean\":" + texts(counts.mean, exactof) +
                     ",\"halfwidth\":" + texts(counts.halfwidth, tablespread) + "}";
  text += ",\"measures\":{\"mean\":" +
          texts(m.figures, [](const Figure& f) { return tablemeasure(f.mean); }) +
          ",\"halfwidth\":" +
          texts(m.figures, [](const Figure& f) { return tablespread(f.halfwidth); }) +
          ",\"runs\":" +
          jsonlist(m.figures, [](const Figure& f) { return std::to_string(f.runs); }) + "}";
  text += ",\"verdict\":{\"machine\":" + std::to_string(v.machine) +
          ",\"percent\":" + jsonstring(v.percent) + ",\"queue\":" + std::to_string(v.queue) +
          ",\"parts\":" + jsonstring(v.parts) +
          ",\"text\":" + jsonstring(verdicttext(v, messages::Language::en)) + "}";
  text += ",\"trace\":{\"rows\":" +
          std::to_string(side.trace.rows()) + "}}";
  return text;
}

}  // namespace

// The list has no separators, so a reader needs the number of rows to cut it up. With 100 rows, A
// alone gives 100 minutes and 4 * 3 * 100 = 1200 values, 1300 in all; B adds another 1200.
std::vector<double> exploretrace(const Settings& settings, const Outcome& outcome) {
  const int step = settings.plan.measuring.tracestep;
  std::vector<double> values;
  bool first = true;
  for (const Side* side : {&outcome.a, &outcome.b}) {
    // The outcome is reused between experiments and B is filled only with versus, so the plan
    // decides whether to read it, not its contents.
    if (side == &outcome.b && !settings.plan.versus) break;
    const std::vector<TraceRow> rows = tracerowsof(side->trace, step, 0);
    // The minutes are written once, from A's rows, and serve B's curves too.
    if (first) {
      for (const TraceRow& r : rows) values.push_back(r.minute);
      first = false;
    }
    for (int i = 0; i < 4; ++i) {
      for (const TraceRow& r : rows) values.push_back(r.mean[i]);
      for (const TraceRow& r : rows) values.push_back(r.low[i]);
      for (const TraceRow& r : rows) values.push_back(r.high[i]);
    }
  }
  return values;
}

std::string explorerecord(const Settings& settings, const Outcome& outcome) {
  const Plan& plan = settings.plan;
  std::string a = sideof(outcome.a, settings.confidence);
  if (!plan.versus) return a;
  a.pop_back();  // the side's "}", to go on with B
  auto talliesof = [](const Side& side) {
    return std::span<const model::RunTallies>(side.tallies.data(), static_cast<std::size_t>(side.runs));
  };
  auto recordsof = [](const Side& side) {
    return std::span<const model::RunRecord>(side.records.data(), static_cast<std::size_t>(side.runs));
  };
  const std::vector<Difference> d =
      differencesof(recordsof(outcome.a), recordsof(outcome.b), talliesof(outcome.a),
                    talliesof(outcome.b), settings.confidence);
  // The last two braces close "difference" and then the object whose own brace was taken off A's
  // text above.
  return a + ",\"b\":" + sideof(outcome.b, settings.confidence) +
         ",\"difference\":{\"mean\":" +
         texts(d, [](const Difference& x) { return tablemeasure(x.mean); }) +
         ",\"halfwidth\":" + texts(d, [](const Difference& x) { return tablespread(x.halfwidth); }) +
         ",\"unpaired\":" + texts(d, [](const Difference& x) { return tablespread(x.unpaired); }) +
         ",\"ratio\":" + texts(d, [](const Difference& x) { return fixed(x.ratio, 3); }) +
         ",\"runs\":" + jsonlist(d, [](const Difference& x) { return std::to_string(x.runs); }) +
         "}}";
}

}  // namespace report
