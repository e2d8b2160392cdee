/*
 * Runs one experiment in one of four ways: plain through the model's own loop, A beside B, up to a
 * target precision, or a fixed number of planned runs. In the last three, runone simulates a run,
 * stores its record and adds it to the sums from which the averages come. Runs draw on the
 * thread's random sequence, so the order of calls decides the results.
 */
#include "report/experiment.h"

#include <cmath>
#include <span>

#include "model/random.h"
#include "report/measures.h"

namespace report {

namespace {

// Room for the runs of p, and a trace as the plan has it.
void prepare(Side& side, const model::Parameters& p, const Plan& plan) {
  const auto runs = static_cast<std::size_t>(p.runs);
  // The vectors grow but do not shrink, so entries past side.runs may be left from an earlier
  // experiment: readers must stop at side.runs.
  if (side.records.size() < runs) side.records.resize(runs);
  if (plan.measured() && side.tallies.size() < runs) side.tallies.resize(runs);
  const int rows = model::tracerows(p, plan.measuring);
  side.trace.reset(rows > 0 ? p.runs : 0, rows);
  side.runs = 0;
}

// Run i of side, from where the sequence stands; its ending into the sums.
void runone(Side& side, const model::Parameters& p, const Plan& plan, int i,
            model::AverageSums& sums) {
  if (plan.measured()) {
    model::measuredrun(p, plan.measuring, side.tallies[static_cast<std::size_t>(i)],
                       side.trace.rows() > 0 ? side.trace.run(i) : std::span<std::int16_t>());
  } else {
    model::modelrun(p);
  }
  // The run leaves its ending in model::modelstate, so it is copied before the next run.
  const model::RunRecord r = model::recordof(model::modelstate);
  side.records[static_cast<std::size_t>(i)] = r;
  sums.add(r);
  side.runs = i + 1;
}

// Whether the half-width of column `on` over the runs so far is within the target.
class Target {
 public:
  Target(const Precision& p, double confidence) : precision_(p), confidence_(confidence) {}
  void add(const Side& side, int i) {
    const double value = columnvalue(side, i, precision_.on);
    // A run without the measure is left out, so the interval may rest on fewer values than runs.
    if (!std::isnan(value)) values_.push_back(value);
  }
  bool held() const { return within(precision_, figureof(values_, confidence_)); }

 private:
  Precision precision_;
  double confidence_;
  std::vector<double> values_;
};

}  // namespace

double columnvalue(const Side& side, int i, int column) {
  const auto run = static_cast<std::size_t>(i);
  // Measures follow the counts: column countcolumns is measure 0. They need tallies, which are
  // filled when the plan is measured.
  return column < countcolumns ? side.records[run].counts[static_cast<std::size_t>(column)]
                               : model::measuresof(side.tallies[run])[column - countcolumns];
}

Figure precisionfigure(const Precision& precision, const Side& side, double confidence) {
  std::vector<double> values;
  for (int i = 0; i < side.runs; ++i) {
    const double value = columnvalue(side, i, precision.on);
    if (!std::isnan(value)) values.push_back(value);
  }
  return figureof(values, confidence);
}

bool within(const Precision& precision, const Figure& f) {
  // A relative target of 5 with a mean of 40 allows a half-width of 5 / 100 * 40 = 2.
  const double wanted =
      precision.relative ? precision.target / 100 * std::fabs(f.mean) : precision.target;
  return !std::isnan(f.halfwidth) && f.halfwidth <= wanted;
}

void runexperiment(const model::Parameters& p, const Plan& plan, double confidence, Outcome& out) {
  prepare(out.a, p, plan);
  out.reached = false;
  if (!plan.planned()) {
    // The plain experiment, as the window program runs it.
    model::runexperiment(p, model::meanof4,
                         std::span(out.a.records).first(static_cast<std::size_t>(p.runs)));
    out.a.runs = p.runs;
    out.a.averages = model::averages;
    return;
  }
  model::AverageSums a, b;
  if (plan.versus) {
    prepare(out.b, *plan.versus, plan);
    for (int i = 0; i < p.runs; ++i) {
      // B replays the numbers A's run drew. Afterwards the sequence goes to where A stopped,
      // however many B used, so A's next run is the same as without B.
      const std::uint32_t start = model::randomposition();
      runone(out.a, p, plan, i, a);
      const std::uint32_t after = model::randomposition();
      model::setrandomposition(start);
      runone(out.b, *plan.versus, plan, i, b);
      model::setrandomposition(after);
    }
    out.b.averages = b.means(out.b.runs);
  } else if (plan.precision) {
    Target target(*plan.precision, confidence);
    for (int i = 0; i < p.runs && !out.reached; ++i) {
      runone(out.a, p, plan, i, a);
      target.add(out.a, i);
      // i + 1 runs are done here, so the first check falls at i = 9.
      out.reached = i + 1 >= firstprecisioncheck && target.held();
    }
    out.a.trace.keep(out.a.runs);
  } else {
    for (int i = 0; i < p.runs; ++i) runone(out.a, p, plan, i, a);
  }
  out.a.averages = a.means(out.a.runs);
  model::averages = out.a.averages;
}

}  // namespace report
