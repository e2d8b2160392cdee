#include "report/format.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "messages/messages.h"
#include "report/decimal.h"
#include "report/statistics.h"

namespace report {

namespace {

constexpr const char* csvend = "\r\n";  // RFC 4180 ends records with CR LF

// A number as each format writes it: JSON has no NaN, a CSV field is left empty.
std::string jsonnumber(double value) {
  return std::isnan(value) ? "null" : exact(value);
}
std::string csvnumber(double value) {
  return std::isnan(value) ? "" : exact(value);
}
std::string jsonspread(double value) {
  return std::isnan(value) ? "null" : spread(value);
}
std::string csvspread(double value) {
  return std::isnan(value) ? "" : spread(value);
}

// The characters of UTF-8 text, as a terminal shows them: its bytes but those that go on a
// character.
std::size_t widthof(const std::string& s) {
  return static_cast<std::size_t>(std::count_if(
      s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}
std::string padleft(const std::string& s, std::size_t width) {
  const std::size_t w = widthof(s);
  return w >= width ? s : std::string(width - w, ' ') + s;
}
std::string padright(const std::string& s, std::size_t width) {
  const std::size_t w = widthof(s);
  return w >= width ? s : s + std::string(width - w, ' ');
}

// A table's column: its head and a cell for each count, as wide as the widest of them and
// two spaces apart from the column before.
struct Column {
  std::string head;
  std::array<std::string, 7> cells;
  bool right;  // aligned to the right, as figures of different sizes are
  std::size_t width() const {
    std::size_t w = widthof(head);
    for (const std::string& c : cells) w = std::max(w, widthof(c));
    return w + 2;
  }
};

template <class Values, class As>
std::array<std::string, 7> cellsof(const Values& values, As as) {
  std::array<std::string, 7> cells;
  for (std::size_t k = 0; k < 7; ++k) cells[k] = as(values[k]);
  return cells;
}

// The head line and a line for each count; the columns on the left are filled to the width
// of their widest cell, so that every line of the table ends under the last head.
std::string tableof(const std::vector<Column>& columns) {
  // The rows are for people to read: the counts in words, in the user's language.
  const std::array<std::string, 7> names = countwords();
  std::size_t namewidth = 0;
  for (const std::string& name : names) namewidth = std::max(namewidth, widthof(name) + 2);
  std::string text(namewidth, ' ');
  std::vector<std::size_t> widths;
  for (const Column& c : columns) widths.push_back(c.width());
  for (std::size_t i = 0; i < columns.size(); ++i)
    text += columns[i].right ? padleft(columns[i].head, widths[i]) : padright(columns[i].head, widths[i]);
  text += "\n";
  for (std::size_t k = 0; k < 7; ++k) {
    text += padright(names[k], namewidth);
    for (std::size_t i = 0; i < columns.size(); ++i)
      text += columns[i].right ? padleft(columns[i].cells[k], widths[i])
                               : padright(columns[i].cells[k], widths[i]);
    text += "\n";
  }
  return text;
}

// "[a,b,...]" of seven values, each as `as` writes it.
template <class Values, class As>
std::string jsonlist(const Values& values, As as) {
  std::string text = "[";
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i) text += ',';
    text += as(values[i]);
  }
  return text + "]";
}

template <class Values, class As>
std::string csvfields(const Values& values, As as) {
  std::string text;
  for (const auto& v : values) {
    text += ',';
    text += as(v);
  }
  return text;
}

std::string halfwidthlabel(double confidence) {
  return "halfwidth(" + exact(confidence) + ")";
}

std::string jsonstring(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          static const char hex[] = "0123456789abcdef";
          out += "\\u00";
          out += hex[(c >> 4) & 0xF];
          out += hex[c & 0xF];
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

}  // namespace

std::string exact(float value) {
  return shortestdecimal(value);
}
std::string exact(double value) {
  return std::isnan(value) ? "nan" : shortestdecimal(value);
}

std::string tablespread(double value) {
  if (std::isnan(value)) return "-";
  if (value == 0.0 || std::fabs(value) >= 0.0005) return fixeddecimal(value, 3);
  // Three significant digits.
  const int decimals = 2 - static_cast<int>(std::floor(std::log10(std::fabs(value))));
  return fixeddecimal(value, decimals);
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
  if (confidence != lastconfidence || runs.size() != lastruns) {
    lastconfidence = confidence;
    lastruns = runs.size();
    factor = halfwidthfactor(static_cast<int>(runs.size()), confidence);
  }
  const auto n = static_cast<std::int64_t>(runs.size());
  for (std::size_t k = 0; k < 7; ++k) {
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

Summary::Summary(std::int64_t runs, std::uint64_t experiments) : runs_(runs) {
  // Beyond 2^32 experiments the sums of their squares could leave 128 bits, and no machine
  // holds so many anyway.
  if (experiments > (std::uint64_t{1} << 32) || experiments > sums_.max_size()) throw std::bad_alloc();
  sums_.reserve(static_cast<std::size_t>(experiments));
}

void Summary::add(const std::array<std::int64_t, 7>& sums) {
  // No count passes 32767, nor the runs: every sum fits in 31 bits.
  std::array<std::int32_t, 7> kept;
  for (std::size_t k = 0; k < 7; ++k) kept[k] = static_cast<std::int32_t>(sums[k]);
  sums_.push_back(kept);
}

Summary::Figures Summary::figures() const {
  Figures f{};
  const auto n = static_cast<double>(runs_);
  std::vector<double> sorted(sums_.size());
  for (std::size_t k = 0; k < 7; ++k) {
    __int128 sum = 0, squares = 0;
    for (std::size_t i = 0; i < sums_.size(); ++i) {
      const std::int64_t s = sums_[i][k];
      sum += s;
      squares += static_cast<__int128>(s * s);
      sorted[i] = static_cast<double>(s);
    }
    // The mean of the means is the sum of all counts over the runs of all experiments, in one
    // division; the deviation is that of the experiments' sums, over the runs.
    const auto experiments = static_cast<double>(sums_.size());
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
                                 pair(p.machine4mean, p.machine4half), exact(settings_.confidence)) +
             "\n";
    case Format::csv: {
      std::string text = "seed,experiment,row,interarrival";
      for (const char* name : countnames) text += std::string(",") + name;
      return text + csvend;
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
             jsonlist(countnames, [](const char* n) { return jsonstring(n); }) +
             ",\"experiments\":[";
    }
  }
  return {};
}

std::string Document::experiment(const Experiment& e, bool first) const {
  const auto window = valuesof(e.averages);
  const RunFigures figures = figuresof(e.runs, settings_.confidence);
  const std::string seed = std::to_string(e.seed), number = std::to_string(e.number);
  auto asexact = [](auto v) { return exact(v); };
  std::string text;
  switch (settings_.format) {
    case Format::table: {
      text = "\n" + messages::tableexperiment(seed, number) + "\n" +
             tableof({{messages::columnaverage(), cellsof(figures.mean, asexact), false},
                      {messages::columnscreen(), cellsof(window, asexact), false},
                      {messages::columnshown(), cellsof(window, screen), false},
                      {messages::columndeviation(), cellsof(figures.deviation, tablespread), true},
                      {messages::columnhalfwidth(), cellsof(figures.halfwidth, tablespread), true}});
      if (settings_.perrun) {
        const std::string heads[] = {
            messages::runrun(),         messages::runinterarrival(), messages::runqueue("1"),
            messages::runqueue("2"),    messages::runqueue("3"),     messages::runqueue("4"),
            messages::runassembled(),   messages::runfinishedby("3"), messages::runfinishedby("4")};
        text += "\n";
        for (const std::string& h : heads) text += padleft(h, &h == &heads[1] ? 13 : 10);
        text += "\n";
        for (std::size_t i = 0; i < e.runs.size(); ++i) {
          text += padleft(std::to_string(i + 1), 10) +
                  padleft(std::to_string(e.runs[i].interarrival), 13);
          for (std::int16_t c : e.runs[i].counts) text += padleft(std::to_string(c), 10);
          text += "\n";
        }
      }
      return text;
    }
    case Format::csv: {
      const std::string front = seed + "," + number + ",";
      if (settings_.perrun)
        for (std::size_t i = 0; i < e.runs.size(); ++i)
          text += front + std::to_string(i + 1) + "," + std::to_string(e.runs[i].interarrival) +
                  csvfields(e.runs[i].counts, [](std::int16_t c) { return std::to_string(c); }) +
                  csvend;
      text += front + "mean," + csvfields(figures.mean, csvnumber) + csvend;
      text += front + "screen," + csvfields(window, asexact) + csvend;
      text += front + "shown," + csvfields(window, screen) + csvend;
      text += front + "deviation," + csvfields(figures.deviation, csvspread) + csvend;
      text += front + halfwidthlabel(settings_.confidence) + "," +
              csvfields(figures.halfwidth, csvspread) + csvend;
      return text;
    }
    case Format::json: {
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
                  "}";
        text += "]";
      }
      return text + "}";
    }
  }
  return text;
}

std::string Document::end(const Summary* summary, bool complete) const {
  const bool summed = summary != nullptr && summary->size() > 0;
  std::string text;
  if (summed) {
    const Summary::Figures f = summary->figures();
    // Each row's name in the CSV and JSON, the same in every language, and in the table.
    struct Row {
      const char* name;
      std::string (*words)();
      const std::array<double, 7>* values;
    };
    const Row rows[] = {{"mean", messages::summarymean, &f.mean},
                        {"deviation", messages::columndeviation, &f.deviation},
                        {"least", messages::summaryleast, &f.least},
                        {"quartile 1", messages::summarylower, &f.lower},
                        {"median", messages::summarymedian, &f.median},
                        {"quartile 3", messages::summaryupper, &f.upper},
                        {"greatest", messages::summarygreatest, &f.greatest}};
    auto isspread = [&](const Row& row) { return row.values == &f.deviation; };
    const std::string count = std::to_string(summary->size());
    switch (settings_.format) {
      case Format::table: {
        std::vector<Column> columns;
        for (const auto& row : rows)
          columns.push_back({row.words(), isspread(row) ? cellsof(*row.values, tablespread)
                                                        : cellsof(*row.values, [](double v) { return std::isnan(v) ? std::string("-") : exact(v); }),
                             true});
        text = "\n" + messages::tablesummary(count) + "\n" + tableof(columns);
        break;
      }
      case Format::csv:
        for (const auto& row : rows)
          text += std::string("all,,") + row.name + "," +
                  csvfields(*row.values, isspread(row) ? csvspread : csvnumber) + csvend;
        break;
      case Format::json:
        text = "\n],\"summary\":{\"experiments\":" + count;
        for (const auto& row : rows)
          text += std::string(",\"") + row.name + "\":" +
                  jsonlist(*row.values, isspread(row) ? jsonspread : jsonnumber);
        text += "}";
        break;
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
      text += std::string(",\"complete\":") + (complete ? "true" : "false") + "}\n";
      break;
  }
  return text;
}

namespace {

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

const std::string& ExperimentRecords::add(const model::Averages& a,
                                          std::span<const model::RunRecord> runs) {
  experiments_ += 1;
  const bool first = experiments_ == 1;
  const std::string rows = (first ? csv_.begin(std::to_string(seed_)) : std::string()) +
                           csv_.experiment({seed_, experiments_, a, runs}, first);
  const RunFigures f = figuresof(runs, 0.95);
  auto text = [](const std::string& t) { return jsonstring(t); };
  record_ = "{\"experiment\":" + std::to_string(experiments_) + ",\"shown\":" +
            jsonlist(valuesof(a), [&](float v) { return text(screen(v)); }) + ",\"halfwidths\":" +
            jsonlist(f.halfwidth, [&](double v) { return text(tablespread(v)); }) + ",\"csvrows\":";
  record_ += jsonstring(rows);
  record_ += "}";
  return record_;
}

}  // namespace report
