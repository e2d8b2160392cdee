// The seven counts of an experiment, in the order of model::Averages, as every output names
// and rounds them: the batch program's documents, the page's table of experiments and the
// results screen's text in words.
#pragma once

#include <array>
#include <string>

#include "model/productionline.h"

namespace report {

// The batch program's labels: the CSV's header, the JSON's names, the table's rows.
inline constexpr std::array<const char*, 7> countnames = {
    "machine 1 queue", "machine 2 queue", "machine 3 queue", "machine 4 queue",
    "assembled",       "finished by 3",   "finished by 4"};

// What the results screen shows them as, in words (UTF-8): its text for screen readers and
// the heads of the page's table.
inline constexpr std::array<const char*, 7> spokennames = {
    "станок 1, в очереди", "станок 2, в очереди", "станок 3, в очереди", "станок 4, в очереди",
    "собрано изделий",     "обработано станком 3", "обработано станком 4"};

// "%.1f", as the results screen shows an average.
std::string screen(float value);

// The averages in that order.
std::array<float, 7> valuesof(const model::Averages& a);

}  // namespace report
