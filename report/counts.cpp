/*
 * Puts the seven counts into one order, that of model::Averages, as words, as rounded text and as
 * plain values, so arrays from here can be walked side by side by index.
 */
#include "report/counts.h"

#include "messages/messages.h"
#include "report/decimal.h"

namespace report {

std::array<std::string, 7> countwords() {
  return {messages::machine1queue(), messages::machine2queue(), messages::machine3queue(),
          messages::machine4queue(), messages::assembled(),     messages::finishedby3(),
          messages::finishedby4()};
}

std::string screen(float value) {
  return fixeddecimal(static_cast<double>(value), 1);
}

std::array<float, 7> valuesof(const model::Averages& a) {
  return {a.avgload1, a.avgload2, a.avgload3, a.avgload4, a.avgassembled, a.avgdone3, a.avgdone4};
}

}  // namespace report
