// The PC key table every display shares: each row is a key, its modifiers and the code a PC
// BIOS gives for it (256 + scan code for an extended key), taken from the PC keyboard's
// scan code table.
#include "platform/keymap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::KeyModifiers;
using platform::PcKey;
using platform::WindowKey;

constexpr int ext(int scan) {
  return 256 + scan;
}

PcKey letter(char c) {
  return static_cast<PcKey>(static_cast<int>(PcKey::a) + (c - 'a'));
}

const KeyModifiers plain{};
const KeyModifiers shift{.shift = true};
const KeyModifiers ctrl{.ctrl = true};
const KeyModifiers alt{.alt = true};
const KeyModifiers numlock{.numlock = true};

TEST(PcKeyTable, FunctionKeysAloneAndUnderShiftCtrlAndAlt) {
  struct Row {
    const char* name;
    PcKey key;
    int alone, shifted, withctrl, withalt;  // scan codes
  };
  const Row rows[] = {
      {"F1", PcKey::f1, 59, 84, 94, 104},    {"F2", PcKey::f2, 60, 85, 95, 105},
      {"F3", PcKey::f3, 61, 86, 96, 106},    {"F4", PcKey::f4, 62, 87, 97, 107},
      {"F5", PcKey::f5, 63, 88, 98, 108},    {"F6", PcKey::f6, 64, 89, 99, 109},
      {"F7", PcKey::f7, 65, 90, 100, 110},   {"F8", PcKey::f8, 66, 91, 101, 111},
      {"F9", PcKey::f9, 67, 92, 102, 112},   {"F10", PcKey::f10, 68, 93, 103, 113},
      {"F11", PcKey::f11, 133, 135, 137, 139}, {"F12", PcKey::f12, 134, 136, 138, 140},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(platform::keypresscode(r.key, plain, 0), ext(r.alone)) << r.name;
    EXPECT_EQ(platform::keypresscode(r.key, shift, 0), ext(r.shifted)) << "Shift-" << r.name;
    EXPECT_EQ(platform::keypresscode(r.key, ctrl, 0), ext(r.withctrl)) << "Ctrl-" << r.name;
    EXPECT_EQ(platform::keypresscode(r.key, alt, 0), ext(r.withalt)) << "Alt-" << r.name;
    // Alt wins over Ctrl, and Ctrl over Shift, as in the BIOS's own order of tests.
    EXPECT_EQ(platform::keypresscode(r.key, {.shift = true, .ctrl = true}, 0), ext(r.withctrl))
        << "Ctrl-Shift-" << r.name;
    EXPECT_EQ(platform::keypresscode(r.key, {.ctrl = true, .alt = true}, 0), ext(r.withalt))
        << "Ctrl-Alt-" << r.name;
  }
}

// The cursor block, and the keypad keys that are the same keys while NumLock is off; with
// NumLock on the keypad types its digit or point, which the key's text gives.
TEST(PcKeyTable, CursorKeysAndTheKeypadWithAndWithoutNumLock) {
  struct Row {
    const char* name;
    PcKey key, keypad;
    int alone, withctrl, withalt;  // scan codes
  };
  const Row rows[] = {
      {"Home", PcKey::home, PcKey::keypad7, 71, 119, 151},
      {"Up", PcKey::up, PcKey::keypad8, 72, 141, 152},
      {"PgUp", PcKey::pageup, PcKey::keypad9, 73, 132, 153},
      {"Left", PcKey::left, PcKey::keypad4, 75, 115, 155},
      {"Right", PcKey::right, PcKey::keypad6, 77, 116, 157},
      {"End", PcKey::end, PcKey::keypad1, 79, 117, 159},
      {"Down", PcKey::down, PcKey::keypad2, 80, 145, 160},
      {"PgDn", PcKey::pagedown, PcKey::keypad3, 81, 118, 161},
      {"Ins", PcKey::insert, PcKey::keypad0, 82, 146, 162},
      {"Del", PcKey::del, PcKey::keypadperiod, 83, 147, 163},
  };
  for (const Row& r : rows) {
    for (PcKey k : {r.key, r.keypad}) {
      const std::string name = std::string(k == r.key ? "" : "keypad ") + r.name;
      EXPECT_EQ(platform::keypresscode(k, plain, 0), ext(r.alone)) << name;
      EXPECT_EQ(platform::keypresscode(k, shift, 0), ext(r.alone)) << "Shift-" << name;
      EXPECT_EQ(platform::keypresscode(k, ctrl, 0), ext(r.withctrl)) << "Ctrl-" << name;
      EXPECT_EQ(platform::keypresscode(k, alt, 0), ext(r.withalt)) << "Alt-" << name;
    }
    // NumLock leaves the separate keys alone.
    EXPECT_EQ(platform::keypresscode(r.key, numlock, 0), ext(r.alone)) << r.name << ", NumLock";
    EXPECT_EQ(platform::keypresscode(r.keypad, numlock, 0), 0) << "keypad " << r.name << ", NumLock";
  }
}

// Letters by their place on the keyboard: Alt gives the key's scan code, Ctrl the control
// code of the letter the layout puts there (or of the place, on a layout without Latin
// letters); alone or with Shift the text decides.
TEST(PcKeyTable, LettersUnderAltAndCtrlFromAToZ) {
  // The BIOS numbers the letter keys row by row across the keyboard.
  struct Rowofkeys {
    const char* letters;
    int firstscan;
  };
  std::vector<std::pair<char, int>> altscan;
  for (const Rowofkeys row : {Rowofkeys{"qwertyuiop", 16}, Rowofkeys{"asdfghjkl", 30},
                              Rowofkeys{"zxcvbnm", 44}})
    for (int i = 0; row.letters[i] != '\0'; ++i) altscan.emplace_back(row.letters[i], row.firstscan + i);
  ASSERT_EQ(altscan.size(), 26u);
  for (const auto& [c, scan] : altscan) {
    const PcKey key = letter(c);
    const std::string name(1, c);
    EXPECT_EQ(platform::keypresscode(key, alt, c), ext(scan)) << "Alt-" << name;
    EXPECT_EQ(platform::keypresscode(key, alt, 0), ext(scan)) << "Alt-" << name << ", Cyrillic";
    EXPECT_EQ(platform::keypresscode(key, ctrl, c), c - 'a' + 1) << "Ctrl-" << name;
    EXPECT_EQ(platform::keypresscode(key, ctrl, 0), c - 'a' + 1) << "Ctrl-" << name << ", Cyrillic";
    EXPECT_EQ(platform::keypresscode(key, plain, c), 0) << name;
    EXPECT_EQ(platform::keypresscode(key, shift, c), 0) << "Shift-" << name;
  }

  // The ends of the range, and a layout that moves letters (AZERTY: A where Q is).
  struct Row {
    const char* name;
    PcKey key;
    KeyModifiers mods;
    char latin;
    int code;
  };
  const Row rows[] = {
      {"Alt-A", PcKey::a, alt, 'a', ext(30)},
      {"Alt-Z", PcKey::z, alt, 'z', ext(44)},
      {"Ctrl-A", PcKey::a, ctrl, 'a', 1},
      {"Ctrl-Z", PcKey::z, ctrl, 'z', 26},
      {"AZERTY Ctrl-A", PcKey::q, ctrl, 'a', 1},
      {"AZERTY Ctrl-Q", PcKey::a, ctrl, 'q', 17},
      {"AZERTY Alt-A is the key at Q", PcKey::q, alt, 'a', ext(16)},
      {"Ctrl-Shift-Z", PcKey::z, {.shift = true, .ctrl = true}, 'z', 26},
      {"Ctrl-Alt-Z is Alt's", PcKey::z, {.ctrl = true, .alt = true}, 'z', ext(44)},
  };
  for (const Row& r : rows) EXPECT_EQ(platform::keypresscode(r.key, r.mods, r.latin), r.code) << r.name;
}

TEST(PcKeyTable, DigitsUnderAltAndTheOtherKeys) {
  const PcKey digits[] = {PcKey::digit1, PcKey::digit2, PcKey::digit3, PcKey::digit4,
                          PcKey::digit5, PcKey::digit6, PcKey::digit7, PcKey::digit8,
                          PcKey::digit9, PcKey::digit0};
  // Alt-1 to Alt-9 and Alt-0 are 120 to 129 in the order of the row.
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(platform::keypresscode(digits[i], alt, 0), ext(120 + i)) << "Alt, digit key " << i + 1;
    EXPECT_EQ(platform::keypresscode(digits[i], plain, 0), 0) << "digit key " << i + 1;
    EXPECT_EQ(platform::keypresscode(digits[i], ctrl, 0), 0) << "Ctrl, digit key " << i + 1;
  }

  struct Row {
    const char* name;
    PcKey key;
    KeyModifiers mods;
    int code;
  };
  const Row rows[] = {
      {"Enter", PcKey::enter, plain, 13},
      {"keypad Enter", PcKey::keypadenter, plain, 13},
      {"Esc", PcKey::escape, plain, 27},
      {"Shift-Esc", PcKey::escape, shift, 27},
      {"Backspace", PcKey::backspace, plain, 8},
      {"Tab", PcKey::tab, plain, 9},
      {"Shift-Tab", PcKey::tab, shift, ext(15)},
      {"no key", PcKey::none, plain, 0},
      {"no key, Alt", PcKey::none, alt, 0},
      {"PrintScreen gives no code", PcKey::printscreen, plain, 0},
  };
  for (const Row& r : rows) EXPECT_EQ(platform::keypresscode(r.key, r.mods, 0), r.code) << r.name;
}

TEST(PcKeyTable, TheWindowsOwnKeys) {
  struct Row {
    const char* name;
    PcKey key;
    KeyModifiers mods;
    WindowKey windowkey;
  };
  const Row rows[] = {
      {"PrintScreen", PcKey::printscreen, plain, WindowKey::screenshot},
      {"Alt-PrintScreen", PcKey::printscreen, alt, WindowKey::screenshot},
      {"Alt-Enter", PcKey::enter, alt, WindowKey::fullscreen},
      {"Alt-keypad Enter", PcKey::keypadenter, alt, WindowKey::fullscreen},
      {"Enter", PcKey::enter, plain, WindowKey::none},
      {"Ctrl-Enter", PcKey::enter, ctrl, WindowKey::none},
      {"Alt-X", PcKey::x, alt, WindowKey::none},
      {"Alt-Esc", PcKey::escape, alt, WindowKey::none},
  };
  for (const Row& r : rows) EXPECT_EQ(platform::windowkey(r.key, r.mods), r.windowkey) << r.name;
}

// Typed text in code page 866: both ends of each letter range, Latin and Cyrillic, and the
// characters just beside them.
TEST(PcKeyTable, TypedLettersAtTheEndsOfEachRange) {
  struct Row {
    const char* text;
    std::vector<int> codes;
  };
  const Row rows[] = {
      {"a", {97}},    {"z", {122}},   {"A", {65}},    {"Z", {90}},    {"@", {64}},
      {"[", {91}},    {"`", {96}},    {"{", {123}},   {"А", {0x80}},  {"Я", {0x9F}},
      {"а", {0xA0}},  {"п", {0xAF}},  {"р", {0xE0}},  {"я", {0xEF}},  {"Ё", {0xF0}},
      {"ё", {0xF1}},  {"Ая", {0x80, 0xEF}},
  };
  for (const Row& r : rows) {
    std::vector<int> out;
    platform::textcodes(r.text, out);
    EXPECT_EQ(out, r.codes) << r.text;
  }
}

}  // namespace
