// What the catalogue's functions (catalogue.cpp) are made of: an entry's text in the current
// language, each {name} replaced by the value given for it.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "messages/catalogue.h"

namespace messages {

// values in the order of the entry's placeholders.
std::string fillin(const Entry& entry, Language language,
                   std::initializer_list<std::string_view> values);

template <class... Values>
std::string fill(const Entry& entry, Language language, Values... values) {
  return fillin(entry, language, {std::string_view(values)...});
}

}  // namespace messages
