#include "screens/charts.h"

#include <algorithm>
#include <iterator>

#include "gfx/graphics.h"
#include "gfx/panels.h"
#include "messages/messages.h"
#include "model/random.h"
#include "screens/results.h"

namespace screens {

std::int16_t hist[1000];

namespace {

constexpr int leftorigin = 10;
constexpr int paneltop = 360;
constexpr int chartwidth = 200;
constexpr int columncap = 100;
constexpr int chartspacing = 210;
constexpr int samplesperchart = 6000;
constexpr int panelfill = 2;
constexpr int dotcolour = 10;
// The counter of the whole value v is hist[histzero + v].
constexpr int histzero = 500;

// Left to right: each chart's variate, in the order they take from the shared sequence.
float variatesample(int chart) {
  switch (chart) {
    case 0:
      return model::uniform(0.0f, 200.0f);
    case 1:
      return model::meanof4(0.0f, 200.0f);
    default:
      return model::exponential(50.0f);
  }
}

void drawchart(int chart, float (*sample)(int chart)) {
  const int x0 = leftorigin + chart * chartspacing;
  std::fill(std::begin(hist), std::end(hist), 0);
  for (int i = 0; i < samplesperchart; ++i) {
    float v = sample(chart);
    // Only whole values 0 to 199 have a column; NaN fails both tests.
    if (!(v > -1.0f && v < chartwidth)) continue;
    int t = static_cast<int>(v);
    int n = hist[histzero + t];
    // The count is read before it grows: the first sample of a value lights the bottom row.
    if (n < columncap) gfx::putpixel(x0 + t, paneltop + columncap - n, dotcolour);
    ++hist[histzero + t];
  }
}

// The panels cover the hints under them: a press there finds a chart, not a key.
std::vector<KeyHint> hintsleftinview() {
  std::vector<KeyHint> left;
  for (const KeyHint& k : keyhints()) {
    bool covered = false;
    for (int c = 0; c < 3; ++c) {
      const int x = leftorigin + c * chartspacing - 1;
      covered |= k.x < x + chartwidth + 2 && x < k.x + k.w && k.y < paneltop + columncap + 2 &&
                 paneltop < k.y + k.h;
    }
    if (!covered) left.push_back(k);
  }
  return left;
}

}  // namespace

void showcharts() {
  showcharts(variatesample);
}

void showcharts(float (*sample)(int chart)) {
  for (int c = 0; c < 3; ++c)
    gfx::drawpanel(leftorigin + c * chartspacing - 1, paneltop, chartwidth + 2, columncap + 2,
                   panelfill, 0, 1);
  for (int c = 0; c < 3; ++c) drawchart(c, sample);
  // The charts have no words on the screen: their names are ours.
  sayresults(hintsleftinview(), messages::charts());
}

}  // namespace screens
