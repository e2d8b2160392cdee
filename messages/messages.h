// Our own texts (not the screens'), in the user's language: one catalogue of messages,
// assets/messages/<language>.txt, made at configure time into a function for each message
// (catalogue.h: messages::seedrefused(program, variable, value) and the rest), into the
// page's texts and into the installer's.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "messages/catalogue.h"

namespace messages {

// The language every message is given in: the catalogue's first (English) until it is set.
// Each program sets it once as it starts, from what its platform says the user reads.
Language language();
void setlanguage(Language language);

// The catalogue's language of a tag as systems write one ("ru", "ru-RU", "ru_RU.UTF-8",
// "RU"), by its first part; nothing for a language the catalogue has not, or no tag.
std::optional<Language> languageoftag(std::string_view tag);

// A message's text in a language with its placeholders filled by name; for the messages'
// own tests, which go through every entry.
std::string textof(const Entry& entry, Language language,
                   const std::vector<std::pair<std::string_view, std::string_view>>& values);

}  // namespace messages
