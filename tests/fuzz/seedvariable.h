// LINESIM_SEED as the fuzzers give it, and what the program must make of it, by the rules
// the README states: one or more ASCII digits of value 0 to 65535, leading zeros allowed, and
// nothing else.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "control/program.h"

namespace fuzzsupport {

// Sets LINESIM_SEED to text; the seed it is, or none when the program is to refuse it.
inline std::optional<std::uint16_t> setseed(const std::string& text) {
  setenv(control::seedvariable, text.c_str(), 1);
  if (text.empty()) return std::nullopt;
  unsigned long value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned long>(c - '0');
    if (value > 65535) return std::nullopt;
  }
  return static_cast<std::uint16_t>(value);
}

// The line a refused seed gives: the variable, then the value in quotes, then the range, on
// one line. The value is well-formed UTF-8 with no control character, line or paragraph
// separator, quote or backslash of its own: each of those is written \xNN.
inline bool seedrefusal(const std::string& err) {
  const std::string head = "linesim: LINESIM_SEED=\"";
  const std::string tail = "\" is not a seed: give a whole number from 0 to 65535\n";
  if (err.size() < head.size() + tail.size() || err.rfind(head, 0) != 0 ||
      err.compare(err.size() - tail.size(), tail.size(), tail) != 0)
    return false;
  const std::string value = err.substr(head.size(), err.size() - head.size() - tail.size());
  auto hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); };
  for (std::size_t i = 0; i < value.size();) {
    const auto lead = static_cast<unsigned char>(value[i]);
    if (lead == '\\') {
      if (value.compare(i, 2, "\\x") != 0 || i + 3 >= value.size() || !hex(value[i + 2]) ||
          !hex(value[i + 3]))
        return false;
      i += 4;
      continue;
    }
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    if ((lead >= 0x80 && lead < 0xC2) || lead > 0xF4 || i + length > value.size()) return false;
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(value[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      c = c << 6 | (next & 0x3F);
    }
    const bool overlong = (length == 3 && c < 0x800) || (length == 4 && c < 0x10000);
    if (overlong || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) || c < 0x20 || c == 0x7F ||
        (c >= 0x80 && c <= 0x9F) || c == 0x2028 || c == 0x2029 || c == '"')
      return false;
    i += length;
  }
  return true;
}

}  // namespace fuzzsupport
