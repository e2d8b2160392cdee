#include <benchmark/benchmark.h>

#include <vector>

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
