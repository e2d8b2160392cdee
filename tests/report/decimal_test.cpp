// The shortest decimal text of a float or double: the {fmt} route, which libraries without a
// floating-point std::to_chars take (the browser build's), gives to_chars' very text.
#include "report/decimal.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

template <class T, class Bits>
T frombits(Bits bits) {
  T value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

TEST(Decimal, TheFmtRouteGivesKnownTextAndReadsBack) {
  const std::pair<float, const char*> floats[] = {
      {4.01f, "4.01"},  {0.1f, "0.1"},     {90.0f, "90"},   {-0.0f, "-0"},       {120.5f, "120.5"},
      {1e-45f, "1e-45"}, {3.4028235e38f, "3.4028235e+38"}, {1e-4f, "1e-04"},     {1e-3f, "0.001"},
      {123456.0f, "123456"}, {1e6f, "1e+06"}, {1.5e7f, "1.5e+07"}, {12345678.0f, "12345678"},
      {static_cast<float>(362 / 3.0), "120.666664"}, {-2.5f, "-2.5"}};
  for (const auto& [value, text] : floats) EXPECT_EQ(report::shortestdecimalbyfmt(value), text);
  const std::pair<double, const char*> doubles[] = {
      {0.1, "0.1"}, {1.0 / 3, "0.3333333333333333"}, {5e-324, "5e-324"}, {1e21, "1e+21"},
      {12.706204736174707, "12.706204736174707"}, {100.0, "100"}, {0.0001234, "0.0001234"}};
  for (const auto& [value, text] : doubles) EXPECT_EQ(report::shortestdecimalbyfmt(value), text);

  std::mt19937_64 g(8);
  for (int i = 0; i < 20000; ++i) {
    const float f = frombits<float>(static_cast<std::uint32_t>(g()));
    const double d = frombits<double>(static_cast<std::uint64_t>(g()));
    if (!std::isfinite(f) || !std::isfinite(d)) continue;
    const std::string ft = report::shortestdecimalbyfmt(f), dt = report::shortestdecimalbyfmt(d);
    ASSERT_EQ(std::strtof(ft.c_str(), nullptr), f) << ft;
    ASSERT_EQ(std::strtod(dt.c_str(), nullptr), d) << dt;
  }
}

TEST(Decimal, TheFmtRouteIsToCharsText) {
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
  auto tochars = [](auto value) {
    char text[64];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
  };
  std::mt19937_64 g(9);
  for (int i = 0; i < 200000; ++i) {
    // Random bits, and the means an experiment gives, and small and large magnitudes.
    const float f = i % 3 == 0 ? frombits<float>(static_cast<std::uint32_t>(g()))
                               : static_cast<float>(static_cast<double>(g() % 100000) / 100.0);
    const double d = i % 2 == 0 ? frombits<double>(static_cast<std::uint64_t>(g()))
                                : std::ldexp(static_cast<double>(g() >> 11), static_cast<int>(g() % 200) - 150);
    if (std::isfinite(f)) {
      ASSERT_EQ(report::shortestdecimalbyfmt(f), tochars(f)) << f;
    }
    if (std::isfinite(d)) {
      ASSERT_EQ(report::shortestdecimalbyfmt(d), tochars(d)) << d;
    }
  }
  // Powers of two: the values that read back as one lie closer below it than above.
  for (int e = -149; e <= 127; ++e) ASSERT_EQ(report::shortestdecimalbyfmt(std::ldexp(1.0f, e)), tochars(std::ldexp(1.0f, e))) << e;
  for (int e = -1074; e <= 1023; ++e) ASSERT_EQ(report::shortestdecimalbyfmt(std::ldexp(1.0, e)), tochars(std::ldexp(1.0, e))) << e;
#else
  GTEST_SKIP() << "this C++ library has no floating-point std::to_chars to hold the text against";
#endif
}

TEST(Decimal, FixedDecimalsRoundAsPrintfDoes) {
  const std::pair<double, const char*> known[] = {
      {12.34, "12.3"}, {2.96, "3.0"}, {0.0, "0.0"}, {0.25, "0.2"}, {0.75, "0.8"}, {-1.25, "-1.2"}};
  for (const auto& [value, text] : known) EXPECT_EQ(report::fixeddecimal(value, 1), text) << value;
  EXPECT_EQ(report::fixeddecimal(5.15319847, 3), "5.153");
  // Every route gives printf's text: halves of the last digit, a run's averages and numbers of
  // every size, to as many decimals as the documents use.
  std::mt19937_64 g(11);
  for (int i = 0; i < 100000; ++i) {
    const double d = i % 3 == 0   ? frombits<double>(static_cast<std::uint64_t>(g()))
                     : i % 3 == 1 ? static_cast<double>(g() % 2000001) / 400.0
                                  : std::ldexp(static_cast<double>(g() >> 11), static_cast<int>(g() % 120) - 90);
    if (!std::isfinite(d) || std::fabs(d) > 1e250) continue;
    const int decimals = static_cast<int>(g() % 7);
    char text[400];
    std::snprintf(text, sizeof text, "%.*f", decimals, d);
    ASSERT_EQ(report::fixeddecimal(d, decimals), text) << d << " to " << decimals;
  }
}

}  // namespace
