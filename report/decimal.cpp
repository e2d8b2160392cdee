#include "report/decimal.h"

#include <fmt/format.h>

#include <algorithm>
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

// The shortest digits that read back as the magnitude (trailing zeros dropped) and the decimal
// exponent of the first, from {fmt}'s shortest text of it, which is fixed or scientific as
// {fmt} lays it out.
template <class T>
void shortestdigits(T magnitude, std::string& digits, int& exponent) {
  const std::string text = fmt::to_string(magnitude);
  const std::size_t e = text.find('e');
  std::string all;
  std::size_t point = std::string::npos;  // the number of digits before the point
  for (std::size_t i = 0; i < std::min(e, text.size()); ++i) {
    if (text[i] == '.') point = all.size();
    else all += text[i];
  }
  if (point == std::string::npos) point = all.size();
  const std::size_t first = all.find_first_not_of('0');
  const std::size_t last = all.find_last_not_of('0');
  digits.assign(all, first, last - first + 1);
  exponent = static_cast<int>(point) - static_cast<int>(first) - 1 +
             (e == std::string::npos ? 0 : std::atoi(text.c_str() + e + 1));
}

// to_chars' choice: the shortest digits that round-trip, laid out in fixed or scientific
// notation, whichever is shorter, fixed on a tie; an exponent has at least two digits, and a
// whole number in fixed notation has its exact digits.
template <class T>
std::string byfmt(T value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  if (value == 0) return std::signbit(value) ? "-0" : "0";
  const bool negative = value < 0;
  const T magnitude = negative ? -value : value;
  std::string digits;
  int exponent = 0;
  shortestdigits(magnitude, digits, exponent);

  std::string scientific = digits.substr(0, 1);
  if (digits.size() > 1) scientific.append(".").append(digits, 1, std::string::npos);
  scientific += exponent < 0 ? "e-" : "e+";
  if (std::abs(exponent) < 10) scientific += '0';
  scientific += std::to_string(std::abs(exponent));

  std::string fixed;
  const int count = static_cast<int>(digits.size());
  if (exponent < 0) {
    fixed = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  } else if (count <= exponent + 1) {
    // A whole number: to_chars writes its exact digits, not the shortest ones padded. Its
    // exponent + 1 digits are chosen only when no more than the scientific text's (22 at
    // most, so below 2^74); else they are not worked out.
    if (exponent + 1 <= static_cast<int>(scientific.size())) {
      auto whole = static_cast<unsigned __int128>(magnitude);
      for (; whole != 0; whole /= 10) fixed += static_cast<char>('0' + static_cast<int>(whole % 10));
      std::reverse(fixed.begin(), fixed.end());
    } else {
      fixed.assign(static_cast<std::size_t>(exponent + 1), '0');
    }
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
  return shortestdecimalbyfmt(value);
}
std::string shortest(double value) {
  return shortestdecimalbyfmt(value);
}
#endif

}  // namespace

std::string shortestdecimalbyfmt(float value) {
  return byfmt(value);
}
std::string shortestdecimalbyfmt(double value) {
  return byfmt(value);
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
