#include "gfx/describe.h"

#include <cstddef>

#include "platform/display.h"

namespace gfx {
namespace {

std::string current;

// The screens spell some Russian words with Latin look-alikes ("pаботу", "Hет"); drawn, no one
// can tell, but a screen reader would spell them out. Inside a word that has Cyrillic letters
// each look-alike is read as the Cyrillic letter it stands for.
const char* cyrillicfor(char latin) {
  switch (latin) {
    case 'A': return "А";
    case 'B': return "В";
    case 'C': return "С";
    case 'E': return "Е";
    case 'H': return "Н";
    case 'K': return "К";
    case 'M': return "М";
    case 'O': return "О";
    case 'P': return "Р";
    case 'T': return "Т";
    case 'X': return "Х";
    case 'Y': return "У";
    case 'a': return "а";
    case 'c': return "с";
    case 'e': return "е";
    case 'o': return "о";
    case 'p': return "р";
    case 'x': return "х";
    case 'y': return "у";
    default: return nullptr;
  }
}

bool latinletter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The Russian letters are two bytes in UTF-8, led by 0xD0 or 0xD1.
bool cyrillicat(const std::string& s, std::size_t i) {
  const auto lead = static_cast<unsigned char>(s[i]);
  return (lead == 0xD0 || lead == 0xD1) && i + 1 < s.size() &&
         (static_cast<unsigned char>(s[i + 1]) & 0xC0) == 0x80;
}

}  // namespace

std::string spoken(const std::string& utf8) {
  std::string out;
  out.reserve(utf8.size() + 8);
  std::size_t i = 0;
  while (i < utf8.size()) {
    if (!latinletter(static_cast<unsigned char>(utf8[i])) && !cyrillicat(utf8, i)) {
      out += utf8[i++];
      continue;
    }
    // One word: letters of either alphabet.
    const std::size_t start = i;
    bool russian = false;
    while (i < utf8.size()) {
      if (latinletter(static_cast<unsigned char>(utf8[i]))) {
        i += 1;
      } else if (cyrillicat(utf8, i)) {
        russian = true;
        i += 2;
      } else {
        break;
      }
    }
    for (std::size_t k = start; k < i; ++k) {
      const char* cyrillic = russian && latinletter(static_cast<unsigned char>(utf8[k]))
                                 ? cyrillicfor(utf8[k])
                                 : nullptr;
      if (cyrillic != nullptr) {
        out += cyrillic;
      } else {
        out += utf8[k];
      }
    }
  }
  return out;
}

void describe(const std::string& utf8) {
  current = spoken(utf8);
  platform::display().describe(current);
}

const std::string& description() { return current; }

}  // namespace gfx
