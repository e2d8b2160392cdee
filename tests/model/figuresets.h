// The figure sets the jumping runs are held against the minute-by-minute ones with: a table
// that reaches every corner of the limits, and random sets within them.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "model/productionline.h"

namespace figuresets {

using model::Parameters;

inline std::string describe(const Parameters& p) {
  return "arrival " + std::to_string(p.arrivalmean) + "," + std::to_string(p.arrivalhalf) +
         " machine1 " + std::to_string(p.worktime1) + " machine2 " + std::to_string(p.worktime2) +
         " machine3 " + std::to_string(p.machine3mean) + "," + std::to_string(p.machine3half) +
         " machine4 " + std::to_string(p.machine4mean) + "," + std::to_string(p.machine4half) +
         " minutes " + std::to_string(p.minutes) + " runs " + std::to_string(p.runs);
}

inline Parameters with(auto change) {
  Parameters p;
  p.runs = 6;
  change(p);
  return p;
}

inline std::vector<Parameters> table() {
  return {
      // The window program's, with fewer runs.
      with([](Parameters&) {}),
      // Every drawn time at its shortest: one minute, no spread.
      with([](Parameters& p) {
        p.arrivalmean = 1; p.arrivalhalf = 0; p.worktime1 = 1; p.worktime2 = 1;
        p.machine3mean = 1; p.machine3half = 0; p.machine4mean = 1; p.machine4half = 0;
      }),
      // Spreads reaching down to one minute: work times of 1 and 2 mixed with long ones.
      with([](Parameters& p) {
        p.arrivalmean = 3; p.arrivalhalf = 2; p.machine3mean = 31; p.machine3half = 30;
        p.machine4mean = 2.5f; p.machine4half = 1.5f;
      }),
      // A second stage far slower than the first: loads in the thousands.
      with([](Parameters& p) {
        p.arrivalmean = 2; p.arrivalhalf = 1; p.machine3mean = 900; p.machine3half = 100;
        p.machine4mean = 700; p.machine4half = 699; p.minutes = model::mostminutes;
      }),
      // The longest times and runs the counters hold; few events.
      with([](Parameters& p) {
        p.arrivalmean = model::longest - 100; p.arrivalhalf = 100; p.worktime1 = 32767;
        p.worktime2 = 32767; p.machine3mean = model::longest; p.machine3half = 0;
        p.machine4mean = 16383.5f; p.machine4half = 16382.5f; p.minutes = model::mostminutes;
      }),
      // Fractions in the means and halves, machines 1 and 2 slower than the arrivals.
      with([](Parameters& p) {
        p.arrivalmean = 7.25f; p.arrivalhalf = 0.75f; p.worktime1 = 97; p.worktime2 = 13;
        p.machine3mean = 10.5f; p.machine3half = 9.5f; p.machine4mean = 44.4f;
        p.machine4half = 0.1f; p.minutes = 999;
      }),
      // Runs of one minute and of two.
      with([](Parameters& p) { p.minutes = 1; }),
      with([](Parameters& p) { p.minutes = 2; p.arrivalmean = 1; p.arrivalhalf = 0; }),
  };
}

// A random set within the limits, with 1 to 4 runs: short times more often than long, where
// the events are.
inline Parameters random(std::mt19937& g) {
  auto real = [&g](double lo, double hi) {
    return static_cast<float>(std::uniform_real_distribution<double>(lo, hi)(g));
  };
  auto whole = [&g](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(g); };
  auto drawn = [&](float& mean, float& half) {
    const double top = whole(0, 3) == 0 ? model::longest : 200.0;
    const float low = real(model::shortest, top / 2);
    half = whole(0, 4) == 0 ? 0.0f : real(0, (top - low) / 2);
    mean = low + half;
    if (!model::withinlimits(Parameters{.arrivalmean = mean, .arrivalhalf = half})) {
      mean = 20.0f;
      half = 5.0f;
    }
  };
  Parameters p;
  drawn(p.arrivalmean, p.arrivalhalf);
  drawn(p.machine3mean, p.machine3half);
  drawn(p.machine4mean, p.machine4half);
  p.worktime1 = static_cast<std::int16_t>(whole(1, whole(0, 3) == 0 ? 32767 : 120));
  p.worktime2 = static_cast<std::int16_t>(whole(1, whole(0, 3) == 0 ? 32767 : 120));
  p.minutes = static_cast<std::int16_t>(whole(1, model::mostminutes));
  p.runs = static_cast<std::int16_t>(whole(1, 4));
  return p;
}

}  // namespace figuresets
