#include "model/productionline.h"

#include <algorithm>

#include "model/random.h"

namespace model {

ModelState modelstate;
Averages averages;

namespace {

constexpr int worktime1 = 60;
constexpr int worktime2 = 30;
constexpr float arrivalbase = 20.0f;
constexpr float secondstagebase = 60.0f;

// The variate plus its base, formed in double and truncated toward zero.
std::int16_t truncated(float variate, float base) {
  return static_cast<std::int16_t>(static_cast<double>(variate) + static_cast<double>(base));
}

}  // namespace

void modelminute(float (*draw)(float a, float b)) {
  ModelState& s = modelstate;
  s.tnow += 1;
  s.sincearrival += 1;

  // Work: the loads as they stood at the end of the previous minute.
  if (s.load1 != 0) s.worked1 += 1;
  if (s.load2 != 0) s.worked2 += 1;
  if (s.load3 != 0) s.worked3 += 1;
  if (s.load4 != 0) s.worked4 += 1;

  if (s.interarrival == 0) s.interarrival = truncated(draw(-5.0f, 5.0f), arrivalbase);

  if (s.sincearrival > s.interarrival) {
    s.sincearrival = 0;
    s.router += 1;
    if (s.router == 1) s.load1 += 1;
    if (s.router == 2) s.load2 += 1;
    if (s.router == 3) {
      s.router = 0;
      s.load2 += 1;
    }
  }

  // Machines 1 and 2 work only while they hold parts, so no load test is needed here.
  if (s.worked1 >= worktime1) {
    s.worked1 = 0;
    s.load1 -= 1;
    s.load3 += 1;
    s.service3 = truncated(draw(-2.0f, 2.0f), secondstagebase);
  }
  if (s.worked2 >= worktime2) {
    s.worked2 = 0;
    s.load2 -= 1;
    s.load4 += 1;
    s.service4 = truncated(draw(-8.0f, 8.0f), secondstagebase);
  }

  // The part in work is held against the latest work time drawn.
  if (s.load3 > 0 && s.worked3 >= s.service3) {
    s.worked3 = 0;
    s.load3 -= 1;
    s.done3 += 1;
  }
  if (s.load4 > 0 && s.worked4 >= s.service4) {
    s.worked4 = 0;
    s.load4 -= 1;
    s.done4 += 1;
  }

  s.assembled = std::min<std::int16_t>(s.done3, s.done4 / 2);
}

void modelrun() {
  modelstate = ModelState{};
  while (modelstate.tnow < simtime) modelminute(meanof4);
}

void runexperiment() {
  Averages& a = averages;
  a = Averages{};
  for (int run = 0; run < nruns; ++run) {
    modelrun();
    const ModelState& s = modelstate;
    a.avgload1 = a.avgload1 + static_cast<float>(s.load1);
    a.avgload2 = a.avgload2 + static_cast<float>(s.load2);
    a.avgload3 = a.avgload3 + static_cast<float>(s.load3);
    a.avgload4 = a.avgload4 + static_cast<float>(s.load4);
    a.avgassembled = a.avgassembled + static_cast<float>(s.assembled);
    a.avgdone3 = a.avgdone3 + static_cast<float>(s.done3);
    a.avgdone4 = a.avgdone4 + static_cast<float>(s.done4);
  }
  a.avgload1 = static_cast<float>(static_cast<double>(a.avgload1) / nruns);
  a.avgload2 = static_cast<float>(static_cast<double>(a.avgload2) / nruns);
  a.avgload3 = static_cast<float>(static_cast<double>(a.avgload3) / nruns);
  a.avgload4 = static_cast<float>(static_cast<double>(a.avgload4) / nruns);
  a.avgassembled = static_cast<float>(static_cast<double>(a.avgassembled) / nruns);
  a.avgdone3 = static_cast<float>(static_cast<double>(a.avgdone3) / nruns);
  a.avgdone4 = static_cast<float>(static_cast<double>(a.avgdone4) / nruns);
}

}  // namespace model
