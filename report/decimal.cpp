#include "report/decimal.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace report {

namespace {

// printf's text with the locale's decimal point, if it is not '.', put back to '.'.
std::string withpoint(const char* text) {
  std::string s = text;
  const char* point = std::localeconv()->decimal_point;
  if (point != nullptr && std::strcmp(point, ".") != 0) {
    const std::size_t at = s.find(point);
    // Built anew rather than replaced in place: MinGW's g++ 12 warns wrongly of an overlapping
    // copy in std::string::replace here.
    if (at != std::string::npos) {
      std::string out(s, 0, at);
      out += '.';
      out.append(s, at + std::strlen(point), std::string::npos);
      return out;
    }
  }
  return s;
}

template <class T>
T readback(const char* text);
template <>
float readback<float>(const char* text) {
  return std::strtof(text, nullptr);
}
template <>
double readback<double>(const char* text) {
  return std::strtod(text, nullptr);
}

// to_chars' choice: the shortest digits that round-trip, laid out in fixed or scientific
// notation, whichever is shorter, fixed on a tie; an exponent has at least two digits, and a
// whole number in fixed notation has its exact digits.
template <class T>
std::string byprintf(T value, int mostdigits) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  if (value == 0) return std::signbit(value) ? "-0" : "0";
  const bool negative = value < 0;
  const T magnitude = negative ? -value : value;
  // The digits of the magnitude rounded to n of them, and its decimal exponent; true when
  // they read back as the magnitude.
  std::string digits;
  int exponent = 0;
  auto roundtrips = [&](int n) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*e", n - 1, static_cast<double>(magnitude));
    // d[.ddd]e±x, the point as the locale writes it.
    digits.clear();
    const char* c = text;
    for (; *c != 'e'; ++c)
      if (*c >= '0' && *c <= '9') digits += *c;
    exponent = std::atoi(c + 1);
    // Digits and exponent alone read back the same in any locale: no point needed.
    const std::string plain = digits + "e" + std::to_string(exponent - (n - 1));
    return readback<T>(plain.c_str()) == magnitude;
  };
  // Each printf costs much where long double is done in software (WebAssembly). Values that
  // read back as this one lie within the same distance on either side of it, and n + 1 digits
  // are never farther from it than n, so once n digits do, so do more: the fewest are found by
  // halving. At a power of two the values below lie half as far, and that no longer holds.
  // There the n digits one up from the nearest may read back when the nearest, below, do not.
  auto upreadsback = [&](int n) {
    std::string up = digits;
    std::size_t at = up.size();
    while (at > 0 && up[at - 1] == '9') up[--at] = '0';
    int upexponent = exponent;
    if (at == 0) {
      up[0] = '1';  // 99 up is 10 with the exponent one up
      upexponent += 1;
    } else {
      up[at - 1] += 1;
    }
    if (readback<T>((up + "e" + std::to_string(upexponent - (n - 1))).c_str()) != magnitude) return false;
    digits = up;
    exponent = upexponent;
    return true;
  };
  int exp2 = 0;
  if (std::frexp(magnitude, &exp2) == T(0.5)) {
    int n = 1;
    while (!roundtrips(n) && !upreadsback(n) && n < mostdigits) ++n;
  } else {
    int low = 0, high = mostdigits;  // low digits do not read back, high do
    while (high - low > 1) {
      const int mid = (low + high) / 2;
      if (roundtrips(mid))
        high = mid;
      else
        low = mid;
    }
    roundtrips(high);
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  std::string scientific = digits.substr(0, 1);
  if (digits.size() > 1) scientific.append(".").append(digits, 1, std::string::npos);
  char tail[16];
  std::snprintf(tail, sizeof tail, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
  scientific += tail;

  std::string fixed;
  const int count = static_cast<int>(digits.size());
  if (exponent < 0) {
    fixed = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  } else if (count <= exponent + 1) {
    // A whole number: to_chars writes its exact digits, not the shortest ones padded.
    char whole[400];
    std::snprintf(whole, sizeof whole, "%.0f", static_cast<double>(magnitude));
    fixed = whole;
  } else {
    fixed = digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
            digits.substr(static_cast<std::size_t>(exponent + 1));
  }
  const std::string& chosen = fixed.size() <= scientific.size() ? fixed : scientific;
  return negative ? "-" + chosen : chosen;
}

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
template <class T>
std::string shortest(T value) {
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}
#else
std::string shortest(float value) {
  return shortestdecimalbyprintf(value);
}
std::string shortest(double value) {
  return shortestdecimalbyprintf(value);
}
#endif

}  // namespace

std::string shortestdecimalbyprintf(float value) {
  return byprintf(value, 9);
}
std::string shortestdecimalbyprintf(double value) {
  return byprintf(value, 17);
}

std::string shortestdecimal(float value) {
  return shortest(value);
}
std::string shortestdecimal(double value) {
  return shortest(value);
}

std::string fixeddecimal(double value, int decimals) {
  char text[400];
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
  // The text printf's %.*f gives in the C locale, as the standard asks of to_chars, in a
  // tenth of the time: a trace's table is a thousand of them an experiment.
  const auto result =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
  if (result.ec == std::errc()) return std::string(text, result.ptr);
#endif
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return withpoint(text);
}

std::string significantdecimal(double value, int digits) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*g", digits, value);
  return withpoint(text);
}

}  // namespace report
