// The window's keyboard as the program's key codes (platform/keymap.h): SDL's scancodes
// name the PC keys, the codes come from the table there.
//
// SDL reports a character key twice: as a key press and then as the text it typed. Text
// gives the characters, presses give everything else (Enter, F1, Ctrl-A, Alt-X). A press
// that gave a code itself is often followed by its text too (Alt-X types "x"), which must
// not count again.
#pragma once

#include <SDL.h>

#include <vector>

#include "platform/keymap.h"

namespace platform {

// The PC key at an SDL scancode's place, or PcKey::none.
PcKey pckey(SDL_Scancode sc);

// Alt-Enter toggles full screen, PrintScreen saves a picture of the screen.
WindowKey windowkey(const SDL_Keysym& key);

// The code that a key press gives by itself, or 0 when it gives none (a character key
// without Ctrl or Alt, whose text decides; a modifier alone; a key the PC has no code for).
int keypresscode(const SDL_Keysym& key);

// Follows the events in the order they come, so that a press and its text give one code.
class KeyTranslator {
 public:
  // Appends the codes that this event gives (none for most events).
  void translate(const SDL_Event& event, std::vector<int>& out);

 private:
  // The last event was a press whose text, if any follows, is not to be typed.
  bool droptext_ = false;
};

}  // namespace platform
