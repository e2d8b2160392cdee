// Which machine holds the line back, in words: the busiest, and whether its queue grows
// during the run, as in "machine 4: busy 99 % of the time, its queue grows by about 0.9 parts
// an hour". No I/O.
#pragma once

#include <string>

#include "messages/messages.h"
#include "report/measures.h"

namespace report {

struct Verdict {
  int machine;          // 1 to 4
  std::string percent;  // of the time busy, whole
  int queue;            // 1 grows, -1 shrinks, 0 neither
  std::string parts;    // by about so many parts an hour, as the words round it
};

// The machine with the greatest utilisation as the words round it (whole percents), of those
// the one whose number grows fastest, of those the first. Its queue grows (or shrinks) when
// the interval of its growth lies wholly above (below) zero.
Verdict verdictof(const MeasureFigures& m);

// The verdict in words: in the user's language for the table, in English for the JSON,
// which is the same in every language.
std::string verdicttext(const Verdict& v);
std::string verdicttext(const Verdict& v, messages::Language language);

}  // namespace report
