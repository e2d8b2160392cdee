#include "report/format.h"

#include <algorithm>
#include <cmath>

#include "report/decimal.h"
#include "report/statistics.h"
#include "report/textparts.h"

namespace report {

using namespace parts;

std::string exact(float value) {
  return shortestdecimal(value);
}
std::string exact(double value) {
  return std::isnan(value) ? "nan" : shortestdecimal(value);
}

std::string screen(float value) {
  return fixed(static_cast<double>(value), 1);
}

std::array<float, 7> valuesof(const model::Averages& a) {
  return {a.avgload1, a.avgload2, a.avgload3, a.avgload4, a.avgassembled, a.avgdone3, a.avgdone4};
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
             exact(settings_.confidence) + planhead() + "\n";
    case Format::csv: {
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

std::string Document::experiment(const Experiment& e, bool first) const {
  const auto averages = valuesof(e.averages);
  const Intervals intervals = intervalsof(e.runs, settings_.confidence);
  const std::string seed = std::to_string(e.seed), number = std::to_string(e.number);
  std::string text;
  switch (settings_.format) {
    case Format::table: {
      const std::string runs =
          settings_.plan.precision ? ", " + std::to_string(e.runs.size()) + " runs" : "";
      text = "\nseed " + seed + ", experiment " + number + runs + "\n" + std::string(namewidth, ' ') +
             padright("average", 14) + padright("screen", 8) + padleft("deviation", 11) +
             padleft("half-width", 12) + "\n";
      for (std::size_t k = 0; k < 7; ++k)
        text += padright(countnames[k], namewidth) + padright(exact(averages[k]), 14) +
                padright(screen(averages[k]), 8) + padleft(fixed(intervals.deviation[k], 3), 11) +
                padleft(fixed(intervals.halfwidth[k], 3), 12) + "\n";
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
      return text + plantable(e);
    }
    case Format::csv: {
      if (settings_.plan.measuring.tracestep > 0) return plantracecsv(e);
      const std::string front = seed + "," + number + ",";
      if (settings_.perrun)
        for (std::size_t i = 0; i < e.runs.size(); ++i)
          text += front + std::to_string(i + 1) + "," + std::to_string(e.runs[i].interarrival) +
                  csvfields(e.runs[i].counts, [](std::int16_t c) { return std::to_string(c); }) +
                  planrunfields(e, i) + csvend;
      text += front + "mean," + csvfields(averages, [](float v) { return exact(v); }) +
              planrowfields(e, Row::mean) + csvend;
      text += front + "screen," + csvfields(averages, screen) + planrowfields(e, Row::screen) +
              csvend;
      text += front + "deviation," + csvfields(intervals.deviation, csvnumber) +
              planrowfields(e, Row::deviation) + csvend;
      text += front + halfwidthlabel(settings_.confidence) + "," +
              csvfields(intervals.halfwidth, csvnumber) + planrowfields(e, Row::halfwidth) + csvend;
      return text + plancsvrows(e);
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
                  planrunjson(e, i) + "}";
        text += "]";
      }
      return text + planjson(e) + "}";
    }
  }
  return text;
}

std::string Document::end(const Summary* summary, const MeasureSummary* measures) const {
  if (summary == nullptr || summary->size() == 0)
    return settings_.format == Format::json ? "\n]}\n" : "";
  return plansummary(summary->figures(), summary->size(), measures);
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

const std::string& ExperimentRecords::add(const model::Averages& a,
                                          std::span<const model::RunRecord> runs) {
  experiments_ += 1;
  const bool first = experiments_ == 1;
  const std::string rows = (first ? csv_.begin(std::to_string(seed_)) : std::string()) +
                           csv_.experiment({seed_, experiments_, a, runs}, first);
  const Intervals i = intervalsof(runs, 0.95);
  record_ = "{\"experiment\":" + std::to_string(experiments_) + ",\"averages\":" +
            jsonlist(valuesof(a), [](float v) { return exact(v); }) + ",\"halfwidths\":" +
            jsonlist(i.halfwidth, jsonnumber) + ",\"csvrows\":";
  record_ += jsonstring(rows);
  record_ += "}";
  return record_;
}

}  // namespace report
