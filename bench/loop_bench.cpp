// What one pass of the experiment loop costs, and its parts: the experiment, the results
// screen, the charts, and turning the screen into the window's pixels.
//
// The drawing goes to the memory display, as in the tests; the SDL display is opened beside
// it (SDL_VIDEODRIVER=offscreen unless the caller chose a driver) and shows the same
// framebuffer, so its present() is the comparison with what the window shows and the
// scaling of what changed into the window's surface, as the real window does after every
// key. "sent" is the window pixels handed to the window system per iteration.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "gfx/graphics.h"
#include "gfx/startup.h"
#include "model/productionline.h"
#include "model/random.h"
#include "platform/sdl/display_sdl.h"
#include "platform/framebuffer.h"
#include "screens/charts.h"
#include "screens/results.h"

namespace {

platform::SdlDisplay& window() {
  return platform::sdldisplay();
}

// The window at a whole-number scale of the screen; the renderer follows once SDL has seen
// the window's new size.
bool setscale(int scale) {
  SDL_Window* w = window().window();
  if (w == nullptr) return false;
  SDL_SetWindowSize(w, platform::screenwidth * scale, platform::screenheight * scale);
  window().pumpevents(0);
  int width = 0, height = 0;
  if (SDL_Surface* s = SDL_GetWindowSurface(w); s != nullptr) {
    width = s->w;
    height = s->h;
  }
  return width == platform::screenwidth * scale && height == platform::screenheight * scale;
}

// Window pixels sent per iteration, from the count before the loop.
void countsent(benchmark::State& state, std::uint64_t before) {
  state.counters["sent"] = benchmark::Counter(
      static_cast<double>(window().pixelssent() - before), benchmark::Counter::kAvgIterations);
}

void BM_runexperiment(benchmark::State& state) {
  model::srand(1);
  for (auto _ : state) {
    model::runexperiment();
    benchmark::DoNotOptimize(model::averages);
  }
}
BENCHMARK(BM_runexperiment)->Unit(benchmark::kMillisecond);

void BM_showresults(benchmark::State& state) {
  model::srand(1);
  model::runexperiment();
  for (auto _ : state) {
    screens::showresults();
    benchmark::DoNotOptimize(platform::framebuffer.pixels.data());
  }
}
BENCHMARK(BM_showresults)->Unit(benchmark::kMillisecond);

void BM_showcharts(benchmark::State& state) {
  model::srand(1);
  model::runexperiment();
  screens::showresults();
  for (auto _ : state) {
    screens::showcharts();
    benchmark::DoNotOptimize(platform::framebuffer.pixels.data());
  }
}
BENCHMARK(BM_showcharts)->Unit(benchmark::kMillisecond);

// The palette conversion by itself, into memory.
void BM_conversion(benchmark::State& state) {
  model::srand(1);
  model::runexperiment();
  screens::showresults();
  std::vector<std::uint32_t> rgb(platform::screenwidth * platform::screenheight);
  for (auto _ : state) {
    platform::framebuffertorgb(platform::framebuffer, rgb.data());
    benchmark::DoNotOptimize(rgb.data());
  }
}
BENCHMARK(BM_conversion)->Unit(benchmark::kMicrosecond);

// A present in which every part of the screen changed, at scales 1 to 4: the screen and its
// copy in other colours take turns.
void BM_present(benchmark::State& state) {
  if (!setscale(static_cast<int>(state.range(0)))) {
    state.SkipWithError("the window cannot take this scale");
    return;
  }
  model::srand(1);
  model::runexperiment();
  screens::showresults();
  auto& pixels = platform::framebuffer.pixels;
  window().present();
  const std::uint64_t before = window().pixelssent();
  for (auto _ : state) {
    for (auto& p : pixels) p ^= 8;
    window().present();
  }
  countsent(state, before);
}
BENCHMARK(BM_present)->DenseRange(1, 4)->ArgName("scale")->Unit(benchmark::kMillisecond);

// A pass in which nothing changed: the same results drawn again and presented.
void BM_unchanged(benchmark::State& state) {
  if (!setscale(static_cast<int>(state.range(0)))) {
    state.SkipWithError("the window cannot take this scale");
    return;
  }
  model::srand(1);
  model::runexperiment();
  screens::showresults();
  window().present();
  const std::uint64_t before = window().pixelssent();
  for (auto _ : state) {
    screens::showresults();
    window().present();
  }
  countsent(state, before);
}
BENCHMARK(BM_unchanged)->DenseRange(1, 4)->ArgName("scale")->Unit(benchmark::kMillisecond);

// A pass as an ordinary key makes it, and as F1 makes it (the charts as well); in a window
// at scales 1 to 4: 2 is what a 1920 x 1080 desktop opens at, 4 a 3840 x 2160 one.
void BM_onepass(benchmark::State& state) {
  if (!setscale(static_cast<int>(state.range(1)))) {
    state.SkipWithError("the window cannot take this scale");
    return;
  }
  const bool charts = state.range(0) != 0;
  model::srand(1);
  model::runexperiment();
  screens::showresults();
  if (charts) screens::showcharts();
  window().present();
  const std::uint64_t before = window().pixelssent();
  for (auto _ : state) {
    model::runexperiment();
    screens::showresults();
    if (charts) screens::showcharts();
    window().present();
  }
  countsent(state, before);
}
BENCHMARK(BM_onepass)
    ->ArgsProduct({{0, 1}, {1, 2, 3, 4}})
    ->ArgNames({"f1", "scale"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  // Graphics as main opens them, on the memory display (the default one).
  gfx::initsvga256();
  gfx::registertripfont();
  if (!window().open("linesim bench")) {
    std::fprintf(stderr, "bench_loop: no SDL display: %s\n", SDL_GetError());
    return 1;
  }
  benchmark::AddCustomContext("SDL_VIDEODRIVER", SDL_GetCurrentVideoDriver());

  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  window().shutdown();
  return 0;
}
