// What a plan adds to a document: the measures and the verdict, the queues over time, B beside
// A, the runs a target precision took; and the summary of a sweep.
#include <cmath>
#include <vector>

#include "messages/messages.h"
#include "report/format.h"
#include "report/measures.h"
#include "report/statistics.h"
#include "report/textparts.h"
#include "report/trace.h"
#include "report/verdict.h"
#include "report/versus.h"

namespace report {

using namespace parts;

namespace {

// Goes by side.runs, not by the size of the tallies, so the side must hold at least that many.
std::vector<model::MeasureValues> measuresofruns(const Side& side) {
  std::vector<model::MeasureValues> values;
  for (int i = 0; i < side.runs; ++i) values.push_back(model::measuresof(side.tallies[i]));
  return values;
}

// A view of the side's first side.runs records: it owns nothing, so the side has to outlive it.
std::span<const model::RunRecord> recordsof(const Side& side) {
  return {side.records.data(), static_cast<std::size_t>(side.runs)};
}

// A side without tallies gives an empty span; its count of runs over no storage would be read past
// the end.
std::span<const model::RunTallies> talliesof(const Side& side) {
  return {side.tallies.data(), side.tallies.empty() ? 0 : static_cast<std::size_t>(side.runs)};
}

// What each measure counts, for the table.
std::string unitof(int measure) {
  // The tests run upward through the enum, each against the first measure of the next group, so
  // their order matters. The buffers fall under the first, with the machines' queues, and what is
  // left at the end is the throughput.
  if (measure < model::utilisation1) return messages::unitparts();
  if (measure < model::time1) return messages::unitshare();
  if (measure < model::left1) return messages::unitminutes();
  if (measure < model::growth1) return messages::unitparts();
  if (measure < model::throughput) return messages::unitpartsanhour();
  return messages::unitproductsanhour();
}

// B's figures as the options that changed them, in the head's words.
std::string changes(const model::Parameters& a, const model::Parameters& b) {
  auto pair = [](float m, float h) { return exact(m) + "," + exact(h); };
  std::string text;
  auto add = [&text](const std::string& item) { text += (text.empty() ? "" : ", ") + item; };
  // A mean and its half belong to one option, so a change in either writes both. The comparison is
  // exact, with no tolerance, and covers the arrival and the four machines but not the minutes or
  // the runs.
  if (a.arrivalmean != b.arrivalmean || a.arrivalhalf != b.arrivalhalf)
    add("arrival " + pair(b.arrivalmean, b.arrivalhalf));
  if (a.worktime1 != b.worktime1) add("machine1 " + std::to_string(b.worktime1));
  if (a.worktime2 != b.worktime2) add("machine2 " + std::to_string(b.worktime2));
  if (a.machine3mean != b.machine3mean || a.machine3half != b.machine3half)
    add("machine3 " + pair(b.machine3mean, b.machine3half));
  if (a.machine4mean != b.machine4mean || a.machine4half != b.machine4half)
    add("machine4 " + pair(b.machine4mean, b.machine4half));
  // B may have the same figures as A; the text then says so, since the titles built from it would
  // otherwise have a gap.
  return text.empty() ? messages::samefigures() : text;
}

// The arrival and machines 3 and 4 are lists of two, mean then half; machines 1 and 2 have one
// fixed time each and are plain numbers.
std::string jsonfigures(const model::Parameters& p) {
  auto jsonpair = [](float m, float h) {
    return jsonlist(std::array<float, 2>{m, h}, [](float v) { return exact(v); });
  };
  return "{\"arrival\":" + jsonpair(p.arrivalmean, p.arrivalhalf) +
         ",\"machine1\":" + std::to_string(p.worktime1) +
         ",\"machine2\":" + std::to_string(p.worktime2) +
         ",\"machine3\":" + jsonpair(p.machine3mean, p.machine3half) +
         ",\"machine4\":" + jsonpair(p.machine4mean, p.machine4half) + "}";
}

// The pointer to a member picks the field and the function how it is written, so planjson can send
// means through jsonnumber and deviations and half-widths through jsonspread.
std::string measurelist(const std::array<Figure, model::measurecount>& figures,
                        double Figure::*field, std::string (*as)(double)) {
  return jsonlist(figures, [field, as](const Figure& f) { return as(f.*field); });
}

}  // namespace

// Figures the caller already has are copied; otherwise they are worked out from the tallies again
// at each call. In that case the side asked for, e.side or with b e.b, must not be null.
MeasureFigures Document::measurefiguresfor(const Experiment& e, bool b) const {
  const MeasureFigures* known = b ? e.measuresb : e.measures;
  return known ? *known : measurefiguresof(talliesof(b ? *e.b : *e.side), settings_.confidence);
}

// Both sides must be set. Without measures in the plan the tallies go in as empty spans, even if
// the sides hold some, so that the differences keep to what the document shows.
std::vector<Difference> Document::differencesbetween(const Experiment& e) const {
  const bool measures = settings_.plan.measures;
  return differencesof(recordsof(*e.side), recordsof(*e.b),
                       measures ? talliesof(*e.side) : std::span<const model::RunTallies>(),
                       measures ? talliesof(*e.b) : std::span<const model::RunTallies>(),
                       settings_.confidence);
}

// Each part is added on its own condition and in a fixed order: measures, trace, B's changes,
// precision. A plan with none of them gives an empty text.
std::string Document::planhead() const {
  const Plan& plan = settings_.plan;
  std::string text;
  if (plan.measures)
    text += plan.measuring.warmup > 0 ? messages::planwarmup(std::to_string(plan.measuring.warmup))
                                      : messages::planmeasures();
  if (plan.measuring.tracestep > 0)
    text += messages::plantrace(std::to_string(plan.measuring.tracestep),
                                plan.tracerun > 0 ? messages::planwithrun(std::to_string(plan.tracerun))
                                                  : std::string());
  if (plan.versus) text += messages::planversus(changes(settings_.parameters, *plan.versus));
  // The name as the user gave it to --on.
  if (plan.precision)
    text += messages::planprecision(columnname(plan.precision->on), exact(plan.precision->target),
                                    plan.precision->relative ? messages::planrelative() : std::string(),
                                    std::to_string(firstprecisioncheck),
                                    std::to_string(settings_.parameters.runs));
  return text;
}

// These columns are filled by planrunfields and planrowfields in the same order of measures, so a
// change to one needs the others. Each name brings its own comma, as the text follows the counts'
// columns.
std::string Document::plancsvheader() const {
  std::string text;
  if (settings_.plan.measures)
    for (const char* name : measurenames) text += std::string(",") + name;
  return text;
}

// Four leading columns, then three for each machine, or four with a single run: 16 in all without
// a run or B, 36 with both. plantracecsv writes its fields in this order, and the two must change
// together.
std::string Document::plantraceheader() const {
  const Plan& plan = settings_.plan;
  std::string text = "seed,experiment,minute,hour";
  auto side = [&](const std::string& prefix) {
    for (int i = 1; i <= 4; ++i) {
      const std::string machine = prefix + "machine " + std::to_string(i);
      text += "," + machine + " mean," + machine + " 5%," + machine + " 95%";
      if (plan.tracerun > 0) text += "," + machine + " run " + std::to_string(plan.tracerun);
    }
  };
  side("");
  if (plan.versus) side("B ");
  return text + csvend;
}

// Each part starts with its comma, so the caller must have written a field of the same object
// before it.
std::string Document::planjsonhead() const {
  const Plan& plan = settings_.plan;
  std::string text;
  if (plan.measures)
    text +=
        ",\"measurenames\":" + jsonlist(measurenames, [](const char* n) { return jsonstring(n); }) +
        ",\"warmup\":" + std::to_string(plan.measuring.warmup);
  // "run" is there even when no single run was asked for, as null, so a reader finds the same keys
  // either way.
  if (plan.measuring.tracestep > 0)
    text += ",\"trace\":{\"step\":" + std::to_string(plan.measuring.tracestep) +
            ",\"run\":" + (plan.tracerun > 0 ? std::to_string(plan.tracerun) : "null") + "}";
  if (plan.versus) text += ",\"versus\":" + jsonfigures(*plan.versus);
  if (plan.precision)
    text += ",\"precision\":{\"on\":" + jsonstring(columnname(plan.precision->on)) +
            ",\"target\":" + exact(plan.precision->target) +
            ",\"relative\":" + (plan.precision->relative ? "true" : "false") + "}";
  return text;
}

namespace {

// The measures of a side as a table: mean, deviation, half-width, the runs each rests on.
std::string measurestable(const MeasureFigures& m, const model::Measuring& measuring, int minutes) {
  std::vector<std::string> units;
  // Left-aligned after the figures: the gap before it in the cells.
  for (int k = 0; k < model::measurecount; ++k) units.push_back("  " + unitof(k));
  // The title names the first measured minute, the one after the warm-up: a warmup of 60 in 480
  // minutes gives 61 and 480.
  return "\n" + messages::measurestitle(std::to_string(measuring.warmup + 1), std::to_string(minutes)) +
         "\n" +
         tableof(
             {{messages::summarymean(),
               cellsof(m.figures, [](const Figure& f) { return tablemeasure(f.mean); }), true},
              {messages::columndeviation(),
               cellsof(m.figures, [](const Figure& f) { return tablespread(f.deviation); }), true},
              {messages::columnhalfwidth(),
               cellsof(m.figures, [](const Figure& f) { return tablespread(f.halfwidth); }), true},
              {messages::columnruns(),
               cellsof(m.figures, [](const Figure& f) { return std::to_string(f.runs); }), true},
              {"  " + messages::columnunit(), units, false}},
             measurewords());
}

// Each run's measures, a line a run.
std::string measuresperrun(const Side& side) {
  using Head = std::string (*)(std::string_view);
  // The heads must come out in the order of model::Measure, as the values below are written by
  // index: five groups of four, the two buffers after the first group and the throughput last make
  // 23.
  const Head groups[] = {messages::runmeanqueue, messages::runbusy, messages::runtimeat,
                         messages::runleft, messages::rungrowth};
  std::vector<std::string> heads;
  for (const Head group : groups) {
    for (int i = 1; i <= 4; ++i) heads.push_back(group(std::to_string(i)));
    // The buffers' two after the machines' queues.
    if (group == groups[0])
      for (int i = 3; i <= 4; ++i) heads.push_back(messages::runbuffer(std::to_string(i)));
  }
  heads.push_back(messages::runperhour());
  std::string text = "\n" + padleft(messages::runrun(), 10);
  for (const std::string& h : heads) text += padleft(h, 10);
  text += "\n";
  const auto values = measuresofruns(side);
  for (std::size_t i = 0; i < values.size(); ++i) {
    text += padleft(std::to_string(i + 1), 10);
    // The parts left are whole numbers in a single run, so they take no decimals; the other
    // measures take three.
    for (int k = 0; k < model::measurecount; ++k)
      text += padleft(
          k >= model::left1 && k < model::growth1 ? fixed(values[i][k], 0) : fixed(values[i][k], 3),
          10);
    text += "\n";
  }
  return text;
}

// The queues over time of a side, a line every step minutes.
std::string tracetable(const Side& side, int step, int run, bool b) {
  const auto rows = tracerowsof(side.trace, step, run);
  // The width of one machine's cells below: 10 + 9 + 8 = 27, and 8 more for the single run make
  // 35. A change to a cell's width has to be made here as well, or the machines' names no longer
  // stand over their columns.
  const std::size_t width = run > 0 ? 35 : 27;
  const std::string withrun = run > 0 ? messages::tracewithrun(std::to_string(run)) : std::string();
  // The 8 spaces at the end stand over the column of minutes, which is padded to 8 below.
  std::string text = "\n" +
                     (b ? messages::tracetitleb(std::to_string(step), withrun)
                        : messages::tracetitle(std::to_string(step), withrun)) +
                     "\n" + std::string(8, ' ');
  for (int i = 1; i <= 4; ++i) text += padleft(messages::tracemachine(std::to_string(i)), width);
  text += "\n" + padleft(messages::traceminute(), 8);
  for (int i = 1; i <= 4; ++i) {
    text += padleft(messages::tracemean(), 10) + padleft("5%", 9) + padleft("95%", 8);
    if (run > 0) text += padleft(messages::tracerun(std::to_string(run)), 8);
  }
  text += "\n";
  for (const TraceRow& r : rows) {
    text += padleft(std::to_string(r.minute), 8);
    for (int i = 0; i < 4; ++i) {
      text += padleft(fixed(r.mean[i], 2), 10) + padleft(fixed(r.low[i], 2), 9) +
              padleft(fixed(r.high[i], 2), 8);
      // The run's own queue is read under the same condition that tracerowsof was given a run.
      if (run > 0) text += padleft(std::to_string(r.run[i]), 8);
    }
    text += "\n";
  }
  return text;
}

}  // namespace

// The order is fixed: the precision reached, A's measures with its verdict, B beside A, and last
// the traces. Each part needs e.side, and those for a plan with versus need e.b as well.
std::string Document::plantable(const Experiment& e) const {
  const Plan& plan = settings_.plan;
  std::string text;
  if (plan.precision) {
    // Taken over the runs the side really has, which e.side->runs gives in the same line; the note
    // on the limit is added when the target did not hold.
    const Figure f = precisionfigure(*plan.precision, *e.side, settings_.confidence);
    text += "\n" +
            messages::precisiontitle(columnname(plan.precision->on), tablespread(f.halfwidth),
                                     std::to_string(e.side->runs),
                                     e.reached ? std::string() : messages::precisionlimit()) +
            "\n";
  }
  if (plan.measures) {
    // Worked out once for both the table and the verdict, so the two cannot disagree.
    const MeasureFigures m = measurefiguresfor(e, false);
    text += measurestable(m, plan.measuring, settings_.parameters.minutes);
    if (settings_.perrun) text += measuresperrun(*e.side);
    text += "\n" + messages::verdictline(verdicttext(verdictof(m))) + "\n";
  }
  if (plan.versus) {
    // A and B as the counts' table gives their means, the measures' to four decimals.
    const std::vector<Difference> d = differencesbetween(e);
    const RunFigures fa = figuresof(e.runs, settings_.confidence),
                     fb = figuresof(recordsof(*e.b), settings_.confidence);
    // Left at zero without measures; the loop below reads them for rows after the counts.
    MeasureFigures ma{}, mb{};
    if (plan.measures) {
      ma = measurefiguresfor(e, false);
      mb = measurefiguresfor(e, true);
    }
    Column a{"A", {}, false}, b{"B", {}, false};
    for (std::size_t k = 0; k < d.size(); ++k) {
      // The first seven differences are the counts'; after them k - countcolumns is the measure,
      // so k = 7 reads figures[0].
      const bool count = k < countcolumns;
      a.cells.push_back(count ? exact(fa.mean[k]) : tablemeasure(ma.figures[k - countcolumns].mean));
      b.cells.push_back(count ? exact(fb.mean[k]) : tablemeasure(mb.figures[k - countcolumns].mean));
    }
    std::vector<std::string> names = columnwords();
    // columnwords gives all 30 names; cutting the list to the differences leaves one name a row,
    // and without measures the counts' alone.
    names.resize(d.size());
    text +=
        "\n" + messages::versustitle(changes(settings_.parameters, *plan.versus)) + "\n" +
        tableof(
            {a,
             b,
             {"B - A", cellsof(d, [](const Difference& x) { return tablemeasure(x.mean); }), true},
             {messages::columnhalfwidth(),
              cellsof(d, [](const Difference& x) { return tablespread(x.halfwidth); }), true},
             {messages::columnunpaired(),
              cellsof(d, [](const Difference& x) { return tablespread(x.unpaired); }), true},
             {messages::columnratio(), cellsof(d, [](const Difference& x) { return fixed(x.ratio, 3); }),
              true}},
            names);
    // Only B's verdict goes here: A's already stands under its own measures above.
    if (plan.measures) text += "\n" + messages::verdictforb(verdicttext(verdictof(mb))) + "\n";
  }
  // The trace does not depend on the measures: a plan may have either without the other. B's table
  // gets the same step and run, so the two can be read side by side.
  if (plan.measuring.tracestep > 0) {
    text += tracetable(*e.side, plan.measuring.tracestep, plan.tracerun, false);
    if (plan.versus) text += tracetable(*e.b, plan.measuring.tracestep, plan.tracerun, true);
  }
  return text;
}

// run counts from 0 and indexes the tallies directly, so it must be below the side's runs.
std::string Document::planrunfields(const Experiment& e, std::size_t run) const {
  if (!settings_.plan.measures) return {};
  return csvfields(model::measuresof(e.side->tallies[run]), csvnumber);
}

std::string Document::planrowfields(const Experiment& e, Row row) const {
  // An empty text here matches plancsvheader, which adds no columns without measures.
  if (!settings_.plan.measures) return {};
  // The screen shows none of the measures.
  if (row == Row::screen || row == Row::shown) return std::string(model::measurecount, ',');
  // One comma a measure has kept the screen's rows as long as the others; from here on the row is
  // mean, deviation or half-width, so the last branch below can only be the half-width.
  const MeasureFigures m = measurefiguresfor(e, false);
  return csvfields(m.figures, [row](const Figure& f) {
    return row == Row::mean        ? csvnumber(f.mean)
           : row == Row::deviation ? csvspread(f.deviation)
                                   : csvspread(f.halfwidth);
  });
}

std::string Document::plancsvrows(const Experiment& e) const {
  const Plan& plan = settings_.plan;
  const std::string front = std::to_string(e.seed) + "," + std::to_string(e.number) + ",";
  std::string text;
  // The runs each column rests on.
  if (plan.measures || plan.precision) {
    // The seven counts have a value in every run, so each gets the full number of runs; the array
    // is there for its length and its zeros are ignored. The measures follow with their own
    // numbers, which are lower where a run had no value.
    text += front + "runs," +
            csvfields(std::array<int, 7>{}, [&](int) { return std::to_string(e.runs.size()); });
    if (plan.measures)
      text += csvfields(measurefiguresfor(e, false).figures,
                        [](const Figure& f) { return std::to_string(f.runs); });
    text += csvend;
  }
  if (plan.versus) {
    // B's rows as its own experiment's, each marked B; then B - A.
    Settings b = settings_;
    b.parameters = *plan.versus;
    // The experiment passed below has no b, so the copy of the plan must not ask for a comparison.
    b.plan.versus.reset();
    // B takes the place of side, and its known figures that of measures, so code that reads A's
    // fields writes B's rows.
    const std::string rows = Document(b).experiment(
        {e.seed, e.number, e.b->averages, recordsof(*e.b), e.b, nullptr, false, e.measuresb},
        false);
    for (std::size_t from = 0; from < rows.size();) {
      // The 2 is the length of csvend. The loop relies on each row ending with it, the last one
      // too.
      const std::size_t end = rows.find(csvend, from) + 2;
      // The start of the third field, after seed and number: in "7,1,mean," it is position 4, and
      // the row becomes "7,1,B mean,".
      const std::size_t field = rows.find(',', rows.find(',', from) + 1) + 1;
      text += rows.substr(from, field - from) + "B " + rows.substr(field, end - field);
      from = end;
    }
    const std::vector<Difference> d = differencesbetween(e);
    // field turns one difference into its text; each call below gives one row, across the counts
    // and then the measures.
    auto row = [&](const std::string& name, auto field) {
      text +=
          front + name + "," + csvfields(d, [&](const Difference& x) { return field(x); }) + csvend;
    };
    // The confidence is part of the row's name, as in "B-A halfwidth(0.95)".
    const std::string level = "(" + exact(settings_.confidence) + ")";
    row("B-A mean", [](const Difference& x) { return csvnumber(x.mean); });
    row("B-A halfwidth" + level, [](const Difference& x) { return csvspread(x.halfwidth); });
    row("B-A unpaired" + level, [](const Difference& x) { return csvspread(x.unpaired); });
    row("B-A ratio", [](const Difference& x) { return csvnumber(x.ratio); });
    if (plan.measures) row("B-A runs", [](const Difference& x) { return std::to_string(x.runs); });
  }
  return text;
}

std::string Document::plantracecsv(const Experiment& e) const {
  const Plan& plan = settings_.plan;
  const int step = plan.measuring.tracestep;
  // The loop below runs over A's rows and takes B's by the same index, so both traces must cover
  // the same minutes.
  const auto a = tracerowsof(e.side->trace, step, plan.tracerun);
  const auto b =
      plan.versus ? tracerowsof(e.b->trace, step, plan.tracerun) : std::vector<TraceRow>();
  std::string text;
  // Mean, 5%, 95% and the run if there is one, the order plantraceheader names them in.
  auto fields = [&](const TraceRow& r) {
    std::string f;
    for (int i = 0; i < 4; ++i) {
      f += "," + exact(r.mean[i]) + "," + exact(r.low[i]) + "," + exact(r.high[i]);
      if (plan.tracerun > 0) f += "," + std::to_string(r.run[i]);
    }
    return f;
  };
  for (std::size_t k = 0; k < a.size(); ++k) {
    // The hour is the minute over 60.0, which keeps the fraction: minute 90 gives 1.5.
    text += std::to_string(e.seed) + "," + std::to_string(e.number) + "," +
            std::to_string(a[k].minute) + "," + exact(a[k].minute / 60.0) + fields(a[k]);
    if (plan.versus) text += fields(b[k]);
    text += csvend;
  }
  return text;
}

// Starts with a comma because it continues the run's object.
std::string Document::planrunjson(const Experiment& e, std::size_t run) const {
  if (!settings_.plan.measures) return {};
  return ",\"measures\":" + jsonlist(model::measuresof(e.side->tallies[run]), jsonnumber);
}

std::string Document::planjson(const Experiment& e) const {
  const Plan& plan = settings_.plan;
  std::string text;
  // A's own runs, whether the target held, and the half-width they gave, worked out again from the
  // side.
  if (plan.precision)
    text += ",\"precision\":{\"runs\":" + std::to_string(e.side->runs) +
            ",\"reached\":" + (e.reached ? "true" : "false") + ",\"halfwidth\":" +
            jsonspread(precisionfigure(*plan.precision, *e.side, settings_.confidence).halfwidth) +
            "}";
  if (plan.measures) {
    const MeasureFigures m = measurefiguresfor(e, false);
    const Verdict v = verdictof(m);
    // The verdict is asked for in English here, whatever the user's language, so that a program
    // reading the JSON meets one wording; plantable leaves the language to verdicttext.
    text +=
        ",\"measures\":{\"mean\":" + measurelist(m.figures, &Figure::mean, jsonnumber) +
        ",\"deviation\":" + measurelist(m.figures, &Figure::deviation, jsonspread) +
        ",\"halfwidth\":" + measurelist(m.figures, &Figure::halfwidth, jsonspread) +
        ",\"runs\":" + jsonlist(m.figures, [](const Figure& f) { return std::to_string(f.runs); }) +
        "},\"verdict\":" + jsonstring(verdicttext(v, messages::Language::en)) +
        ",\"bottleneck\":" + std::to_string(v.machine);
  }
  if (plan.measuring.tracestep > 0) {
    const auto rows = tracerowsof(e.side->trace, plan.measuring.tracestep, plan.tracerun);
    // Turns the rows, one a minute, into four lists, one a machine: with rows for two minutes each
    // inner list has two values, matched by position to "minutes".
    auto columns = [&](auto value) {
      std::string t = "[";
      for (int i = 0; i < 4; ++i) {
        t += i ? ",[" : "[";
        for (std::size_t k = 0; k < rows.size(); ++k) t += (k ? "," : "") + value(rows[k], i);
        t += "]";
      }
      return t + "]";
    };
    text += ",\"trace\":{\"minutes\":" +
            jsonlist(rows, [](const TraceRow& r) { return std::to_string(r.minute); }) +
            ",\"mean\":" + columns([](const TraceRow& r, int i) { return exact(r.mean[i]); }) +
            ",\"low\":" + columns([](const TraceRow& r, int i) { return exact(r.low[i]); }) +
            ",\"high\":" + columns([](const TraceRow& r, int i) { return exact(r.high[i]); });
    if (plan.tracerun > 0)
      text +=
          ",\"run\":" + columns([](const TraceRow& r, int i) { return std::to_string(r.run[i]); });
    text += "}";
  }
  if (plan.versus) {
    // B as its own experiment, and B - A.
    Settings b = settings_;
    b.parameters = *plan.versus;
    // As in plancsvrows: B is written without a B of its own, and its Experiment below has a null
    // b.
    b.plan.versus.reset();
    // With first true just one character stands before the object's "{", and the substr below
    // counts on that.
    std::string object = Document(b).experiment(
        {e.seed, e.number, e.b->averages, recordsof(*e.b), e.b, nullptr, false, e.measuresb}, true);
    object = object.substr(1, object.size() - 2);  // from the line's "{" to before its "}"
    const std::vector<Difference> d = differencesbetween(e);
    auto list = [&](auto field) {
      return jsonlist(d, [&](const Difference& x) { return field(x); });
    };
    // The object comes without its closing brace, so "difference" lands inside "versus"; of the
    // two braces at the end the first closes "difference", the second "versus".
    text += ",\"versus\":" + object + ",\"difference\":{\"mean\":" +
            list([](const Difference& x) { return jsonnumber(x.mean); }) +
            ",\"halfwidth\":" + list([](const Difference& x) { return jsonspread(x.halfwidth); }) +
            ",\"unpaired\":" + list([](const Difference& x) { return jsonspread(x.unpaired); }) +
            ",\"ratio\":" + list([](const Difference& x) { return jsonnumber(x.ratio); }) +
            ",\"runs\":" + list([](const Difference& x) { return std::to_string(x.runs); }) + "}}";
  }
  return text;
}

std::string Document::warning(const Experiment& e) const {
  const Plan& plan = settings_.plan;
  // The null test comes before side is used below; no precision, or a target that held, gives no
  // line either.
  if (!plan.precision || e.reached || e.side == nullptr) return {};
  // The half-width the last run left, rounded as the table shows it, so the warning and the table
  // agree.
  const Figure f = precisionfigure(*plan.precision, *e.side, settings_.confidence);
  return messages::precisionwarning(std::to_string(e.seed), std::to_string(e.number),
                                    std::to_string(e.side->runs), columnname(plan.precision->on),
                                    tablespread(f.halfwidth)) +
         "\n";
}

}  // namespace report
