#include "model/seedtext.h"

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

std::string quotedvalue(std::string_view text) {
  constexpr std::size_t shown = 40;
  std::string value = "\"";
  for (std::size_t n = 0; n < text.size(); ++n) {
    if (n == shown) {
      value += "...";
      break;
    }
    const auto byte = static_cast<unsigned char>(text[n]);
    if (byte < 0x20 || byte > 0x7E || byte == '"' || byte == '\\') {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      value += escaped;
    } else {
      value += text[n];
    }
  }
  return value + "\"";
}

std::string seederror(std::string_view where, const char* text) {
  return std::string(where) + quotedvalue(text) + " is not a seed: give a whole number from 0 to 65535\n";
}

}  // namespace model
