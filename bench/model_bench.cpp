#include <benchmark/benchmark.h>

#include "model/productionline.h"
#include "model/random.h"

// The same model with the old long double variates (x87model.cpp), to compare in one run.
namespace x87model {
void runexperiment();
void srand(std::uint16_t seed);
float uniform(float a, float b);
float meanof4(float a, float b);
float exponential(float mean);
}  // namespace x87model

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

void BM_runexperiment_x87(benchmark::State& state) {
  x87model::srand(1);
  for (auto _ : state) x87model::runexperiment();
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

// The variates alone: what the model and the charts spend per number drawn.
void BM_uniform(benchmark::State& state) {
  model::srand(1);
  for (auto _ : state) benchmark::DoNotOptimize(model::uniform(-8.0f, 8.0f));
}
BENCHMARK(BM_uniform);

void BM_uniform_x87(benchmark::State& state) {
  x87model::srand(1);
  for (auto _ : state) benchmark::DoNotOptimize(x87model::uniform(-8.0f, 8.0f));
}
BENCHMARK(BM_uniform_x87);

void BM_meanof4(benchmark::State& state) {
  model::srand(1);
  for (auto _ : state) benchmark::DoNotOptimize(model::meanof4(-8.0f, 8.0f));
}
BENCHMARK(BM_meanof4);

void BM_meanof4_x87(benchmark::State& state) {
  x87model::srand(1);
  for (auto _ : state) benchmark::DoNotOptimize(x87model::meanof4(-8.0f, 8.0f));
}
BENCHMARK(BM_meanof4_x87);

void BM_exponential(benchmark::State& state) {
  model::srand(1);
  for (auto _ : state) benchmark::DoNotOptimize(model::exponential(50.0f));
}
BENCHMARK(BM_exponential);

void BM_exponential_x87(benchmark::State& state) {
  x87model::srand(1);
  for (auto _ : state) benchmark::DoNotOptimize(x87model::exponential(50.0f));
}
BENCHMARK(BM_exponential_x87);

}  // namespace
