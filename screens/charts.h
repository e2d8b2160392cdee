// Dot-histograms of the three random variates along the bottom of the results screen.
#pragma once

#include <cstdint>

namespace screens {

// Counters of the whole values -500 to 499 (the value v at element 500 + v).
extern std::int16_t hist[1000];

void showcharts();

}  // namespace screens
