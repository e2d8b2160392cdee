/*
 * Fills message texts and holds the current language. Both fillin and textof pick the entry's text
 * by language and pass it to substitute, differing only in how a placeholder's name finds its
 * value: by position or by name. Neither reads the current language; the caller passes one in.
 */
#include "messages/messages.h"

#include <algorithm>
#include <iterator>

#include "messages/fill.h"

namespace messages {

namespace {

Language current{};

// The text with {name} replaced by value(name) and "{{", "}}" by one brace each; the
// catalogue's reader let no other brace through.
template <class Value>
std::string substitute(std::string_view text, Value value) {
  std::string out;
  out.reserve(text.size() + 32);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Tested before the single brace, so "{{a}}" gives "{a}" and is not taken for a placeholder.
    if ((c == '{' || c == '}') && i + 1 < text.size() && text[i + 1] == c) {
      out += c;
      ++i;
    } else if (c == '{') {
      const std::size_t end = text.find('}', i);
      out += value(text.substr(i + 1, end - i - 1));
      // Resumes after the closing brace; the inserted value is not scanned, so its own braces stay
      // as they are.
      i = end;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

Language language() {
  return current;
}

void setlanguage(Language language) {
  current = language;
}

std::optional<Language> languageoftag(std::string_view tag) {
  // With no separator, npos is cut to the tag's length.
  const std::size_t end = std::min(tag.find_first_of("-_.@"), tag.size());
  std::string primary(tag.substr(0, end));
  for (char& c : primary)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  // The index becomes the Language, so languagetags must keep the enum's order.
  for (std::size_t i = 0; i < languagetags.size(); ++i)
    if (primary == languagetags[i]) return static_cast<Language>(i);
  return std::nullopt;
}

std::string fillin(const Entry& entry, Language language,
                   std::initializer_list<std::string_view> values) {
  const std::string_view names = entry.placeholders;
  return substitute(entry.texts[static_cast<std::size_t>(language)], [&](std::string_view name) {
    // The value at the name's place among the entry's space-separated placeholders.
    std::size_t index = 0;
    // For "program variable value", "variable" is found from 8 to 16 with index 1.
    for (std::size_t from = 0; from <= names.size(); ++index) {
      const std::size_t to = std::min(names.find(' ', from), names.size());
      if (names.substr(from, to - from) == name)
        return index < values.size() ? *(values.begin() + index) : std::string_view();
      from = to + 1;
    }
    return std::string_view();
  });
}

std::string textof(const Entry& entry, Language language,
                   const std::vector<std::pair<std::string_view, std::string_view>>& values) {
  return substitute(entry.texts[static_cast<std::size_t>(language)], [&](std::string_view name) {
    // The first of duplicate names wins; an absent one gives empty text.
    const auto found =
        std::find_if(values.begin(), values.end(), [&](const auto& v) { return v.first == name; });
    return found != values.end() ? found->second : std::string_view();
  });
}

}  // namespace messages
