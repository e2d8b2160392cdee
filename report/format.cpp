/*
 * Lays out experiments as a table, CSV or JSON and works out the figures they show. A Document is
 * called in order, begin once, experiment for each one and end once, and the caller joins the
 * pieces; in JSON, begin opens the list that end closes. figuresof gives the figures of one
 * experiment's runs, while Summary gathers the sums of many experiments and works out their spread
 * when asked. ExperimentRecords numbers its experiments itself and wraps their CSV rows in JSON
 * for a reader that takes them one at a time.
 */
#include "report/format.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "messages/messages.h"
#include "report/decimal.h"
#include "report/statistics.h"
#include "report/textparts.h"

namespace report {

using namespace parts;

std::string exact(float value) {
  return shortestdecimal(value);
}
std::string exact(double value) {
  // std::to_chars may write a NaN with its sign, as "-nan"; caught first, it reads "nan"
  // everywhere.
  return std::isnan(value) ? "nan" : shortestdecimal(value);
}

std::string tablespread(double value) {
  if (std::isnan(value)) return "-";
  // From 0.0005 up, three decimals still show a digit other than zero. Zero itself must be caught
  // here, as its logarithm below would be minus infinity.
  if (value == 0.0 || std::fabs(value) >= 0.0005) return fixeddecimal(value, 3);
  // Three significant digits.
  const int decimals = 2 - static_cast<int>(std::floor(std::log10(std::fabs(value))));
  // For 0.000123 the logarithm is about -3.91 and its floor -4, so decimals is 2 + 4 = 6 and the
  // text is 0.000123.
  return fixeddecimal(value, decimals);
}

std::string tablemeasure(double value) {
  return fixed(value, 4);
}

std::string spread(double value) {
  return std::isnan(value) ? "nan" : significantdecimal(value, spreaddigits);
}

RunFigures figuresof(std::span<const model::RunRecord> runs, double confidence) {
  RunFigures out{};
  // The quantile costs about as much as the formatting of a whole experiment, and every
  // experiment of a document asks for the same one.
  thread_local double lastconfidence = 0, factor = 0;
  thread_local std::size_t lastruns = 0;
  // The factor depends on both the confidence and the number of runs, so a change in either works
  // it out anew; with a target precision the runs can differ from one experiment to the next.
  // Being thread_local, the kept values need no lock.
  if (confidence != lastconfidence || runs.size() != lastruns) {
    lastconfidence = confidence;
    lastruns = runs.size();
    factor = halfwidthfactor(static_cast<int>(runs.size()), confidence);
  }
  const auto n = static_cast<std::int64_t>(runs.size());
  for (std::size_t k = 0; k < 7; ++k) {
    // The sums are whole numbers, so no rounding enters before meanofsums. They need 64 bits: the
    // square of 32767 is 1073676289, and three of those already overflow a 32-bit int.
    std::int64_t sum = 0, squares = 0;
    for (const model::RunRecord& r : runs) {
      sum += r.counts[k];
      squares += std::int64_t{r.counts[k]} * r.counts[k];
    }
    const MeanAndDeviation m = meanofsums(n, sum, squares);
    out.sum[k] = sum;
    out.mean[k] = m.mean;
    out.deviation[k] = m.deviation;
    out.halfwidth[k] = m.deviation * factor;
  }
  return out;
}

// runs is the number of runs in each experiment, not in all of them. figures divides every sum by
// it, so the experiments added must all have taken that many.
Summary::Summary(std::int64_t runs, std::uint64_t experiments) : runs_(runs) {
  // Beyond 2^32 experiments the sums of their squares could leave 128 bits, and no machine
  // holds so many anyway.
  if (experiments > (std::uint64_t{1} << 32) || experiments > sums_.max_size()) throw std::bad_alloc();
  // The room is taken at once, so memory running out shows here and not in the middle of a
  // document; add does not allocate until more than the announced experiments have come.
  sums_.reserve(static_cast<std::size_t>(experiments));
}

void Summary::add(const std::array<std::int64_t, 7>& sums) {
  // No count passes 32767, nor the runs: every sum fits in 31 bits.
  std::array<std::int32_t, 7> kept;
  for (std::size_t k = 0; k < 7; ++k) kept[k] = static_cast<std::int32_t>(sums[k]);
  sums_.push_back(kept);
}

// Needs at least one experiment, since the mean divides by their number; Document::end checks
// size() first.
Summary::Figures Summary::figures() const {
  Figures f{};
  const auto n = static_cast<double>(runs_);
  // One buffer serves all seven counts. Sorting puts it out of the experiments' order, so the loop
  // below fills it again for each count.
  std::vector<double> sorted(sums_.size());
  for (std::size_t k = 0; k < 7; ++k) {
    __int128 sum = 0, squares = 0;
    for (std::size_t i = 0; i < sums_.size(); ++i) {
      const std::int64_t s = sums_[i][k];
      sum += s;
      // A sum is below 2^30, so its square fits in 64 bits and is widened after the
      // multiplication. It is the total that needs more: 2^32 such squares come to nearly 2^92.
      squares += static_cast<__int128>(s * s);
      sorted[i] = static_cast<double>(s);
    }
    // The mean of the means is the sum of all counts over the runs of all experiments, in one
    // division; the deviation is that of the experiments' sums, over the runs.
    const auto experiments = static_cast<double>(sums_.size());
    // Two experiments of 4 runs with sums 10 and 14 give 24 / (2 * 4) = 3.
    f.mean[k] = static_cast<double>(sum) / (experiments * n);
    f.deviation[k] = meanofsums(static_cast<std::int64_t>(sums_.size()), sum, squares).deviation / n;
    // A quartile of whole numbers falls on a quarter: exact, until the one division.
    std::sort(sorted.begin(), sorted.end());
    f.least[k] = quantileofsorted(sorted, 0.0) / n;
    f.lower[k] = quantileofsorted(sorted, 0.25) / n;
    f.median[k] = quantileofsorted(sorted, 0.5) / n;
    f.upper[k] = quantileofsorted(sorted, 0.75) / n;
    f.greatest[k] = quantileofsorted(sorted, 1.0) / n;
  }
  return f;
}

std::string Document::begin(const std::string& seeds) const {
  const model::Parameters& p = settings_.parameters;
  auto pair = [](float m, float h) { return exact(m) + "," + exact(h); };
  switch (settings_.format) {
    case Format::table:
      return messages::tablehead(settings_.version, seeds, std::to_string(p.runs),
                                 std::to_string(p.minutes), pair(p.arrivalmean, p.arrivalhalf),
                                 std::to_string(p.worktime1), std::to_string(p.worktime2),
                                 pair(p.machine3mean, p.machine3half),
                                 pair(p.machine4mean, p.machine4half), exact(settings_.confidence),
                                 planhead()) +
             "\n";
    case Format::csv: {
      // experiment makes the same test on tracestep before it writes its rows. The two must agree,
      // or the rows would stand under the wrong header.
      if (settings_.plan.measuring.tracestep > 0) return plantraceheader();
      std::string text = "seed,experiment,row,interarrival";
      for (const char* name : countnames) text += std::string(",") + name;
      return text + plancsvheader() + csvend;
    }
    case Format::json: {
      auto jsonpair = [](float m, float h) { return jsonlist(std::array<float, 2>{m, h}, [](float v) { return exact(v); }); };
      return "{\"program\":\"linesim-batch\",\"version\":" + jsonstring(settings_.version) +
             ",\"seeds\":" + jsonstring(seeds) + ",\"parameters\":{\"arrival\":" +
             jsonpair(p.arrivalmean, p.arrivalhalf) +
             ",\"machine1\":" + std::to_string(p.worktime1) +
             ",\"machine2\":" + std::to_string(p.worktime2) +
             ",\"machine3\":" + jsonpair(p.machine3mean, p.machine3half) +
             ",\"machine4\":" + jsonpair(p.machine4mean, p.machine4half) +
             ",\"minutes\":" + std::to_string(p.minutes) + ",\"runs\":" + std::to_string(p.runs) +
             "},\"confidence\":" + exact(settings_.confidence) + ",\"names\":" +
             jsonlist(countnames, [](const char* n) { return jsonstring(n); }) + planjsonhead() +
             ",\"experiments\":[";
    }
  }
  return {};
}

// first matters in JSON alone, where a comma goes before each object but the first; the table and
// the CSV ignore it.
std::string Document::experiment(const Experiment& e, bool first) const {
  // The averages come twice in every format: window holds the experiment's own floats, figures is
  // worked out in double from the run records.
  const auto window = valuesof(e.averages);
  const RunFigures figures = figuresof(e.runs, settings_.confidence);
  const std::string seed = std::to_string(e.seed), number = std::to_string(e.number);
  // The generic lambda keeps each value's type, and with it the right form of exact: 0.1f is
  // written 0.1 as a float, but 0.10000000149011612 once widened to double.
  auto asexact = [](auto v) { return exact(v); };
  std::string text;
  switch (settings_.format) {
    case Format::table: {
      // With a target precision, the runs it took.
      const std::string head = settings_.plan.precision
                                   ? messages::tableexperimentruns(seed, number, std::to_string(e.runs.size()))
                                   : messages::tableexperiment(seed, number);
      text = "\n" + head + "\n" +
             tableof({{messages::columnaverage(), cellsof(figures.mean, asexact), false},
                      {messages::columnscreen(), cellsof(window, asexact), false},
                      {messages::columnshown(), cellsof(window, screen), false},
                      {messages::columndeviation(), cellsof(figures.deviation, tablespread), true},
                      {messages::columnhalfwidth(), cellsof(figures.halfwidth, tablespread), true}});
      if (settings_.perrun) {
        const std::string heads[] = {
            messages::runrun(),       messages::runinterarrival(),  messages::runqueue("1"),
            messages::runqueue("2"),  messages::runqueue("3"),      messages::runqueue("4"),
            messages::runassembled(), messages::runfinishedby("3"), messages::runfinishedby("4")};
        text += "\n";
        // The address picks out the second head, the interarrival one, which is 13 wide where the
        // others are 10. The padding of the rows below must match.
        for (const std::string& h : heads) text += padleft(h, &h == &heads[1] ? 13 : 10);
        text += "\n";
        for (std::size_t i = 0; i < e.runs.size(); ++i) {
          text += padleft(std::to_string(i + 1), 10) +
                  padleft(std::to_string(e.runs[i].interarrival), 13);
          for (std::int16_t c : e.runs[i].counts) text += padleft(std::to_string(c), 10);
          text += "\n";
        }
      }
      return text + plantable(e);
    }
    case Format::csv: {
      // With a trace the CSV is the trace alone: one table, which a spreadsheet plots.
      if (settings_.plan.measuring.tracestep > 0) return plantracecsv(e);
      const std::string front = seed + "," + number + ",";
      if (settings_.perrun)
        for (std::size_t i = 0; i < e.runs.size(); ++i)
          text += front + std::to_string(i + 1) + "," + std::to_string(e.runs[i].interarrival) +
                  csvfields(e.runs[i].counts, [](std::int16_t c) { return std::to_string(c); }) +
                  planrunfields(e, i) + csvend;
      // The row column holds a run's number or, from here on, a figure's name. The name's comma is
      // followed by the one csvfields puts before its first value, which leaves the interarrival
      // field empty: 1,1,mean,,...
      text += front + "mean," + csvfields(figures.mean, csvnumber) + planrowfields(e, Row::mean) +
              csvend;
      text += front + "screen," + csvfields(window, asexact) + planrowfields(e, Row::screen) +
              csvend;
      text += front + "shown," + csvfields(window, screen) + planrowfields(e, Row::shown) + csvend;
      text += front + "deviation," + csvfields(figures.deviation, csvspread) +
              planrowfields(e, Row::deviation) + csvend;
      text += front + halfwidthlabel(settings_.confidence) + "," +
              csvfields(figures.halfwidth, csvspread) + planrowfields(e, Row::halfwidth) + csvend;
      return text + plancsvrows(e);
    }
    case Format::json: {
      // "shown" is a list of strings, so that a text such as "3.0" keeps its decimal, which a
      // reader's number would lose.
      text = std::string(first ? "\n" : ",\n") + "{\"seed\":" + seed + ",\"experiment\":" +
             number + ",\"averages\":" + jsonlist(figures.mean, jsonnumber) +
             ",\"screen\":" + jsonlist(window, asexact) +
             ",\"shown\":" + jsonlist(window, [](float v) { return jsonstring(screen(v)); }) +
             ",\"deviation\":" + jsonlist(figures.deviation, jsonspread) +
             ",\"halfwidth\":" + jsonlist(figures.halfwidth, jsonspread);
      if (settings_.perrun) {
        text += ",\"runs\":[";
        for (std::size_t i = 0; i < e.runs.size(); ++i)
          text += std::string(i ? "," : "") + "{\"run\":" + std::to_string(i + 1) +
                  ",\"interarrival\":" + std::to_string(e.runs[i].interarrival) + ",\"counts\":" +
                  jsonlist(e.runs[i].counts, [](std::int16_t c) { return std::to_string(c); }) +
                  planrunjson(e, i) + "}";
        text += "]";
      }
      return text + planjson(e) + "}";
    }
  }
  return text;
}

// summary may be null or empty, as when no experiment was finished: then no figures are written
// and JSON just closes its list. measures counts only when there is a summary and the plan asks
// for them.
std::string Document::end(const Summary* summary, bool complete,
                          const MeasureSummary* measures) const {
  const bool summed = summary != nullptr && summary->size() > 0;
  std::string text;
  if (summed) {
    // With the measures, their rows (or columns) after the counts', the half-width of each
    // mean over the experiments, and how many experiments each rests on.
    const bool with = measures != nullptr && settings_.plan.measures;
    const std::size_t experiments = summary->size();
    const Summary::Figures f = summary->figures();
    const MeasureSummary::Figures m =
        with ? measures->figures(settings_.confidence) : MeasureSummary::Figures{};
    // Summary knows no confidence, so the counts' half-widths are worked out here, over the
    // experiments and not the runs; MeasureSummary is given the confidence and brings its own.
    std::array<double, 7> halfwidth{};
    for (std::size_t k = 0; k < 7; ++k)
      halfwidth[k] =
          f.deviation[k] * intervalfactor(static_cast<int>(experiments), settings_.confidence);
    // Each row's name in the CSV and JSON, the same in every language, and in the table.
    struct Line {
      const char* name;
      // A function and not its text, so the words in the user's language are fetched only when a
      // table is laid out.
      std::string (*words)();
      // The pointers lead to f, m and halfwidth above, which must stay in place while the rows are
      // used. The address of halfwidth also serves below to tell its row from the rest.
      const std::array<double, 7>* counts;
      const std::array<double, model::measurecount>* measures;
      bool spread;
    };
    std::vector<Line> rows = {{"mean", messages::summarymean, &f.mean, &m.mean, false},
                              {"deviation", messages::columndeviation, &f.deviation, &m.deviation, true},
                              {"least", messages::summaryleast, &f.least, &m.least, false},
                              {"quartile 1", messages::summarylower, &f.lower, &m.lower, false},
                              {"median", messages::summarymedian, &f.median, &m.median, false},
                              {"quartile 3", messages::summaryupper, &f.upper, &m.upper, false},
                              {"greatest", messages::summarygreatest, &f.greatest, &m.greatest, false}};
    // Goes in third, straight after the deviation it is worked out from. Without the measures it
    // is left out, and the summary keeps its seven rows.
    if (with)
      rows.insert(rows.begin() + 2,
                  {"half-width", messages::columnhalfwidth, &halfwidth, &m.halfwidth, true});
    const std::string count = std::to_string(experiments);
    switch (settings_.format) {
      case Format::table: {
        auto value = [](double v) { return std::isnan(v) ? std::string("-") : exact(v); };
        std::vector<Column> columns;
        // The table is turned on its side against the CSV: each Line becomes a column, and the
        // counts, then the measures, run down its cells. Every column must get its cells in that
        // order to match the row names.
        for (const Line& row : rows) {
          Column c{row.words(), row.spread ? cellsof(*row.counts, tablespread) : cellsof(*row.counts, value), true};
          if (with)
            for (double v : *row.measures) c.cells.push_back(row.spread ? tablespread(v) : fixed(v, 4));
          columns.push_back(std::move(c));
        }
        if (with) {
          // Every experiment has all seven counts, so their cells repeat the same number; a
          // measure has its own number of experiments.
          Column c{messages::columnexperiments(), std::vector<std::string>(7, count), true};
          for (int n : m.experiments) c.cells.push_back(std::to_string(n));
          columns.push_back(std::move(c));
        }
        text = "\n" + messages::tablesummary(count) + "\n" +
               (with ? tableof(columns, columnwords()) : tableof(columns));
        break;
      }
      case Format::csv:
        for (const Line& row : rows) {
          const std::string name =
              row.counts == &halfwidth ? halfwidthlabel(settings_.confidence) : row.name;
          // "all" stands in the seed's field, and the experiment and interarrival fields stay
          // empty, so these rows fit under the header that begin wrote.
          text += "all,," + name + "," + csvfields(*row.counts, row.spread ? csvspread : csvnumber) +
                  (with ? csvfields(*row.measures, row.spread ? csvspread : csvnumber) : "") +
                  csvend;
        }
        // The seven zeros are not printed: they only make csvfields write count once under each
        // count's column.
        if (with)
          text += "all,,experiments," + csvfields(std::array<int, 7>{}, [&](int) { return count; }) +
                  csvfields(m.experiments, [](int n) { return std::to_string(n); }) + csvend;
        break;
      case Format::json: {
        auto key = [&](const Line& row) {
          // The CSV's label names the confidence, but the JSON key is plain "halfwidth", the same
          // as in each experiment's object.
          return row.counts == &halfwidth ? std::string("halfwidth") : std::string(row.name);
        };
        // The bracket closes the list of experiments that begin opened; the summary is its sibling
        // in the outer object.
        text = "\n],\"summary\":{\"experiments\":" + count;
        for (const Line& row : rows)
          text += ",\"" + key(row) + "\":" + jsonlist(*row.counts, row.spread ? jsonspread : jsonnumber);
        if (with) {
          text += ",\"measures\":{";
          for (std::size_t i = 0; i < rows.size(); ++i)
            text += std::string(i ? "," : "") + "\"" + key(rows[i]) + "\":" +
                    jsonlist(*rows[i].measures, rows[i].spread ? jsonspread : jsonnumber);
          text += ",\"experiments\":" +
                  jsonlist(m.experiments, [](int n) { return std::to_string(n); }) + "}";
        }
        text += "}";
        break;
      }
    }
  } else if (settings_.format == Format::json) {
    text = "\n]";
  }
  switch (settings_.format) {
    case Format::table:
      if (!complete) text += "\n" + messages::tableinterrupted() + "\n";
      break;
    case Format::csv:
      break;  // a reader knows a cut-short file by what it lacks (see the README)
    case Format::json:
      // Written with or without a summary: the brace closes the object begin opened, so even a
      // document cut short is whole JSON if end is called.
      text += std::string(",\"complete\":") + (complete ? "true" : "false") + "}\n";
      break;
  }
  return text;
}

namespace {

// perrun is on so that each record carries the rows of the single runs as well as those of the
// figures.
Settings csvwithruns() {
  Settings s;
  s.format = Format::csv;
  s.perrun = true;
  return s;
}

}  // namespace

ExperimentRecords::ExperimentRecords(std::uint16_t seed) : csv_(csvwithruns()), seed_(seed) {}

std::string ExperimentRecords::heads() {
  return "{\"names\":" + jsonlist(countwords(), [](const std::string& t) { return jsonstring(t); }) + "}";
}

// Numbers the experiments from 1 in the order of the calls. The reference returned is to record_,
// which the next call overwrites, so a caller that wants to keep the text must copy it.
const std::string& ExperimentRecords::add(const model::Averages& a,
                                          std::span<const model::RunRecord> runs) {
  experiments_ += 1;
  const bool first = experiments_ == 1;
  // The header goes with the first record alone, so the "csvrows" of all records, joined in order,
  // make one CSV text.
  const std::string rows = (first ? csv_.begin(std::to_string(seed_)) : std::string()) +
                           csv_.experiment({seed_, experiments_, a, runs}, first);
  const RunFigures f = figuresof(runs, 0.95);
  auto text = [](const std::string& t) { return jsonstring(t); };
  // The numbers go in as strings, already rounded for display; a half-width may be "-", which is
  // no JSON number.
  record_ = "{\"experiment\":" + std::to_string(experiments_) + ",\"shown\":" +
            jsonlist(valuesof(a), [&](float v) { return text(screen(v)); }) + ",\"halfwidths\":" +
            jsonlist(f.halfwidth, [&](double v) { return text(tablespread(v)); }) + ",\"csvrows\":";
  record_ += jsonstring(rows);
  record_ += "}";
  return record_;
}

}  // namespace report
