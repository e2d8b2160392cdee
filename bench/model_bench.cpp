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

}  // namespace
