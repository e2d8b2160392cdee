// The Windows keyboard as the program's key codes (platform/keymap.h). A key press comes as
// WM_KEYDOWN or WM_SYSKEYDOWN with its virtual key and its scan code; the character it
// types follows as WM_CHAR, in UTF-16.
//
// Letters and digits are known by their scan code, which names the key's place whatever
// the layout; the other keys by their virtual key, with the extended flag telling the
// cursor block from the keypad. Kept free of <windows.h> so that it is tested on any host:
// the virtual keys are the fixed numbers of the Win32 API.
#pragma once

#include <vector>

#include "platform/keymap.h"

namespace platform {

namespace vk {
inline constexpr unsigned back = 0x08, tab = 0x09, enter = 0x0D, shift = 0x10, control = 0x11,
                          menu = 0x12, escape = 0x1B, pageup = 0x21, pagedown = 0x22, end = 0x23,
                          home = 0x24, left = 0x25, up = 0x26, right = 0x27, down = 0x28,
                          snapshot = 0x2C, insert = 0x2D, del = 0x2E, numpad0 = 0x60,
                          decimal = 0x6E, f1 = 0x70, f4 = 0x73, f12 = 0x7B;
}  // namespace vk

struct Win32KeyPress {
  unsigned vkey = 0;
  unsigned scan = 0;  // the scan code of lParam's bits 16 to 23
  bool extended = false;  // lParam's bit 24
  bool repeat = false;  // lParam's bit 30: the key was down already
  KeyModifiers mods;
};

// The PC key of a press, or PcKey::none.
PcKey win32pckey(const Win32KeyPress& press);

// Follows WM_KEYDOWN / WM_SYSKEYDOWN and WM_CHAR in the order they come, so that a press and
// the character it types give one code.
class Win32KeyTranslator {
 public:
  // Appends the codes of a press; the window key it is, if any, goes to windowkey.
  void keydown(const Win32KeyPress& press, std::vector<int>& out, WindowKey& windowkey);
  // Appends the code of a typed UTF-16 unit (the halves of a pair give nothing: code page
  // 866 has no such character).
  void character(unsigned unit, std::vector<int>& out);

 private:
  bool droptext_ = false;
};

}  // namespace platform
