// The seven counts of an experiment, in the order of model::Averages, as every output names
// and rounds them: the batch program's documents, the page's table of experiments and the
// results screen's text in words.
#pragma once

#include <array>
#include <string>

#include "model/productionline.h"

namespace report {

// The batch program's names of them in the CSV's header and the JSON: what other programs
// read, the same in every language.
inline constexpr std::array<const char*, 7> countnames = {
    "machine 1 queue", "machine 2 queue", "machine 3 queue", "machine 4 queue",
    "assembled",       "finished by 3",   "finished by 4"};

// What they are in words, in the user's language (the catalogue's, messages/): the results
// screen's text for screen readers, the heads of the page's table and the rows of the batch
// program's table.
std::array<std::string, 7> countwords();

// "%.1f", as the results screen shows an average.
std::string screen(float value);

// The averages in that order.
std::array<float, 7> valuesof(const model::Averages& a);

}  // namespace report
