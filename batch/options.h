// The batch program's command line: what to run and how to print it, or why not.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/productionline.h"
#include "report/format.h"

namespace batch {

// Seeds first to last, inclusive.
struct SeedRange {
  std::uint16_t first, last;
};

struct Options {
  std::vector<SeedRange> seeds;  // empty: one seed, the clock's
  bool sweep = false;            // --seeds: a summary after the rows
  std::string seedtext;          // the seeds as given, for the document's head
  long long experiments = 1;     // per seed
  unsigned jobs = 0;             // 0: one per processor the program may run on
  report::Settings report;
};

// What the command line asks for: options to run, or a text to print and a status to end with.
struct Parsed {
  std::optional<Options> options;
  std::string out;    // --help, --version
  std::string error;  // one line, for standard error
  int status = 0;
};

inline constexpr int usageerror = 2;
inline constexpr long long mostexperiments = 1000000000;
inline constexpr unsigned mostjobs = 1024;
// Runs times rows of a trace: each holds four counts of two bytes, twice with --versus, in
// every job.
inline constexpr long long mosttraced = 1 << 22;

Parsed parsecommandline(int argc, const char* const* argv, const std::string& version);

// The number of seeds in the options' ranges.
long long seedcount(const Options& o);

}  // namespace batch

namespace batch {

// A number as the options are written, read as the nearest float or double: digits with a
// point or without (at least one digit; without `exponent` a digit first), and with
// `exponent` an "e" or "E", a sign or none, and digits; nothing else, no sign before it. The same strings and values as std::from_chars
// in its fixed and general formats, which not every C++ library has for floating point.
bool readnumber(std::string_view text, bool exponent, float& out);
bool readnumber(std::string_view text, bool exponent, double& out);

}  // namespace batch
