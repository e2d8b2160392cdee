// The same float bits on every machine: each variate for each number of the sequence, and the
// experiments and charts of a table of seeds. The recorded values are checked against the
// model everywhere and, where long double is the x87's, recomputed from the x87 reference, so
// that they cannot go stale.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "model/extended.h"
#include "model/productionline.h"
#include "model/random.h"
#include "tests/model/x87reference.h"

namespace {

using x87reference::bitsof;
using x87reference::Digest;

// Every (a, b) the program draws uniforms on: the model's three through meanof4, the charts'
// uniform and mean of four on [0, 200], and the exponential's [0, 1].
struct Bounds {
  float a, b;
} const allbounds[] = {{-5.0f, 5.0f}, {-2.0f, 2.0f}, {-8.0f, 8.0f}, {0.0f, 200.0f}, {0.0f, 1.0f}};
constexpr float chartmean = 50.0f;

// Every variate bit of every number 0 to 32767: the uniforms on each of allbounds in turn,
// then the exponential of mean 50.
constexpr std::uint64_t recordedvariates = 0x17BDD8806E9D1A15;

template <class Uniform, class Exponential>
std::uint64_t variatedigest(Uniform uniformof, Exponential exponentialof) {
  Digest d;
  for (const Bounds& bounds : allbounds)
    for (int r = 0; r <= 32767; ++r) d.add(uniformof(r, bounds.a, bounds.b));
  for (int r = 0; r <= 32767; ++r) d.add(exponentialof(r, chartmean));
  return d.value();
}

std::string hex(std::uint64_t v) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%016llX", static_cast<unsigned long long>(v));
  return text;
}

TEST(SameBits, EveryVariateGivesTheRecordedDigest) {
  EXPECT_EQ(hex(variatedigest(model::uniformof, model::exponentialof)), hex(recordedvariates));
}

TEST(SameBits, EveryVariateMatchesTheX87AndSoDoesTheDigest) {
  if (!x87reference::available()) GTEST_SKIP() << "long double here is not the x87's";
  int mismatches = 0;
  for (const Bounds& bounds : allbounds) {
    for (int r = 0; r <= 32767; ++r) {
      const float got = model::uniformof(r, bounds.a, bounds.b);
      const float want = x87reference::uniformof(r, bounds.a, bounds.b);
      if (bitsof(got) != bitsof(want) && ++mismatches <= 10)
        ADD_FAILURE() << "uniform(" << bounds.a << ", " << bounds.b << ") for r = " << r << ": "
                      << got << " vs x87 " << want;
    }
  }
  for (int r = 0; r <= 32767; ++r) {
    const float got = model::exponentialof(r, chartmean);
    const float want = x87reference::exponentialof(r, chartmean);
    if (bitsof(got) != bitsof(want) && ++mismatches <= 10)
      ADD_FAILURE() << "exponential(50) for r = " << r << ": " << got << " vs x87 " << want;
  }
  EXPECT_EQ(mismatches, 0);
  EXPECT_EQ(hex(variatedigest(x87reference::uniformof, x87reference::exponentialof)),
            hex(recordedvariates));
}

TEST(SameBits, ExponentialDoesNotDependOnTheLastBitOfTheLogarithm) {
  // C libraries differ in the last bit of log for a few arguments (glibc and the one
  // WebAssembly builds use do, for two of the 32768 uniforms). The variate is the same
  // whichever neighbour of the logarithm comes: any log good to one unit gives these bits.
  int dependent = 0;
  for (int r = 0; r <= 32767; ++r) {
    float u = model::uniformof(r, 0.0f, 1.0f);
    if (u == 0.0f) u = 0.0001f;
    const double l = std::log(static_cast<double>(u));
    if (l == 0.0) continue;  // log(1) is exactly +0 in every C library
    const double neighbours[] = {std::nextafter(l, -1.0), l, std::nextafter(l, 1.0)};
    const std::uint32_t want = bitsof(model::exponentialof(r, chartmean));
    for (double n : neighbours) {
      const float got = (-(model::Extended(n) * model::Extended(chartmean))).tofloat();
      if (bitsof(got) != want && ++dependent <= 10)
        ADD_FAILURE() << "r = " << r << ": log " << n << " gives " << got;
    }
  }
  EXPECT_EQ(dependent, 0);
}

// The seven averages of the first experiment after a seed, the three charts drawn next, and
// the experiment after them.
struct Record {
  std::uint32_t first[7];
  std::uint64_t samples;     // the float bits of the 18 000 chart samples, in drawing order
  std::uint64_t histograms;  // the charts' counters by whole value, below 200, as drawn
  std::uint32_t second[7];
};

struct SeedRecord {
  std::uint16_t seed;
  Record record;
};

const SeedRecord recordedseeds[] = {
    {0,
     {{0x4039999A, 0x40A9EB85, 0x3F3D70A4, 0x42B7B852, 0x424547AE, 0x42BD6B85, 0x42C6999A},
      0xB8B3BEF04A4CCADC,
      0x5B4C5EF747E32584,
      {0x403A3D71, 0x40A8F5C3, 0x3F400000, 0x42B5BD71, 0x424528F6, 0x42BC6148, 0x42C67AE1}}},
    {1,
     {{0x4050A3D7, 0x40BDC28F, 0x3F30A3D7, 0x42B76148, 0x4244D70A, 0x42BD28F6, 0x42C6570A},
      0xF48F45BD11FA5E6A,
      0x5E203B47D9ADD10C,
      {0x402C28F6, 0x409BD70A, 0x3F35C28F, 0x42B7C28F, 0x4244EB85, 0x42BD6148, 0x42C66B85}}},
    {2,
     {{0x400F5C29, 0x407D70A4, 0x3F2E147B, 0x42B7E148, 0x42450A3D, 0x42BD75C3, 0x42C66B85},
      0x127B317ECF5841BA,
      0xC78F17FE45B8F465,
      {0x40447AE1, 0x40B147AE, 0x3F3D70A4, 0x42B54CCD, 0x42450A3D, 0x42BC28F6, 0x42C670A4}}},
    {777,
     {{0x40147AE1, 0x4082E148, 0x3F428F5C, 0x42B56B85, 0x42450000, 0x42BC28F6, 0x42C66B85},
      0xB331D69DA7617DF4,
      0x11A985B6DB30B462,
      {0x40400000, 0x40B0A3D7, 0x3F47AE14, 0x42B870A4, 0x42450000, 0x42BDAE14, 0x42C675C3}}},
    {4242,
     {{0x4050A3D7, 0x40BFAE14, 0x3F428F5C, 0x42B7FAE1, 0x42451EB8, 0x42BD75C3, 0x42C68000},
      0xB44160262B4FA4E6,
      0x9F1270202A0F90DD,
      {0x403F5C29, 0x40AB3333, 0x3F3851EC, 0x42B4AE14, 0x4244EB85, 0x42BBC7AE, 0x42C6570A}}},
    {12345,
     {{0x408051EC, 0x40F0A3D7, 0x3F570A3D, 0x42B775C3, 0x4244F5C3, 0x42BD23D7, 0x42C675C3},
      0x15206724FE0B673B,
      0x6CAEAF7D4F43D9CB,
      {0x4047AE14, 0x40B6B852, 0x3F3D70A4, 0x42B7851F, 0x42450000, 0x42BD47AE, 0x42C68000}}},
    {31337,
     {{0x401EB852, 0x408D70A4, 0x3F30A3D7, 0x42B6E148, 0x42450000, 0x42BD0000, 0x42C675C3},
      0x8B4AA8B4AE0D8411,
      0xB736A4B7B4AEE439,
      {0x403147AE, 0x40A428F6, 0x3F4A3D71, 0x42B970A4, 0x42451EB8, 0x42BE3333, 0x42C6851F}}},
    {65535,
     {{0x40400000, 0x40B147AE, 0x3F3851EC, 0x42B95C29, 0x4244CCCD, 0x42BE23D7, 0x42C65C29},
      0x4F80F9BB0B2C9034,
      0xA6BD91744FA348E5,
      {0x406C28F6, 0x40D8F5C3, 0x3F428F5C, 0x42B5CCCD, 0x42451EB8, 0x42BC6B85, 0x42C6851F}}},
};

using Draw = float (*)(float a, float b);
using Mean = float (*)(float mean);

// One experiment with the given mean of four: the model's own through its jumping runs, any
// other a minute at a time.
void experiment(Draw meanof4, std::uint32_t out[7]) {
  if (meanof4 == model::meanof4) {
    model::runexperiment();
  } else {
    model::runexperimentminutebyminute(model::defaults, meanof4);
  }
  const model::Averages& a = model::averages;
  const float values[] = {a.avgload1,     a.avgload2, a.avgload3, a.avgload4,
                          a.avgassembled, a.avgdone3, a.avgdone4};
  for (int i = 0; i < 7; ++i) out[i] = bitsof(values[i]);
}

Record recordfor(std::uint16_t seed, Draw uniform, Draw meanof4, Mean exponential) {
  Record rec{};
  model::srand(seed);
  experiment(meanof4, rec.first);
  Digest samples, histograms;
  for (int chart = 0; chart < 3; ++chart) {
    int counts[200] = {};
    for (int i = 0; i < 6000; ++i) {
      const float v = chart == 0   ? uniform(0.0f, 200.0f)
                      : chart == 1 ? meanof4(0.0f, 200.0f)
                                   : exponential(chartmean);
      samples.add(v);
      if (v < 200.0f) ++counts[static_cast<int>(v)];
    }
    for (int c : counts) histograms.add(static_cast<std::uint32_t>(c));
  }
  rec.samples = samples.value();
  rec.histograms = histograms.value();
  experiment(meanof4, rec.second);
  return rec;
}

std::string describe(const Record& r) {
  std::string s = "{{";
  char text[24];
  for (int i = 0; i < 7; ++i) {
    std::snprintf(text, sizeof text, "%s0x%08X", i ? ", " : "", r.first[i]);
    s += text;
  }
  s += "}, " + hex(r.samples) + ", " + hex(r.histograms) + ", {";
  for (int i = 0; i < 7; ++i) {
    std::snprintf(text, sizeof text, "%s0x%08X", i ? ", " : "", r.second[i]);
    s += text;
  }
  return s + "}}";
}

TEST(SameBits, SeedsGiveTheRecordedAveragesAndCharts) {
  for (const SeedRecord& sr : recordedseeds) {
    const Record got = recordfor(sr.seed, model::uniform, model::meanof4, model::exponential);
    EXPECT_EQ(describe(got), describe(sr.record)) << "seed " << sr.seed;
  }
}

TEST(SameBits, X87ReferenceGivesTheRecordedAveragesAndCharts) {
  if (!x87reference::available()) GTEST_SKIP() << "long double here is not the x87's";
  for (const SeedRecord& sr : recordedseeds) {
    const Record want =
        recordfor(sr.seed, x87reference::uniform, x87reference::meanof4, x87reference::exponential);
    EXPECT_EQ(describe(want), describe(sr.record)) << "seed " << sr.seed;
  }
}

}  // namespace
