#include <benchmark/benchmark.h>

#include "model/productionline.h"
#include "model/random.h"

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

void BM_modelrun(benchmark::State& state) {
  model::srand(1);
  for (auto _ : state) {
    model::modelrun();
    benchmark::DoNotOptimize(model::modelstate);
  }
}
BENCHMARK(BM_modelrun)->Unit(benchmark::kMicrosecond);

// The variates alone: what the model and the charts spend per number drawn.
void BM_uniform(benchmark::State& state) {
  model::srand(1);
  for (auto _ : state) benchmark::DoNotOptimize(model::uniform(-8.0f, 8.0f));
}
BENCHMARK(BM_uniform);

void BM_exponential(benchmark::State& state) {
  model::srand(1);
  for (auto _ : state) benchmark::DoNotOptimize(model::exponential(50.0f));
}
BENCHMARK(BM_exponential);

}  // namespace
