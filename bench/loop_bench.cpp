// What one pass of the experiment loop costs, and its parts: the experiment, the results
// screen, the charts, and turning the screen into the window's pixels.
//
// The drawing goes to the memory display, as in the tests; the SDL display is opened beside
// it (SDL_VIDEODRIVER=offscreen unless the caller chose a driver) and shows the same
// framebuffer, so its present() is the palette conversion, the texture upload and the
// scaled copy that the real window does after every key.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "gfx/graphics.h"
#include "gfx/startup.h"
#include "model/productionline.h"
#include "model/random.h"
#include "platform/display_sdl.h"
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
  SDL_GetRendererOutputSize(SDL_GetRenderer(w), &width, &height);
  return width == platform::screenwidth * scale && height == platform::screenheight * scale;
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

// Conversion, upload into the texture and the copy to the window, at scale 1 and 2.
void BM_present(benchmark::State& state) {
  if (!setscale(static_cast<int>(state.range(0)))) {
    state.SkipWithError("the window cannot take this scale");
    return;
  }
  model::srand(1);
  model::runexperiment();
  screens::showresults();
  for (auto _ : state) window().present();
}
BENCHMARK(BM_present)->Arg(1)->Arg(2)->ArgName("scale")->Unit(benchmark::kMillisecond);

// A pass as an ordinary key makes it, and as F1 makes it (the charts as well); in a window
// at scale 1 and at scale 2, as a new window opens on a 1920 x 1080 desktop.
void BM_onepass(benchmark::State& state) {
  if (!setscale(static_cast<int>(state.range(1)))) {
    state.SkipWithError("the window cannot take this scale");
    return;
  }
  const bool charts = state.range(0) != 0;
  model::srand(1);
  for (auto _ : state) {
    model::runexperiment();
    screens::showresults();
    if (charts) screens::showcharts();
    window().present();
  }
}
BENCHMARK(BM_onepass)
    ->ArgsProduct({{0, 1}, {1, 2}})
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
