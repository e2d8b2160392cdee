#include "platform/keymap_sdl.h"

#include <array>
#include <string_view>

#include "platform/cp866.h"

namespace platform {
namespace {

constexpr int extended(int scan) {
  return 256 + scan;
}

// BIOS scan codes of the letter keys A to Z, by their place on a US keyboard.
constexpr std::array<int, 26> letterscan = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                            49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

// The cursor block: the code of each key alone, with Ctrl and with Alt.
struct Navkey {
  SDL_Scancode key;
  SDL_Scancode keypad;  // the same key on the keypad with NumLock off
  int plain, ctrl, alt;
};
constexpr std::array<Navkey, 10> navkeys = {{
    {SDL_SCANCODE_HOME, SDL_SCANCODE_KP_7, 71, 119, 151},
    {SDL_SCANCODE_UP, SDL_SCANCODE_KP_8, 72, 141, 152},
    {SDL_SCANCODE_PAGEUP, SDL_SCANCODE_KP_9, 73, 132, 153},
    {SDL_SCANCODE_LEFT, SDL_SCANCODE_KP_4, 75, 115, 155},
    {SDL_SCANCODE_RIGHT, SDL_SCANCODE_KP_6, 77, 116, 157},
    {SDL_SCANCODE_END, SDL_SCANCODE_KP_1, 79, 117, 159},
    {SDL_SCANCODE_DOWN, SDL_SCANCODE_KP_2, 80, 145, 160},
    {SDL_SCANCODE_PAGEDOWN, SDL_SCANCODE_KP_3, 81, 118, 161},
    {SDL_SCANCODE_INSERT, SDL_SCANCODE_KP_0, 82, 146, 162},
    {SDL_SCANCODE_DELETE, SDL_SCANCODE_KP_PERIOD, 83, 147, 163},
}};

}  // namespace

WindowKey windowkey(const SDL_Keysym& key) {
  if (key.scancode == SDL_SCANCODE_PRINTSCREEN) return WindowKey::screenshot;
  const bool enter = key.scancode == SDL_SCANCODE_RETURN || key.scancode == SDL_SCANCODE_KP_ENTER;
  if (enter && (key.mod & KMOD_ALT) != 0) return WindowKey::fullscreen;
  return WindowKey::none;
}

int keypresscode(const SDL_Keysym& key) {
  const bool alt = (key.mod & KMOD_ALT) != 0;
  const bool ctrl = (key.mod & KMOD_CTRL) != 0;
  const bool shift = (key.mod & KMOD_SHIFT) != 0;
  const SDL_Scancode sc = key.scancode;

  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F10) {
    const int base = alt ? 104 : ctrl ? 94 : shift ? 84 : 59;
    return extended(base + (sc - SDL_SCANCODE_F1));
  }
  if (sc == SDL_SCANCODE_F11 || sc == SDL_SCANCODE_F12) {
    const int base = alt ? 139 : ctrl ? 137 : shift ? 135 : 133;
    return extended(base + (sc - SDL_SCANCODE_F11));
  }

  const bool numlock = (key.mod & KMOD_NUM) != 0;
  for (const Navkey& n : navkeys) {
    if (sc == n.key || (sc == n.keypad && !numlock))
      return extended(alt ? n.alt : ctrl ? n.ctrl : n.plain);
  }

  switch (sc) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      return 13;
    case SDL_SCANCODE_ESCAPE:
      return 27;
    case SDL_SCANCODE_BACKSPACE:
      return 8;
    case SDL_SCANCODE_TAB:
      return shift ? extended(15) : 9;
    default:
      break;
  }

  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) {
    if (alt) return extended(letterscan[sc - SDL_SCANCODE_A]);
    // Ctrl takes the letter of the layout where it is Latin, else the key's place.
    if (ctrl)
      return key.sym >= SDLK_a && key.sym <= SDLK_z ? key.sym - SDLK_a + 1
                                                    : sc - SDL_SCANCODE_A + 1;
  }
  // SDL_SCANCODE_1 to SDL_SCANCODE_9 and then SDL_SCANCODE_0, as on the keyboard.
  if (alt && sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_0)
    return extended(120 + (sc - SDL_SCANCODE_1));
  return 0;
}

void textcodes(const char* utf8, std::vector<int>& out) {
  const std::string_view text(utf8);
  for (std::size_t i = 0; i < text.size();) {
    const long cp = utf8next(text, i);
    if (cp <= 0) continue;
    const int code = cp866code(static_cast<char32_t>(cp));
    if (code > 0) out.push_back(code);
  }
}

void KeyTranslator::translate(const SDL_Event& event, std::vector<int>& out) {
  switch (event.type) {
    case SDL_KEYDOWN: {
      const SDL_Keysym& key = event.key.keysym;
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
    case SDL_KEYUP:
      droptext_ = false;
      return;
    default:
      return;
  }
}

}  // namespace platform
