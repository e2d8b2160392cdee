// A browser's keyboard as the program's key codes (platform/keymap.h). A key press comes as
// its KeyboardEvent: code names the key's place, key the character it types or the key's
// name ("a", "Я", " ", "Enter", "ArrowLeft"), and the modifiers held.
//
// Unlike SDL, the browser gives the typed character with the press itself, so one press is
// one result. Kept free of the browser so that it is tested natively.
#pragma once

#include <string_view>

#include "platform/keymap.h"

namespace platform {

// The PC key at a KeyboardEvent.code's place ("KeyA", "Digit1", "F1", "ArrowLeft",
// "Numpad4"), or PcKey::none.
PcKey webpckey(std::string_view code);

struct WebKeyPress {
  std::string_view code;
  std::string_view key;
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool meta = false;
  bool altgraph = false;
  bool repeat = false;
  bool composing = false;  // an input method is building a character
};

struct WebKeyResult {
  int code = 0;  // the key code for the program, or 0
  WindowKey windowkey = WindowKey::none;
  // The browser is to act on the press as well. Keys that the program uses are kept from
  // it (F1 opens no help, Space and the arrows do not scroll); its own shortcuts with Ctrl
  // or Meta, reloading (F5), its full screen (F11), its tools (F12), Tab, which moves the
  // focus, and keys that give the program nothing stay with it.
  bool passon = true;
};

WebKeyResult translatewebkey(const WebKeyPress& press);

}  // namespace platform
