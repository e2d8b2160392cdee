// The window's keyboard as the program's key codes: a character as its code page 866 code
// (1 to 255), an extended key as 256 + its PC BIOS scan code (F1 315, Alt-X 301, Left 331).
//
// SDL reports a character key twice: as a key press and then as the text it typed. Text
// gives the characters, presses give everything else (Enter, F1, Ctrl-A, Alt-X). A press
// that gave a code itself is often followed by its text too (Alt-X types "x"), which must
// not count again.
#pragma once

#include <SDL.h>

#include <vector>

namespace platform {

// Keys the window keeps for itself; they never reach the program.
enum class WindowKey { none, fullscreen, screenshot };

// Alt-Enter toggles full screen, PrintScreen saves a picture of the screen.
WindowKey windowkey(const SDL_Keysym& key);

// The code that a key press gives by itself, or 0 when it gives none (a character key
// without Ctrl or Alt, whose text decides; a modifier alone; a key the PC has no code for).
int keypresscode(const SDL_Keysym& key);

// Appends the code page 866 code of each character of UTF-8 text; characters that the
// code page lacks give nothing.
void textcodes(const char* utf8, std::vector<int>& out);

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
