/*
 * Runs a document's experiments in turn on the calling thread: ExperimentWriter simulates one and
 * lays out its text, and documentfor joins the pieces between the document's begin and end. One
 * Outcome is reused throughout, so the runs handed out hold until the next call. The random
 * sequence is seeded once, before the first experiment, and each later one goes on from where the
 * last left it.
 */
#include "report/document.h"

#include "model/random.h"

namespace report {

ExperimentWriter::ExperimentWriter(const Settings& settings)
    : settings_(settings), document_(settings) {}

void ExperimentWriter::next(std::uint16_t seed, int number, bool first, Written& out) {
  out.measures.reset();
  runexperiment(settings_.parameters, settings_.plan, settings_.confidence, outcome_);
  const Side& a = outcome_.a;
  const Side* b = settings_.plan.versus ? &outcome_.b : nullptr;
  std::optional<MeasureFigures> measuresb;
  if (settings_.plan.measures) {
    auto figures = [&](const Side& side) {
      return measurefiguresof({side.tallies.data(), static_cast<std::size_t>(side.runs)},
                              settings_.confidence);
    };
    out.measures = figures(a);
    if (b) measuresb = figures(*b);
  }
  // e borrows: its spans and pointers lead into outcome_, out.measures and measuresb, so it must
  // not outlive this call.
  const Experiment e{seed,
                     number,
                     a.averages,
                     {a.records.data(), static_cast<std::size_t>(a.runs)},
                     &a,
                     b,
                     outcome_.reached,
                     out.measures ? &*out.measures : nullptr,
                     measuresb ? &*measuresb : nullptr};
  out.averages = a.averages;
  out.runs = e.runs;
  out.text = document_.experiment(e, first);
  out.warning = document_.warning(e);
}

Printed documentfor(const Settings& settings, std::uint16_t seed, int experiments) {
  ExperimentWriter writer(settings);
  Printed printed;
  printed.text = writer.document().begin(std::to_string(seed));
  model::srand(seed);
  ExperimentWriter::Written w;
  for (int k = 1; k <= experiments; ++k) {
    writer.next(seed, k, k == 1, w);
    printed.text += w.text;
    printed.warnings += w.warning;
  }
  // Without a summary a complete table gets nothing more; JSON still needs its closing brackets.
  printed.text += writer.document().end(nullptr, true);
  return printed;
}

}  // namespace report
