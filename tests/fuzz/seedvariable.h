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

// The line a refused seed gives: one line of printable ASCII naming the variable, then the
// value in quotes, then the range.
inline bool seedrefusal(const std::string& err) {
  const std::string head = "linesim: LINESIM_SEED=\"";
  const std::string tail = "\" is not a seed: give a whole number from 0 to 65535\n";
  if (err.size() < head.size() + tail.size() || err.rfind(head, 0) != 0 ||
      err.compare(err.size() - tail.size(), tail.size(), tail) != 0)
    return false;
  for (std::size_t i = 0; i + 1 < err.size(); ++i)
    if (err[i] < 0x20 || err[i] > 0x7E) return false;
  return true;
}

}  // namespace fuzzsupport
