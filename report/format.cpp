#include "report/format.h"

#include <algorithm>
#include <cmath>

#include "report/decimal.h"
#include "report/statistics.h"

namespace report {

namespace {

std::string fixed(double value, int digits) {
  return std::isnan(value) ? "-" : fixeddecimal(value, digits);
}

// A number as each format writes it: JSON has no NaN, a CSV field is left empty.
std::string jsonnumber(double value) {
  return std::isnan(value) ? "null" : exact(value);
}
std::string csvnumber(double value) {
  return std::isnan(value) ? "" : exact(value);
}

std::string padleft(const std::string& s, std::size_t width) {
  return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}
std::string padright(const std::string& s, std::size_t width) {
  return s.size() >= width ? s : s + std::string(width - s.size(), ' ');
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

constexpr const char* csvend = "\r\n";  // RFC 4180 ends records with CR LF
constexpr std::size_t namewidth = 17;

}  // namespace

std::string exact(float value) {
  return shortestdecimal(value);
}
std::string exact(double value) {
  return std::isnan(value) ? "nan" : shortestdecimal(value);
}

std::string tablespread(double value) {
  return fixed(value, 3);
}

Intervals intervalsof(std::span<const model::RunRecord> runs, double confidence) {
  Intervals out{};
  // The quantile costs about as much as the formatting of a whole experiment, and every
  // experiment of a document asks for the same one.
  thread_local double lastconfidence = 0, factor = 0;
  thread_local std::size_t lastruns = 0;
  if (confidence != lastconfidence || runs.size() != lastruns) {
    lastconfidence = confidence;
    lastruns = runs.size();
    factor = halfwidthfactor(static_cast<int>(runs.size()), confidence);
  }
  std::vector<double> counts(runs.size());
  for (std::size_t k = 0; k < 7; ++k) {
    for (std::size_t i = 0; i < runs.size(); ++i) counts[i] = runs[i].counts[k];
    out.deviation[k] = meanof(counts).deviation;
    out.halfwidth[k] = out.deviation[k] * factor;
  }
  return out;
}

void Summary::add(const model::Averages& a) {
  const auto values = valuesof(a);
  for (std::size_t k = 0; k < 7; ++k) values_[k].push_back(values[k]);
}

Summary::Figures Summary::figures() const {
  Figures f{};
  for (std::size_t k = 0; k < 7; ++k) {
    std::vector<double> sorted = values_[k];
    std::sort(sorted.begin(), sorted.end());
    const MeanAndDeviation m = meanof(sorted);
    f.mean[k] = m.mean;
    f.deviation[k] = m.deviation;
    f.least[k] = quantileofsorted(sorted, 0.0);
    f.lower[k] = quantileofsorted(sorted, 0.25);
    f.median[k] = quantileofsorted(sorted, 0.5);
    f.upper[k] = quantileofsorted(sorted, 0.75);
    f.greatest[k] = quantileofsorted(sorted, 1.0);
  }
  return f;
}

std::string Document::begin(const std::string& seeds) const {
  const model::Parameters& p = settings_.parameters;
  auto pair = [](float m, float h) { return exact(m) + "," + exact(h); };
  switch (settings_.format) {
    case Format::table:
      return "linesim-batch " + settings_.version + ", seed " + seeds + ": " +
             std::to_string(p.runs) + " runs of " + std::to_string(p.minutes) +
             " minutes; arrival " + pair(p.arrivalmean, p.arrivalhalf) + ", machine1 " +
             std::to_string(p.worktime1) + ", machine2 " + std::to_string(p.worktime2) +
             ", machine3 " + pair(p.machine3mean, p.machine3half) + ", machine4 " +
             pair(p.machine4mean, p.machine4half) + "; confidence " +
             exact(settings_.confidence) + "\n";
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
  const auto averages = valuesof(e.averages);
  const Intervals intervals = intervalsof(e.runs, settings_.confidence);
  const std::string seed = std::to_string(e.seed), number = std::to_string(e.number);
  std::string text;
  switch (settings_.format) {
    case Format::table: {
      text = "\nseed " + seed + ", experiment " + number + "\n" + std::string(namewidth, ' ') +
             padright("average", 14) + padright("screen", 8) + padleft("deviation", 11) +
             padleft("half-width", 12) + "\n";
      for (std::size_t k = 0; k < 7; ++k)
        text += padright(countnames[k], namewidth) + padright(exact(averages[k]), 14) +
                padright(screen(averages[k]), 8) + padleft(tablespread(intervals.deviation[k]), 11) +
                padleft(tablespread(intervals.halfwidth[k]), 12) + "\n";
      if (settings_.perrun) {
        static const char* const heads[] = {"run",     "interarrival", "queue 1", "queue 2",
                                            "queue 3", "queue 4",      "assembled", "by 3",
                                            "by 4"};
        text += "\n";
        for (const char* h : heads) text += padleft(h, h == heads[1] ? 13 : 10);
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
      text += front + "mean," + csvfields(averages, [](float v) { return exact(v); }) + csvend;
      text += front + "screen," + csvfields(averages, screen) + csvend;
      text += front + "deviation," + csvfields(intervals.deviation, csvnumber) + csvend;
      text += front + halfwidthlabel(settings_.confidence) + "," +
              csvfields(intervals.halfwidth, csvnumber) + csvend;
      return text;
    }
    case Format::json: {
      text = std::string(first ? "\n" : ",\n") + "{\"seed\":" + seed + ",\"experiment\":" +
             number + ",\"averages\":" + jsonlist(averages, [](float v) { return exact(v); }) +
             ",\"screen\":" + jsonlist(averages, [](float v) { return jsonstring(screen(v)); }) +
             ",\"deviation\":" + jsonlist(intervals.deviation, jsonnumber) +
             ",\"halfwidth\":" + jsonlist(intervals.halfwidth, jsonnumber);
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

std::string Document::end(const Summary* summary) const {
  if (summary == nullptr || summary->size() == 0)
    return settings_.format == Format::json ? "\n]}\n" : "";
  const Summary::Figures f = summary->figures();
  const std::pair<const char*, const std::array<double, 7>*> rows[] = {
      {"mean", &f.mean},         {"deviation", &f.deviation}, {"least", &f.least},
      {"quartile 1", &f.lower},  {"median", &f.median},       {"quartile 3", &f.upper},
      {"greatest", &f.greatest}};
  const std::string count = std::to_string(summary->size());
  std::string text;
  switch (settings_.format) {
    case Format::table:
      text = "\nsummary of " + count + " experiments\n" + std::string(namewidth, ' ');
      for (const auto& row : rows) text += padleft(row.first, 11);
      text += "\n";
      for (std::size_t k = 0; k < 7; ++k) {
        text += padright(countnames[k], namewidth);
        for (const auto& row : rows) text += padleft(fixed((*row.second)[k], 4), 11);
        text += "\n";
      }
      return text;
    case Format::csv:
      for (const auto& row : rows)
        text += std::string("all,,") + row.first + "," + csvfields(*row.second, csvnumber) + csvend;
      return text;
    case Format::json:
      text = "\n],\"summary\":{\"experiments\":" + count;
      for (const auto& row : rows)
        text += std::string(",\"") + row.first + "\":" + jsonlist(*row.second, jsonnumber);
      return text + "}}\n";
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
  return "{\"names\":" + jsonlist(spokennames, [](const std::string& t) { return jsonstring(t); }) + "}";
}

const std::string& ExperimentRecords::add(const model::Averages& a,
                                          std::span<const model::RunRecord> runs) {
  experiments_ += 1;
  const bool first = experiments_ == 1;
  const std::string rows = (first ? csv_.begin(std::to_string(seed_)) : std::string()) +
                           csv_.experiment({seed_, experiments_, a, runs}, first);
  const Intervals i = intervalsof(runs, 0.95);
  auto text = [](const std::string& t) { return jsonstring(t); };
  record_ = "{\"experiment\":" + std::to_string(experiments_) + ",\"shown\":" + jsonlist(valuesof(a), [&](float v) { return text(screen(v)); }) +
             ",\"halfwidths\":" + jsonlist(i.halfwidth, [&](double v) { return text(tablespread(v)); }) +
             ",\"csvrows\":";
  record_ += jsonstring(rows);
  record_ += "}";
  return record_;
}

}  // namespace report
