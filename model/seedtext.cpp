#include "model/seedtext.h"

#include <algorithm>
#include <cstdio>

namespace model {

bool parseseed(const char* text, std::uint16_t& seed) {
  if (text == nullptr || *text == '\0') return false;
  unsigned value = 0;
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') return false;
    value = value * 10 + static_cast<unsigned>(*c - '0');
    if (value > 65535) return false;  // also keeps the sum from overflowing
  }
  seed = static_cast<std::uint16_t>(value);
  return true;
}

namespace {

// The length of the UTF-8 sequence of a character that starts text, 0 when the bytes there
// are no UTF-8 (a stray or overlong byte, a surrogate, past U+10FFFF), and the character.
std::size_t utf8character(std::string_view text, char32_t& c) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned lead = byte(0);
  std::size_t n = 0;
  if (lead < 0x80) {
    c = lead;
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    n = 2, c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    n = 3, c = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    n = 4, c = lead & 0x07;
  } else {
    return 0;
  }
  if (text.size() < n) return 0;
  for (std::size_t i = 1; i < n; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    c = c << 6 | (byte(i) & 0x3F);
  }
  const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < least[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  return n;
}

// What may stand in the line as it is: neither a control character (C0, DEL, C1), nor a
// line or paragraph separator, nor a quote or backslash, which would end or bend the quotes.
bool shownasitis(char32_t c, SeedText characters) {
  if (characters == SeedText::ascii && c > 0x7F) return false;
  return c >= 0x20 && c != 0x7F && !(c >= 0x80 && c <= 0x9F) && c != 0x2028 && c != 0x2029 &&
         c != '"' && c != '\\';
}

}  // namespace

std::string quotedvalue(std::string_view text, SeedText characters) {
  // The value as given, but kept to one line, and not too long: 40 bytes of ASCII, or 40
  // characters where the text is UTF-8, never half of one.
  constexpr std::size_t shown = 40;
  std::string value = "\"";
  std::string_view rest(text);
  for (std::size_t n = 0; !rest.empty(); ++n) {
    if (n == shown) {
      value += "...";
      break;
    }
    char32_t c = static_cast<unsigned char>(rest[0]);
    const std::size_t length = characters == SeedText::ascii ? 1 : utf8character(rest, c);
    if (length > 0 && shownasitis(c, characters)) {
      value += rest.substr(0, length);
    } else {
      // A character that may not stand as it is goes as its bytes; a byte that is no UTF-8
      // goes alone, and what follows it is read afresh.
      for (std::size_t i = 0; i < std::max<std::size_t>(length, 1); ++i) {
        char escaped[5];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(rest[i]));
        value += escaped;
      }
    }
    rest.remove_prefix(std::max<std::size_t>(length, 1));
  }
  return value + "\"";
}

}  // namespace model
