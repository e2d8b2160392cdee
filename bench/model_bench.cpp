#include <benchmark/benchmark.h>

#include <vector>

#include "explore/explorer.h"
#include "model/measures.h"
#include "model/productionline.h"
#include "model/random.h"
#include "tests/model/x87reference.h"

namespace {

// One whole experiment: what every key on the results screen costs before drawing.
void BM_runexperiment(benchmark::State& state) {
  model::srand(1);
  for (auto _ : state) {
    model::runexperiment();
    benchmark::DoNotOptimize(model::averages);
  }
}
BENCHMARK(BM_runexperiment)->Unit(benchmark::kMillisecond);

// The same experiment with the figures as data, each run's ending kept: the batch program's.
void BM_runexperiment_parameters(benchmark::State& state) {
  model::srand(1);
  model::Parameters p;
  benchmark::DoNotOptimize(p);
  std::vector<model::RunRecord> runs(p.runs);
  for (auto _ : state) {
    model::runexperiment(p, model::meanof4, runs);
    benchmark::DoNotOptimize(model::averages);
  }
}
BENCHMARK(BM_runexperiment_parameters)->Unit(benchmark::kMillisecond);

// The batch program's experiment with every run measured (--measures), and with the queues
// every 60 minutes besides (--trace 60): against BM_runexperiment_parameters.
void measuredexperiment(benchmark::State& state, std::int16_t tracestep) {
  model::srand(1);
  model::Parameters p;
  benchmark::DoNotOptimize(p);
  std::vector<model::RunRecord> runs(p.runs);
  std::vector<model::RunTallies> tallies(p.runs);
  model::Trace trace;
  for (auto _ : state) {
    model::runmeasuredexperiment(p, {0, tracestep}, runs, tallies, &trace);
    benchmark::DoNotOptimize(model::averages);
  }
}

void BM_runexperiment_measures(benchmark::State& state) {
  measuredexperiment(state, 0);
}
BENCHMARK(BM_runexperiment_measures)->Unit(benchmark::kMillisecond);

void BM_runexperiment_trace60(benchmark::State& state) {
  measuredexperiment(state, 60);
}
BENCHMARK(BM_runexperiment_trace60)->Unit(benchmark::kMillisecond);

// The page's panel's answer to a change at the course work's figures: the experiment with the
// measures and its queues every hour, and all of it as the panel's text; and with B beside it.
void BM_exploreanswer(benchmark::State& state) {
  const std::vector<std::string> figures = {"--seed", "1"};
  std::vector<double> trace;
  for (auto _ : state) benchmark::DoNotOptimize(explore::answer(figures, trace));
}
BENCHMARK(BM_exploreanswer)->Unit(benchmark::kMillisecond);

void BM_exploreanswer_versus(benchmark::State& state) {
  const std::vector<std::string> figures = {"--seed", "1", "--versus", "--machine4", "50,8"};
  std::vector<double> trace;
  for (auto _ : state) benchmark::DoNotOptimize(explore::answer(figures, trace));
}
BENCHMARK(BM_exploreanswer_versus)->Unit(benchmark::kMillisecond);

// The same experiment a minute at a time, as it was before the runs jumped between events.
void BM_runexperiment_minutebyminute(benchmark::State& state) {
  model::srand(1);
  for (auto _ : state) {
    model::runexperimentminutebyminute();
    benchmark::DoNotOptimize(model::averages);
  }
}
BENCHMARK(BM_runexperiment_minutebyminute)->Unit(benchmark::kMillisecond);

// The random numbers of an experiment alone: the meanof4 calls of the first experiment after
// seed 1, with their bounds in their order, without the model. The floor of BM_runexperiment.
std::vector<float> drawbounds;
float countingdraw(float a, float b) {
  drawbounds.push_back(a);
  return model::meanof4(a, b);
}

void BM_runexperiment_drawsonly(benchmark::State& state) {
  model::srand(1);
  drawbounds.clear();
  for (int run = 0; run < model::nruns; ++run) {
    model::modelstate = model::ModelState{};
    model::advanceto(model::simtime, countingdraw);
  }
  state.counters["draws"] = static_cast<double>(drawbounds.size());
  for (auto _ : state) {
    for (float a : drawbounds) benchmark::DoNotOptimize(model::meanof4(a, -a));
  }
}
BENCHMARK(BM_runexperiment_drawsonly)->Unit(benchmark::kMillisecond);

// The same model drawing the old long double variates, to compare in one run.
void BM_runexperiment_x87(benchmark::State& state) {
  model::srand(1);
  for (auto _ : state) {
    model::runexperiment(model::defaults, x87reference::meanof4);
    benchmark::DoNotOptimize(model::averages);
  }
}
BENCHMARK(BM_runexperiment_x87)->Unit(benchmark::kMillisecond);

void BM_modelrun(benchmark::State& state) {
  model::srand(1);
  for (auto _ : state) {
    model::modelrun();
    benchmark::DoNotOptimize(model::modelstate);
  }
}
BENCHMARK(BM_modelrun)->Unit(benchmark::kMicrosecond);

void BM_modelrun_minutebyminute(benchmark::State& state) {
  model::srand(1);
  for (auto _ : state) {
    model::modelrunminutebyminute();
    benchmark::DoNotOptimize(model::modelstate);
  }
}
BENCHMARK(BM_modelrun_minutebyminute)->Unit(benchmark::kMicrosecond);

// The variates alone: what the model and the charts spend per number drawn.
void BM_uniform(benchmark::State& state) {
  model::srand(1);
  for (auto _ : state) benchmark::DoNotOptimize(model::uniform(-8.0f, 8.0f));
}
BENCHMARK(BM_uniform);

void BM_uniform_x87(benchmark::State& state) {
  model::srand(1);
  for (auto _ : state) benchmark::DoNotOptimize(x87reference::uniform(-8.0f, 8.0f));
}
BENCHMARK(BM_uniform_x87);

void BM_meanof4(benchmark::State& state) {
  model::srand(1);
  for (auto _ : state) benchmark::DoNotOptimize(model::meanof4(-8.0f, 8.0f));
}
BENCHMARK(BM_meanof4);

void BM_meanof4_x87(benchmark::State& state) {
  model::srand(1);
  for (auto _ : state) benchmark::DoNotOptimize(x87reference::meanof4(-8.0f, 8.0f));
}
BENCHMARK(BM_meanof4_x87);

void BM_exponential(benchmark::State& state) {
  model::srand(1);
  for (auto _ : state) benchmark::DoNotOptimize(model::exponential(50.0f));
}
BENCHMARK(BM_exponential);

void BM_exponential_x87(benchmark::State& state) {
  model::srand(1);
  for (auto _ : state) benchmark::DoNotOptimize(x87reference::exponential(50.0f));
}
BENCHMARK(BM_exponential_x87);

}  // namespace

// Experiments through the batch program's own path (worker thread, the text of each, handed
// on in order), the text thrown away: per experiment, against BM_runexperiment above.
#include <atomic>

#include "batch/options.h"
#include "batch/sweep.h"

namespace {

void batchexperiments(benchmark::State& state, report::Format format, bool perrun,
                      report::Plan plan = {}) {
  batch::Options o;
  o.seeds = {{1, 1}};
  o.experiments = state.range(0);
  o.jobs = 1;
  o.report.format = format;
  o.report.perrun = perrun;
  o.report.plan = plan;
  const std::atomic<bool> stop = false;
  std::size_t bytes = 0;
  for (auto _ : state) {
    batch::runbatch(
        o, 1,
        [&](std::string_view text) {
          bytes += text.size();
          return true;
        },
        stop, [](long long, long long, batch::Unit) {});
  }
  benchmark::DoNotOptimize(bytes);
  // The time per experiment, to set beside BM_runexperiment.
  state.counters["per_experiment"] = benchmark::Counter(
      static_cast<double>(o.experiments), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_batch_table(benchmark::State& state) {
  batchexperiments(state, report::Format::table, false);
}
BENCHMARK(BM_batch_table)->Arg(20)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_batch_csv_perrun(benchmark::State& state) {
  batchexperiments(state, report::Format::csv, true);
}
BENCHMARK(BM_batch_csv_perrun)->Arg(20)->UseRealTime()->Unit(benchmark::kMillisecond);

// --measures and --trace 60, in the table: against BM_batch_table.
void BM_batch_table_measures(benchmark::State& state) {
  report::Plan plan;
  plan.measures = true;
  batchexperiments(state, report::Format::table, false, plan);
}
BENCHMARK(BM_batch_table_measures)->Arg(20)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_batch_table_trace60(benchmark::State& state) {
  report::Plan plan;
  plan.measuring.tracestep = 60;
  batchexperiments(state, report::Format::table, false, plan);
}
BENCHMARK(BM_batch_table_trace60)->Arg(20)->UseRealTime()->Unit(benchmark::kMillisecond);

// The record the window program hands its display after experiment n, with the CSV of all n.
void BM_experimentrecord(benchmark::State& state) {
  std::vector<model::RunRecord> runs(model::nruns);
  model::srand(1);
  model::runexperiment(model::defaults, model::meanof4, runs);
  report::ExperimentRecords records(1);
  for (int n = 1; n < state.range(0); ++n) records.add(model::averages, runs);
  // Each iteration adds one more: from n on, the records of n, n + 1, ... experiments.
  for (auto _ : state) benchmark::DoNotOptimize(records.add(model::averages, runs).size());
}
BENCHMARK(BM_experimentrecord)->Arg(1)->Arg(100)->Iterations(100)->Unit(benchmark::kMicrosecond);

}  // namespace
