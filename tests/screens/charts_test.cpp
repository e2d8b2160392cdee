#include "screens/charts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "gfx/graphics.h"
#include "model/random.h"
#include "platform/framebuffer.h"
#include "tests/support/frame.h"
#include "tests/support/graphicstest.h"

namespace {

using testsupport::Frame;
using testsupport::px;
using testsupport::takeshot;
using Counts = std::array<int, 200>;


// x of column 0 of each chart, left to right.
constexpr int origin[3] = {10, 220, 430};

bool ininterior(int x, int y) {
  for (int x0 : origin)
    if (x >= x0 && x <= x0 + 199 && y >= 361 && y <= 460) return true;
  return false;
}

bool inpanel(int x, int y) {
  for (int x0 : origin)
    if (x >= x0 - 1 && x <= x0 + 200 && y >= 360 && y <= 461) return true;
  return false;
}

// The green sunken panel of a chart with one black and white ring.
void expectpanel(const Frame& s, int chart) {
  SCOPED_TRACE("panel " + std::to_string(chart));
  const int left = origin[chart] - 1, right = origin[chart] + 200;
  int wrong = 0;
  for (int x = left; x < right; ++x) wrong += px(s, x, 360) != 0;
  for (int y = 360; y < 461; ++y) wrong += px(s, left, y) != 0;
  for (int y = 360; y <= 461; ++y) wrong += px(s, right, y) != 15;
  for (int x = left; x <= right; ++x) wrong += px(s, x, 461) != 15;
  EXPECT_EQ(wrong, 0) << "ring";
}

// Each column is a solid bar standing on row 460, as high as its count but at most 100.
void expectbars(const Frame& s, int chart, const Counts& counts) {
  SCOPED_TRACE("chart " + std::to_string(chart));
  for (int t = 0; t < 200; ++t) {
    const int height = std::min(counts[t], 100);
    int wrong = 0;
    for (int y = 361; y <= 460; ++y)
      wrong += px(s, origin[chart] + t, y) != (y > 460 - height ? 10 : 2);
    EXPECT_EQ(wrong, 0) << "column " << t << ", count " << counts[t];
  }
}

// What the charts should count, from the variates themselves, each chart from zero.
std::array<Counts, 3> expectedcounts(std::uint16_t seed, int* toolarge) {
  model::srand(seed);
  std::array<Counts, 3> counts{};
  *toolarge = 0;
  for (int c = 0; c < 3; ++c)
    for (int i = 0; i < 6000; ++i) {
      float v = c == 0   ? model::uniform(0, 200)
                : c == 1 ? model::meanof4(0, 200)
                         : model::exponential(50);
      if (v >= 200) {
        ++*toolarge;
        continue;
      }
      ++counts[c][static_cast<int>(v)];
    }
  return counts;
}

class Charts : public testsupport::MemoryGraphics {
 protected:
  void SetUp() override {
    MemoryGraphics::SetUp();
    gfx::setfillstyle(gfx::solidfill, 0);
    gfx::bar(0, 0, 639, 479);
  }
};

TEST_F(Charts, FromTheSharedSequenceEachColumnCountsItsWholeValue) {
  const std::uint16_t seed = 4321;
  int toolarge = 0;
  std::array<Counts, 3> counts = expectedcounts(seed, &toolarge);
  ASSERT_GT(toolarge, 0) << "the seed should give exponential samples of 200 or more";

  model::srand(seed);
  gfx::setcolor(5);
  screens::showcharts();
  EXPECT_EQ(gfx::getcolor(), 5);
  Frame s = takeshot();

  for (int c = 0; c < 3; ++c) {
    expectpanel(s, c);
    expectbars(s, c, counts[c]);
  }
  // Dots only inside the interiors; nothing outside the panels touched.
  int strays = 0, outside = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      if (px(s, x, y) == 10 && !ininterior(x, y)) ++strays;
      if (!inpanel(x, y) && px(s, x, y) != 0) ++outside;
    }
  EXPECT_EQ(strays, 0);
  EXPECT_EQ(outside, 0);

  // The exponential chart reaches the cap near 0 while its counters go on past it.
  EXPECT_GT(counts[2][0], 100);
  for (int t = 0; t < 200; ++t) EXPECT_EQ(screens::hist[500 + t], counts[2][t]) << t;
  for (int i : {0, 499, 700, 999}) EXPECT_EQ(screens::hist[i], 0) << i;
}

TEST_F(Charts, TakeExactly36000NumbersFromTheSequence) {
  for (std::uint16_t seed : {1, 999, 65535}) {
    SCOPED_TRACE(seed);
    model::srand(seed);
    for (int i = 0; i < 36000; ++i) model::rand();
    std::vector<int> expected;
    for (int i = 0; i < 5; ++i) expected.push_back(model::rand());

    model::srand(seed);
    screens::showcharts();
    std::vector<int> next;
    for (int i = 0; i < 5; ++i) next.push_back(model::rand());
    EXPECT_EQ(next, expected);
  }
}

// Scripted samples: per chart, a few chosen values and then 200.0, which draws nothing.
struct Script {
  std::vector<float> values[3];
  std::size_t next[3] = {};
  std::vector<int> order;     // the chart of each call
  std::vector<Frame> atfirst;  // the screen at each chart's first sample
} script;

float scripted(int chart) {
  script.order.push_back(chart);
  if (script.next[chart] == 0) script.atfirst.push_back(takeshot());
  std::size_t i = script.next[chart]++;
  return i < script.values[chart].size() ? script.values[chart][i] : 200.0f;
}

TEST_F(Charts, ChosenSamplesLandInTheirColumnsFromZeroCounts) {
  script = Script{};
  std::vector<float>& left = script.values[0];
  left = {200.0f, 199.9f, 0.999f, 0.0f, 123.5f};
  left.insert(left.end(), 150, 42.5f);
  script.values[1].assign(5, 42.0f);  // continues from nothing the left chart counted
  script.values[2] = {519.86f, 460.52f, 200.0f, 7.0f};

  screens::showcharts(scripted);
  Frame s = takeshot();

  Counts expect[3] = {};
  expect[0][199] = 1;
  expect[0][0] = 2;
  expect[0][123] = 1;
  expect[0][42] = 150;
  expect[1][42] = 5;
  expect[2][7] = 1;
  for (int c = 0; c < 3; ++c) {
    expectpanel(s, c);
    expectbars(s, c, expect[c]);
  }
  // The first sample of a value lights the bottom interior row; the 100th the top one.
  EXPECT_EQ(px(s, origin[0] + 199, 460), 10);
  EXPECT_EQ(px(s, origin[0] + 199, 459), 2);
  EXPECT_EQ(px(s, origin[0] + 42, 361), 10);
  EXPECT_EQ(px(s, origin[0] + 42, 360), 0);

  // Counters: only the last chart's one sample below 200.
  int nonzero = 0;
  for (int i = 0; i < 1000; ++i) nonzero += screens::hist[i] != 0;
  EXPECT_EQ(nonzero, 1);
  EXPECT_EQ(screens::hist[507], 1);

  // 6000 samples a chart, left, then middle, then right.
  ASSERT_EQ(script.order.size(), 18000u);
  for (std::size_t i = 0; i < script.order.size(); ++i)
    ASSERT_EQ(script.order[i], static_cast<int>(i / 6000)) << "call " << i;

  // Before the first dot all three panels stand, empty; the left chart is complete before
  // the middle one starts.
  ASSERT_EQ(script.atfirst.size(), 3u);
  const Frame& beforeany = script.atfirst[0];
  for (int c = 0; c < 3; ++c) {
    expectpanel(beforeany, c);
    expectbars(beforeany, c, Counts{});
  }
  expectbars(script.atfirst[1], 0, expect[0]);
  expectbars(script.atfirst[1], 1, Counts{});
}

// A source of samples other than the program's own may give anything: what lies outside the
// chart's 200 columns, infinities and NaN included, is passed over and counts nowhere.
TEST_F(Charts, SamplesOutsideTheColumnsCountNowhere) {
  struct Row {
    float value;
    int column;  // -1: passed over
  };
  const float inf = std::numeric_limits<float>::infinity();
  const std::vector<Row> rows = {
      {-0.5f, 0},     {0.0f, 0},        {199.99f, 199},   {-1.0f, -1},      {-37.0f, -1},
      {-500.0f, -1},  {-500.5f, -1},    {-501.0f, -1},    {-1e9f, -1},      {-inf, -1},
      {200.0f, -1},   {1e9f, -1},       {inf, -1},
      {std::numeric_limits<float>::quiet_NaN(), -1},
      {-std::numeric_limits<float>::quiet_NaN(), -1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("sample " + std::to_string(row.value));
    SetUp();
    script = Script{};
    script.values[0] = {row.value};
    screens::showcharts(scripted);
    const Frame s = takeshot();
    Counts expect{};
    if (row.column >= 0) expect[row.column] = 1;
    for (int c = 0; c < 3; ++c) expectpanel(s, c);
    expectbars(s, 0, expect);
    int outside = 0;
    for (int y = 0; y < platform::screenheight; ++y)
      for (int x = 0; x < platform::screenwidth; ++x) outside += !inpanel(x, y) && px(s, x, y) != 0;
    EXPECT_EQ(outside, 0) << "dots outside the panels";
    TearDown();
  }
}

}  // namespace
