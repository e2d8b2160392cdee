/*
 * Picks one machine by its rounded utilisation, then decides from the interval of its growth
 * whether the queue moves at all. The figures become text in verdictof, and verdicttext only sets
 * that text into a sentence, so rounding and wording stay apart.
 */
#include "report/verdict.h"

#include <cmath>

#include "report/decimal.h"

namespace report {

namespace {

// About so many parts: a whole number from one up, else one significant digit.
std::string about(double parts) {
  if (parts >= 0.95) return fixeddecimal(std::round(parts), 0);
  // Only nonzero values may come here, as zero has no finite logarithm. For 0.04 the logarithm is
  // about -1.4, its floor -2, so two digits: 0.04.
  const int digits = static_cast<int>(-std::floor(std::log10(parts)));
  const std::string once = fixeddecimal(parts, digits);
  // 0.096 shows as 0.10 at two digits: one digit fewer then.
  return once.size() > 2 && once.back() == '0' ? fixeddecimal(parts, digits - 1) : once;
}

}  // namespace

Verdict verdictof(const MeasureFigures& m) {
  // Rounded before comparing: 98.6 and 99.4 both count as 99, and growth then breaks the tie.
  auto percent = [&](int i) { return std::round(100.0 * m.figures[model::utilisation1 + i].mean); };
  auto growth = [&](int i) { return m.figures[model::growth1 + i]; };
  int busiest = 0;
  for (int i = 1; i < 4; ++i)
    if (percent(i) > percent(busiest) ||
        (percent(i) == percent(busiest) && growth(i).mean > growth(busiest).mean))
      busiest = i;
  const Figure g = growth(busiest);
  // Without an interval (a single run) the mean alone decides.
  const double spread = std::isnan(g.halfwidth) ? 0.0 : g.halfwidth;
  Verdict v{busiest + 1, fixeddecimal(percent(busiest), 0), 0, {}};
  // A growth of 0.9 with a half-width of 0.4 counts, 0.3 with 0.4 does not, and parts then stays
  // empty. A mean that passes is never zero, which about relies on.
  if (g.mean - spread > 0 || g.mean + spread < 0) {
    v.queue = g.mean > 0 ? 1 : -1;
    v.parts = about(std::fabs(g.mean));
  }
  return v;
}

std::string verdicttext(const Verdict& v, messages::Language language) {
  using namespace messages;
  // Tested on the rounded text, so a change from 0.95 to just under 1.5 takes the singular.
  const bool one = v.parts == "1";
  const std::string queue = v.queue == 0  ? verdictsteady(language)
                            : v.queue > 0 ? (one ? verdictgrowsone(language, v.parts)
                                                 : verdictgrows(language, v.parts))
                                          : (one ? verdictshrinksone(language, v.parts)
                                                 : verdictshrinks(language, v.parts));
  return verdictbusy(language, std::to_string(v.machine), v.percent, queue);
}

std::string verdicttext(const Verdict& v) {
  return verdicttext(v, messages::language());
}

}  // namespace report
