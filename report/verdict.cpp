#include "report/verdict.h"

#include <cmath>

#include "report/decimal.h"

namespace report {

namespace {

// About so many parts: a whole number from one up, else one significant digit.
std::string about(double parts) {
  if (parts >= 0.95) return fixeddecimal(std::round(parts), 0);
  const int digits = static_cast<int>(-std::floor(std::log10(parts)));
  const std::string once = fixeddecimal(parts, digits);
  // 0.096 shows as 0.10 at two digits: one digit fewer then.
  return once.size() > 2 && once.back() == '0' ? fixeddecimal(parts, digits - 1) : once;
}

}  // namespace

Verdict verdictof(const MeasureFigures& m) {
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
  Verdict v{busiest + 1, fixeddecimal(percent(busiest), 0), 0, {}, {}};
  std::string queue = "its queue does not grow";
  if (g.mean - spread > 0 || g.mean + spread < 0) {
    v.trend = g.mean > 0 ? 1 : -1;
    v.parts = about(std::fabs(g.mean));
    queue = std::string(v.trend > 0 ? "its queue grows by about " : "its queue shrinks by about ") +
            v.parts + (v.parts == "1" ? " part an hour" : " parts an hour");
  }
  v.text = "machine " + std::to_string(v.machine) + ": busy " + v.busy + " % of the time, " + queue;
  return v;
}

}  // namespace report
