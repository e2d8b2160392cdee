/*
 * Works out key codes from PC keys with their modifiers, and from typed text. keypresscode tries
 * function keys, the cursor block, the fixed keys, and last letters and digits with Ctrl or Alt;
 * its 0 leaves the key to textcodes. It still gives 13 for Alt-Enter, so a caller must ask
 * windowkey first to keep that key from the program.
 */
#include "platform/keymap.h"

#include <array>
#include <string_view>

#include "platform/cp866.h"

namespace platform {
namespace {

constexpr int extended(int scan) {
  return 256 + scan;
}

// Counts on the enumerators of a group staying consecutive and in order; a key inserted among them
// would shift the codes.
constexpr int place(PcKey key, PcKey first) {
  return static_cast<int>(key) - static_cast<int>(first);
}

constexpr bool within(PcKey key, PcKey first, PcKey last) {
  return key >= first && key <= last;
}

// BIOS scan codes of the letter keys A to Z.
constexpr std::array<int, 26> letterscan = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                            49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

// The cursor block: the code of each key alone, with Ctrl and with Alt.
struct Navkey {
  PcKey key;
  PcKey keypad;  // the same key on the keypad with NumLock off
  int plain, ctrl, alt;
};
constexpr std::array<Navkey, 10> navkeys = {{
    {PcKey::home, PcKey::keypad7, 71, 119, 151},
    {PcKey::up, PcKey::keypad8, 72, 141, 152},
    {PcKey::pageup, PcKey::keypad9, 73, 132, 153},
    {PcKey::left, PcKey::keypad4, 75, 115, 155},
    {PcKey::right, PcKey::keypad6, 77, 116, 157},
    {PcKey::end, PcKey::keypad1, 79, 117, 159},
    {PcKey::down, PcKey::keypad2, 80, 145, 160},
    {PcKey::pagedown, PcKey::keypad3, 81, 118, 161},
    {PcKey::insert, PcKey::keypad0, 82, 146, 162},
    {PcKey::del, PcKey::keypadperiod, 83, 147, 163},
}};

}  // namespace

WindowKey windowkey(PcKey key, KeyModifiers mods) {
  if (key == PcKey::printscreen) return WindowKey::screenshot;
  const bool enter = key == PcKey::enter || key == PcKey::keypadenter;
  if (enter && mods.alt) return WindowKey::fullscreen;
  return WindowKey::none;
}

int keypresscode(PcKey key, KeyModifiers mods, char latin) {
  const bool alt = mods.alt;
  const bool ctrl = mods.ctrl;
  const bool shift = mods.shift;

  if (within(key, PcKey::f1, PcKey::f10)) {
    // Alt goes before Ctrl and Ctrl before Shift. Ctrl-F3 is 94 + 2, which gives 352.
    const int base = alt ? 104 : ctrl ? 94 : shift ? 84 : 59;
    return extended(base + place(key, PcKey::f1));
  }
  if (key == PcKey::f11 || key == PcKey::f12) {
    const int base = alt ? 139 : ctrl ? 137 : shift ? 135 : 133;
    return extended(base + place(key, PcKey::f11));
  }

  for (const Navkey& n : navkeys) {
    // With NumLock on, a keypad key matches nothing here or below and ends as 0.
    if (key == n.key || (key == n.keypad && !mods.numlock))
      return extended(alt ? n.alt : ctrl ? n.ctrl : n.plain);
  }

  switch (key) {
    case PcKey::enter:
    case PcKey::keypadenter:
      return 13;
    case PcKey::escape:
      return 27;
    case PcKey::backspace:
      return 8;
    case PcKey::tab:
      return shift ? extended(15) : 9;
    default:
      break;
  }

  if (within(key, PcKey::a, PcKey::z)) {
    if (alt) return extended(letterscan[static_cast<std::size_t>(place(key, PcKey::a))]);
    // Where latin is 'q' on the key at A's place, Ctrl gives 17; where latin is 0, the same key
    // gives 1.
    if (ctrl) return latin >= 'a' && latin <= 'z' ? latin - 'a' + 1 : place(key, PcKey::a) + 1;
  }
  if (alt && within(key, PcKey::digit1, PcKey::digit0))
    return extended(120 + place(key, PcKey::digit1));
  return 0;
}

void textcodes(const char* utf8, std::vector<int>& out) {
  const std::string_view text(utf8);
  for (std::size_t i = 0; i < text.size();) {
    // The loop has no step of its own: utf8next has to move i on, even when it returns 0 or less.
    const long cp = utf8next(text, i);
    if (cp <= 0) continue;
    const int code = cp866code(static_cast<char32_t>(cp));
    if (code > 0) out.push_back(code);
  }
}

}  // namespace platform
