// Windows key presses, as WM_KEYDOWN / WM_SYSKEYDOWN and the WM_CHAR that TranslateMessage
// makes of them, turned into the program's key codes: the same codes as the other windows'.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32/keymap_win32.h"

namespace {

using platform::Win32KeyPress;
using platform::Win32KeyTranslator;
using platform::WindowKey;
namespace vk = platform::vk;

constexpr int ext(int scan) {
  return 256 + scan;
}

enum Mod { none = 0, shift = 1, ctrl = 2, alt = 4, numlock = 8, extended = 16, repeat = 32 };

Win32KeyPress press(unsigned vkey, unsigned scan, int mods = none) {
  Win32KeyPress p;
  p.vkey = vkey;
  p.scan = scan;
  p.extended = (mods & extended) != 0;
  p.repeat = (mods & repeat) != 0;
  p.mods.shift = (mods & shift) != 0;
  p.mods.ctrl = (mods & ctrl) != 0;
  p.mods.alt = (mods & alt) != 0;
  p.mods.numlock = (mods & numlock) != 0;
  return p;
}

struct Case {
  std::string name;
  Win32KeyPress press;
  // The WM_CHAR units that follow the press (none for most keys with Ctrl or Alt).
  std::vector<unsigned> chars;
  std::vector<int> codes;
  WindowKey windowkey = WindowKey::none;
};

std::vector<int> translate(Win32KeyTranslator& t, const Case& c, WindowKey& windowkey) {
  std::vector<int> out;
  t.keydown(c.press, out, windowkey);
  for (unsigned unit : c.chars) t.character(unit, out);
  return out;
}

TEST(Win32Keymap, PressesAndTheirCharactersGiveOneCodeEach) {
  const std::vector<Case> cases = {
      {"a", press('A', 0x1E), {'a'}, {97}},
      {"Shift-A", press('A', 0x1E, shift), {'A'}, {65}},
      {"Shift-1", press('1', 0x02, shift), {'!'}, {33}},
      {"space", press(0x20, 0x39), {' '}, {32}},
      // A Russian layout: the key at F types а (cp866 0xA0), at H р (0xE0), Shift-Z Я.
      {"Cyrillic a", press('F', 0x21), {0x0430}, {0xA0}},
      {"Cyrillic r", press('H', 0x23), {0x0440}, {0xE0}},
      {"Shift-Cyrillic Ya", press('Z', 0x2C, shift), {0x042F}, {0x9F}},
      {"Cyrillic yo", press(0xC0, 0x29), {0x0451}, {0xF1}},
      {"a character cp866 lacks", press('E', 0x12), {0x20AC}, {}},
      {"half of a pair", press('E', 0x12), {0xD83D, 0xDE00}, {}},
      {"Enter and its CR", press(vk::enter, 0x1C), {'\r'}, {13}},
      {"keypad Enter", press(vk::enter, 0x1C, extended), {'\r'}, {13}},
      {"Esc", press(vk::escape, 0x01), {27}, {27}},
      {"Backspace", press(vk::back, 0x0E), {8}, {8}},
      {"Tab", press(vk::tab, 0x0F), {9}, {9}},
      {"Shift-Tab", press(vk::tab, 0x0F, shift), {9}, {ext(15)}},
      {"Ctrl-A and its 0x01", press('A', 0x1E, ctrl), {1}, {1}},
      {"Ctrl-Z", press('Z', 0x2C, ctrl), {26}, {26}},
      // AZERTY: the key at the place of Q is the letter A; Ctrl takes the letter.
      {"AZERTY Ctrl-A", press('A', 0x10, ctrl), {1}, {1}},
      {"Ctrl on a Russian layout", press('Q', 0x10, ctrl), {17}, {17}},
      {"Ctrl-1 gives nothing", press('1', 0x02, ctrl), {}, {}},
      {"Alt-X", press('X', 0x2D, alt), {}, {ext(45)}},
      {"Alt-X on a Russian layout", press('X', 0x2D, alt), {0x0447}, {ext(45)}},
      {"Alt-1", press('1', 0x02, alt), {}, {ext(120)}},
      {"Alt-0", press('0', 0x0B, alt), {}, {ext(129)}},
      {"F1", press(vk::f1, 0x3B), {}, {ext(59)}},
      {"Shift-F1", press(vk::f1, 0x3B, shift), {}, {ext(84)}},
      {"Ctrl-F1", press(vk::f1, 0x3B, ctrl), {}, {ext(94)}},
      {"Alt-F1", press(vk::f1, 0x3B, alt), {}, {ext(104)}},
      {"F10, a key like the others", press(vk::f1 + 9, 0x44), {}, {ext(68)}},
      {"F11", press(vk::f1 + 10, 0x57), {}, {ext(133)}},
      {"Alt-F12", press(vk::f12, 0x58, alt), {}, {ext(140)}},
      {"Left", press(vk::left, 0x4B, extended), {}, {ext(75)}},
      {"Right", press(vk::right, 0x4D, extended), {}, {ext(77)}},
      {"Ctrl-Left", press(vk::left, 0x4B, extended | ctrl), {}, {ext(115)}},
      {"Alt-Up", press(vk::up, 0x48, extended | alt), {}, {ext(152)}},
      {"Home", press(vk::home, 0x47, extended), {}, {ext(71)}},
      {"Delete", press(vk::del, 0x53, extended), {}, {ext(83)}},
      {"keypad 4 without NumLock", press(vk::left, 0x4B), {}, {ext(75)}},
      {"keypad 4 with NumLock", press(vk::numpad0 + 4, 0x4B, numlock), {'4'}, {52}},
      {"keypad 5 with NumLock", press(vk::numpad0 + 5, 0x4C, numlock), {'5'}, {53}},
      {"keypad point with NumLock", press(vk::decimal, 0x53, numlock), {'.'}, {46}},
      {"Shift alone", press(vk::shift, 0x2A, shift), {}, {}},
      {"Alt alone", press(vk::menu, 0x38, alt), {}, {}},
      {"a repeated", press('A', 0x1E, repeat), {'a'}, {97}},
      {"a letter sent without a scan code", press('B', 0, alt), {}, {ext(48)}},
      {"Alt-Enter", press(vk::enter, 0x1C, alt), {}, {}, WindowKey::fullscreen},
      {"PrintScreen", press(vk::snapshot, 0x37, extended), {}, {}, WindowKey::screenshot},
  };
  for (const Case& c : cases) {
    Win32KeyTranslator t;
    WindowKey windowkey = WindowKey::none;
    EXPECT_EQ(translate(t, c, windowkey), c.codes) << c.name;
    EXPECT_EQ(windowkey, c.windowkey) << c.name;
  }
}

// The cursor block and the keypad share their virtual keys; the extended flag tells the
// separate keys from the keypad's. The separate keys keep their codes under NumLock.
TEST(Win32Keymap, SeparateCursorKeysAndTheKeypadsAreToldApartByTheExtendedFlag) {
  struct Row {
    const char* name;
    unsigned vkey, scan;
    int alone, withctrl, withalt;  // BIOS scan codes
  };
  const Row rows[] = {
      {"Home", vk::home, 0x47, 71, 119, 151},      {"Up", vk::up, 0x48, 72, 141, 152},
      {"PgUp", vk::pageup, 0x49, 73, 132, 153},    {"Left", vk::left, 0x4B, 75, 115, 155},
      {"Right", vk::right, 0x4D, 77, 116, 157},    {"End", vk::end, 0x4F, 79, 117, 159},
      {"Down", vk::down, 0x50, 80, 145, 160},      {"PgDn", vk::pagedown, 0x51, 81, 118, 161},
      {"Ins", vk::insert, 0x52, 82, 146, 162},     {"Del", vk::del, 0x53, 83, 147, 163},
  };
  for (const Row& r : rows) {
    struct Press {
      std::string name;
      int mods;
      std::vector<int> codes;
    };
    const std::vector<Press> presses = {
        {r.name, extended, {ext(r.alone)}},
        {std::string("Ctrl-") + r.name, extended | ctrl, {ext(r.withctrl)}},
        {std::string("Alt-") + r.name, extended | alt, {ext(r.withalt)}},
        {r.name + std::string(", NumLock on"), extended | numlock, {ext(r.alone)}},
        {std::string("keypad ") + r.name, none, {ext(r.alone)}},
        {std::string("Ctrl-keypad ") + r.name, ctrl, {ext(r.withctrl)}},
        {std::string("Alt-keypad ") + r.name, alt, {ext(r.withalt)}},
    };
    for (const Press& p : presses) {
      Win32KeyTranslator t;
      std::vector<int> out;
      WindowKey w = WindowKey::none;
      t.keydown(press(r.vkey, r.scan, p.mods), out, w);
      EXPECT_EQ(out, p.codes) << p.name;
      EXPECT_EQ(w, WindowKey::none) << p.name;
    }
  }
}

// A press that gives no code of its own leaves its character to WM_CHAR, unless Ctrl or
// Alt is held; one that gives a code never types its character as well.
TEST(Win32Keymap, CtrlAndAltDropTheTypedCharacterShiftAndNumLockDoNot) {
  struct Row {
    const char* name;
    Win32KeyPress press;
    unsigned unit;
    std::vector<int> codes;
  };
  const Row rows[] = {
      {"b", press('B', 0x30), 'b', {'b'}},
      {"Shift-B", press('B', 0x30, shift), 'B', {'B'}},
      {"Shift-2", press('2', 0x03, shift), '@', {'@'}},
      {"keypad 7 with NumLock", press(vk::numpad0 + 7, 0x47, numlock), '7', {'7'}},
      {"Shift-Cyrillic Ya", press('Z', 0x2C, shift), 0x042F, {0x9F}},
      {"Ctrl-2", press('2', 0x03, ctrl), '2', {}},
      {"Ctrl-bracket", press(0xDB, 0x1A, ctrl), 0x1B, {}},
      {"Ctrl-Shift-2", press('2', 0x03, ctrl | shift), '@', {}},
      {"Alt-comma", press(0xBC, 0x33, alt), ',', {}},
      {"Alt-Shift-comma", press(0xBC, 0x33, alt | shift), '<', {}},
      {"Alt-X and its x", press('X', 0x2D, alt), 'x', {ext(45)}},
      {"Ctrl-A and its 0x01", press('A', 0x1E, ctrl), 1, {1}},
      {"Esc and its 27", press(vk::escape, 0x01), 27, {27}},
      {"Shift-Tab and its 9", press(vk::tab, 0x0F, shift), 9, {ext(15)}},
  };
  for (const Row& r : rows) {
    Win32KeyTranslator t;
    std::vector<int> out;
    WindowKey w = WindowKey::none;
    t.keydown(r.press, out, w);
    t.character(r.unit, out);
    EXPECT_EQ(out, r.codes) << r.name;
  }
}

// One translator through a stream of presses, as a window gets them: a dropped character
// must not take the next key's with it.
TEST(Win32Keymap, AStreamOfPressesLosesAndDoublesNothing) {
  Win32KeyTranslator t;
  std::vector<int> out;
  WindowKey w = WindowKey::none;
  t.keydown(press('X', 0x2D, alt), out, w);          // Alt-X: no WM_CHAR
  t.keydown(press('B', 0x30), out, w);               // b
  t.character('b', out);
  t.keydown(press(vk::enter, 0x1C), out, w);         // Enter, with its CR
  t.character('\r', out);
  t.keydown(press(vk::shift, 0x2A, shift), out, w);  // Shift, then Shift-C
  t.keydown(press('C', 0x2E, shift), out, w);
  t.character('C', out);
  t.keydown(press(vk::control, 0x1D, ctrl), out, w); // Ctrl held, let go, then d
  t.keydown(press('D', 0x20), out, w);
  t.character('d', out);
  EXPECT_EQ(out, (std::vector<int>{ext(45), 'b', 13, 'C', 'd'}));
}

}  // namespace
