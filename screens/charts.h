// Dot-histograms of the three random variates along the bottom of the results screen.
#pragma once

#include <cstdint>

namespace screens {

// Counters of the whole values -500 to 499 (the value v at element 500 + v).
extern std::int16_t hist[1000];

// The three charts from the shared random sequence: uniform and mean of four on [0, 200],
// exponential with mean 50, 6000 samples each.
void showcharts();

// The same charts from another source of samples: sample(chart) gives the next value for
// chart 0, 1 or 2 (left to right), in the order they are drawn.
void showcharts(float (*sample)(int chart));

}  // namespace screens
