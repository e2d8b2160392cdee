/*
 * Turns code page 866 bytes into UTF-8 by table lookup and bit packing, one character at a time.
 */
#include "platform/cp866.h"

namespace platform {

std::string cp866toutf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (char ch : text) {
    auto code = static_cast<unsigned char>(ch);
    char32_t cp = code < 0x80 ? code : cp866upper[code - 0x80];
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      // No four-byte form is needed, as every code point in cp866upper is below 0x10000.
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

}  // namespace platform
