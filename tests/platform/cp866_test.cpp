/*
 * Checks the conversion between UTF-8 and code page 866 in both directions: the literal suffix,
 * single codes taken to UTF-8 and back, characters that have no code, and broken input. Both
 * cp866code and utf8next signal failure with -1.
 */
#include "platform/cp866.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Cp866, LiteralsBecomeCodePage866AtCompileTime) {
  struct Case {
    const char* converted;
    std::string bytes;
  } cases[] = {
      // Latin p stays Latin: 'p' is 0x70, Cyrillic р would be 0xE0.
      {"Конец pаботы!"_cp866, "\x8A\xAE\xAD\xA5\xE6 p\xA0\xA1\xAE\xE2\xEB!"},
      {"Hет"_cp866, "H\xA5\xE2"},
      {"Да"_cp866, "\x84\xA0"},
      {"рстуфхцчшщъыьэюя"_cp866,
       "\xE0\xE1\xE2\xE3\xE4\xE5\xE6\xE7\xE8\xE9\xEA\xEB\xEC\xED\xEE\xEF"},
      {"ЁёАЯап"_cp866, "\xF0\xF1\x80\x9F\xA0\xAF"},
      {"%.1f шт"_cp866, "%.1f \xE8\xE2"},
      {""_cp866, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(std::string(c.converted), c.bytes);
}

TEST(Cp866, EveryCodeRoundTripsThroughUtf8) {
  for (int code = 1; code < 256; ++code) {
    std::string one(1, static_cast<char>(code));
    std::string utf8 = platform::cp866toutf8(one);
    // utf8next moves i past the character it reads, so i standing at the end proves that the code
    // became exactly one character.
    std::size_t i = 0;
    long cp = platform::utf8next(utf8, i);
    EXPECT_EQ(i, utf8.size()) << code;
    EXPECT_EQ(platform::cp866code(static_cast<char32_t>(cp)), code);
  }
}

TEST(Cp866, CharactersOutsideTheCodePageHaveNoCode) {
  for (char32_t cp : {U'€', U'ä', U'Ω', U'中', U'\U0001F600'})
    EXPECT_EQ(platform::cp866code(cp), -1) << static_cast<long>(cp);
}

TEST(Cp866, MalformedUtf8IsRejectedWithoutReadingPastTheEnd) {
  // Cut-off sequences, a stray continuation byte, a byte UTF-8 never uses, and a lead byte
  // followed by a plain letter.
  for (std::string bad : {"\xD0", "\xE2\x82", "\x80", "\xFF", "\xD0\x41"}) {
    std::size_t i = 0;
    EXPECT_EQ(platform::utf8next(bad, i), -1);
    EXPECT_LE(i, bad.size());
  }
}

}  // namespace
