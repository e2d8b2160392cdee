// Code page 866, the DOS Cyrillic code page in which all of the program's texts live.
//
// Texts are written in the source as readable UTF-8 and turned into code page 866 at
// compile time by the _cp866 literal:  outtextxy(10, 110, "Конец pаботы!"_cp866);
// A character that code page 866 lacks is a compile error.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Unicode code points of the codes 128 to 255.
inline constexpr std::array<char32_t, 128> cp866upper = {
    // 0x80: А to Я
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B,
    0x041C, 0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    // 0xA0: а to п
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B,
    0x043C, 0x043D, 0x043E, 0x043F,
    // 0xB0: shades and box drawing
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    // 0xE0: р to я
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B,
    0x044C, 0x044D, 0x044E, 0x044F,
    // 0xF0: Ё ё Є є Ї ї Ў ў and a few signs
    0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E, 0x00B0, 0x2219, 0x00B7, 0x221A,
    0x2116, 0x00A4, 0x25A0, 0x00A0};

// The code page 866 code of a code point, or -1 when the code page has none.
constexpr int cp866code(char32_t cp) {
  if (cp < 0x80) return static_cast<int>(cp);
  for (std::size_t i = 0; i < cp866upper.size(); ++i)
    if (cp866upper[i] == cp) return static_cast<int>(0x80 + i);
  return -1;
}

// Decodes one UTF-8 sequence starting at s[i], advancing i. Malformed input gives -1.
constexpr long utf8next(std::string_view s, std::size_t& i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  if (i >= s.size()) {
    ++i;
    return -1;
  }
  unsigned char b0 = byte(i);
  int extra = b0 < 0x80 ? 0 : (b0 >> 5) == 6 ? 1 : (b0 >> 4) == 14 ? 2 : (b0 >> 3) == 30 ? 3 : -1;
  if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size()) {
    ++i;
    return -1;
  }
  long cp = extra == 0 ? b0 : b0 & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) {
      i += k;
      return -1;
    }
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  i += extra + 1;
  // A longer sequence than the code point needs would let one character pass for another.
  constexpr long shortest[4] = {0, 0x80, 0x800, 0x10000};
  if (cp < shortest[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
  return cp;
}

// Code page 866 text as UTF-8, for the terminal.
std::string cp866toutf8(std::string_view text);

namespace detail {

template <std::size_t N>
struct Utf8Text {
  char chars[N]{};
  constexpr Utf8Text(const char (&s)[N]) {
    for (std::size_t i = 0; i < N; ++i) chars[i] = s[i];
  }
  constexpr std::string_view view() const { return {chars, N - 1}; }
};

constexpr std::size_t cp866length(std::string_view s) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size(); ++n) {
    long cp = utf8next(s, i);
    if (cp < 0 || cp866code(static_cast<char32_t>(cp)) < 0)
      throw "text holds a character that code page 866 lacks";
  }
  return n;
}

template <Utf8Text S>
struct Cp866Text {
  static constexpr std::size_t length = cp866length(S.view());
  static constexpr std::array<char, length + 1> chars = [] {
    std::array<char, length + 1> out{};
    std::string_view s = S.view();
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size();)
      out[n++] = static_cast<char>(cp866code(static_cast<char32_t>(utf8next(s, i))));
    return out;
  }();
};

}  // namespace detail

namespace literals {
template <detail::Utf8Text S>
constexpr const char* operator""_cp866() {
  return detail::Cp866Text<S>::chars.data();
}
}  // namespace literals

}  // namespace platform

using namespace platform::literals;
