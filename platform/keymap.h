// The keyboard as the program's key codes, for every display alike: a character as its code
// page 866 code (1 to 255), an extended key as 256 + its PC BIOS scan code (F1 315, Alt-X
// 301, Left 331).
//
// Each display names its keys by a key of its own (an SDL scancode, a browser's
// KeyboardEvent.code) and maps them onto the keys below, which name a place on a PC
// keyboard; the codes are worked out here once.
#pragma once

#include <vector>

namespace platform {

enum class PcKey {
  none,
  // The letter keys by their place on a US keyboard, A to Z.
  a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p, q, r, s, t, u, v, w, x, y, z,
  // The digit row, 1 to 9 and then 0, as on the keyboard.
  digit1, digit2, digit3, digit4, digit5, digit6, digit7, digit8, digit9, digit0,
  enter, keypadenter, escape, backspace, tab,
  f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12,
  home, up, pageup, left, right, end, down, pagedown, insert, del,
  // The keypad's cursor keys, which are those above while NumLock is off.
  keypad7, keypad8, keypad9, keypad4, keypad6, keypad1, keypad2, keypad3, keypad0, keypadperiod,
  printscreen,
};

struct KeyModifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool numlock = false;
};

// Keys the display keeps for itself; they never reach the program.
enum class WindowKey { none, fullscreen, screenshot };

// Alt-Enter toggles full screen, PrintScreen saves a picture of the screen.
WindowKey windowkey(PcKey key, KeyModifiers mods);

// The code that a key press gives by itself, or 0 when it gives none (a character key
// without Ctrl or Alt, whose text decides; a modifier alone; a key the PC has no code for).
// latin is the letter a to z that the layout puts on the key, or 0: Ctrl takes it where the
// layout is Latin, else the key's place.
int keypresscode(PcKey key, KeyModifiers mods, char latin);

// Appends the code page 866 code of each character of UTF-8 text; characters that the
// code page lacks give nothing.
void textcodes(const char* utf8, std::vector<int>& out);

}  // namespace platform
