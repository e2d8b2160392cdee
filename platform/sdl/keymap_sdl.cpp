/*
 * Turns SDL key events into the program's codes in two stages. A press's scancode becomes a PC
 * key, and that key with its modifiers goes to the overloads taking a PcKey, asked first for a
 * window key and then for a code. Presses that give neither are left to the text event.
 * KeyTranslator carries one flag from a press to the next event, so events must be passed in SDL's
 * order.
 */
#include "platform/sdl/keymap_sdl.h"

#include <array>
#include <utility>

namespace platform {
namespace {

// F11 and F12 are here because the F1 run in pckey stops at F10. The size must match the rows:
// spare ones would be zeros, and so match SDL_SCANCODE_UNKNOWN.
constexpr std::array<std::pair<SDL_Scancode, PcKey>, 28> otherkeys = {{
    {SDL_SCANCODE_RETURN, PcKey::enter},
    {SDL_SCANCODE_KP_ENTER, PcKey::keypadenter},
    {SDL_SCANCODE_ESCAPE, PcKey::escape},
    {SDL_SCANCODE_BACKSPACE, PcKey::backspace},
    {SDL_SCANCODE_TAB, PcKey::tab},
    {SDL_SCANCODE_F11, PcKey::f11},
    {SDL_SCANCODE_F12, PcKey::f12},
    {SDL_SCANCODE_HOME, PcKey::home},
    {SDL_SCANCODE_UP, PcKey::up},
    {SDL_SCANCODE_PAGEUP, PcKey::pageup},
    {SDL_SCANCODE_LEFT, PcKey::left},
    {SDL_SCANCODE_RIGHT, PcKey::right},
    {SDL_SCANCODE_END, PcKey::end},
    {SDL_SCANCODE_DOWN, PcKey::down},
    {SDL_SCANCODE_PAGEDOWN, PcKey::pagedown},
    {SDL_SCANCODE_INSERT, PcKey::insert},
    {SDL_SCANCODE_DELETE, PcKey::del},
    {SDL_SCANCODE_KP_7, PcKey::keypad7},
    {SDL_SCANCODE_KP_8, PcKey::keypad8},
    {SDL_SCANCODE_KP_9, PcKey::keypad9},
    {SDL_SCANCODE_KP_4, PcKey::keypad4},
    {SDL_SCANCODE_KP_6, PcKey::keypad6},
    {SDL_SCANCODE_KP_1, PcKey::keypad1},
    {SDL_SCANCODE_KP_2, PcKey::keypad2},
    {SDL_SCANCODE_KP_3, PcKey::keypad3},
    {SDL_SCANCODE_KP_0, PcKey::keypad0},
    {SDL_SCANCODE_KP_PERIOD, PcKey::keypadperiod},
    {SDL_SCANCODE_PRINTSCREEN, PcKey::printscreen},
}};

// Holds only while PcKey lists a run in SDL's order without gaps: SDL_SCANCODE_0 is 9 past
// SDL_SCANCODE_1, so digit1 + 9 must be the zero key.
PcKey offset(PcKey first, int n) {
  return static_cast<PcKey>(static_cast<int>(first) + n);
}

KeyModifiers modifiers(Uint16 mod) {
  return {(mod & KMOD_SHIFT) != 0, (mod & KMOD_CTRL) != 0, (mod & KMOD_ALT) != 0,
          (mod & KMOD_NUM) != 0};
}

}  // namespace

PcKey pckey(SDL_Scancode sc) {
  // SDL numbers the letters, the digit row (1 to 9, then 0) and F1 to F10 in runs.
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return offset(PcKey::a, sc - SDL_SCANCODE_A);
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_0)
    return offset(PcKey::digit1, sc - SDL_SCANCODE_1);
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F10)
    return offset(PcKey::f1, sc - SDL_SCANCODE_F1);
  for (const auto& [scancode, key] : otherkeys)
    if (scancode == sc) return key;
  return PcKey::none;
}

WindowKey windowkey(const SDL_Keysym& key) {
  return windowkey(pckey(key.scancode), modifiers(key.mod));
}

int keypresscode(const SDL_Keysym& key) {
  // The scancode tells the key's place, sym the letter the layout puts there: on a French keyboard
  // the key at Q's place gives 'a'. Other symbols leave 0.
  const char latin = key.sym >= SDLK_a && key.sym <= SDLK_z ? static_cast<char>(key.sym) : 0;
  return keypresscode(pckey(key.scancode), modifiers(key.mod), latin);
}

void KeyTranslator::translate(const SDL_Event& event, std::vector<int>& out) {
  switch (event.type) {
    case SDL_KEYDOWN: {
      const SDL_Keysym& key = event.key.keysym;
      // Set before the early returns, so that a window key or a coded press also drops its text.
      droptext_ = true;
      if (windowkey(key) != WindowKey::none) return;
      if (const int code = keypresscode(key); code != 0) {
        out.push_back(code);
        return;
      }
      // A character key: its text types it, unless Ctrl or Alt turned it into a combination
      // that has no code.
      droptext_ = (key.mod & (KMOD_CTRL | KMOD_ALT)) != 0;
      return;
    }
    case SDL_TEXTINPUT:
      if (!droptext_) textcodes(event.text.text, out);
      droptext_ = false;
      return;
    // A press such as F1 brings no text; its release clears the flag, or the next text would be
    // lost.
    case SDL_KEYUP:
      droptext_ = false;
      return;
    default:
      return;
  }
}

}  // namespace platform
