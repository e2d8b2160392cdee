// Which machine holds the line back, in words: the busiest, and whether its queue grows
// during the run, as in "machine 4: busy 99 % of the time, its queue grows by about 0.9 parts
// an hour". No I/O.
#pragma once

#include <string>

#include "report/measures.h"

namespace report {

struct Verdict {
  int machine;        // 1 to 4
  std::string busy;   // its utilisation in whole percents, "99"
  int trend;          // its queue grows (1), shrinks (-1) or neither (0)
  std::string parts;  // by about so many parts an hour, "0.9" (with a trend)
  std::string text;   // all of it in words
};

// The machine with the greatest utilisation as the words round it (whole percents), of those
// the one whose number grows fastest, of those the first. Its queue grows (or shrinks) when
// the interval of its growth lies wholly above (below) zero.
Verdict verdictof(const MeasureFigures& m);

}  // namespace report
