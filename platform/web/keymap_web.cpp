#include "platform/web/keymap_web.h"

#include <array>
#include <utility>

#include "platform/cp866.h"

namespace platform {
namespace {

constexpr std::array<std::pair<std::string_view, PcKey>, 29> namedkeys = {{
    {"Enter", PcKey::enter},
    {"NumpadEnter", PcKey::keypadenter},
    {"Escape", PcKey::escape},
    {"Backspace", PcKey::backspace},
    {"Tab", PcKey::tab},
    {"F10", PcKey::f10},
    {"F11", PcKey::f11},
    {"F12", PcKey::f12},
    {"Home", PcKey::home},
    {"ArrowUp", PcKey::up},
    {"PageUp", PcKey::pageup},
    {"ArrowLeft", PcKey::left},
    {"ArrowRight", PcKey::right},
    {"End", PcKey::end},
    {"ArrowDown", PcKey::down},
    {"PageDown", PcKey::pagedown},
    {"Insert", PcKey::insert},
    {"Delete", PcKey::del},
    {"Numpad7", PcKey::keypad7},
    {"Numpad8", PcKey::keypad8},
    {"Numpad9", PcKey::keypad9},
    {"Numpad4", PcKey::keypad4},
    {"Numpad6", PcKey::keypad6},
    {"Numpad1", PcKey::keypad1},
    {"Numpad2", PcKey::keypad2},
    {"Numpad3", PcKey::keypad3},
    {"Numpad0", PcKey::keypad0},
    {"NumpadDecimal", PcKey::keypadperiod},
    {"PrintScreen", PcKey::printscreen},
}};

PcKey offset(PcKey first, int n) {
  return static_cast<PcKey>(static_cast<int>(first) + n);
}

bool iskeypad(PcKey key) {
  return key >= PcKey::keypad7 && key <= PcKey::keypadperiod;
}

// The key text as one code point, or -1 when it is a key's name.
long onecharacter(std::string_view key) {
  std::size_t i = 0;
  const long cp = utf8next(key, i);
  return cp > 0 && i == key.size() ? cp : -1;
}

// Every key has a text: a character or a name. Without one, or with broken UTF-8, nothing
// tells a keypad key with Num Lock from one without, nor what a letter key typed.
bool readable(std::string_view key) {
  if (key.empty()) return false;
  for (std::size_t i = 0; i < key.size();)
    if (utf8next(key, i) <= 0) return false;
  return true;
}

}  // namespace

PcKey webpckey(std::string_view code) {
  if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z')
    return offset(PcKey::a, code[3] - 'A');
  if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9')
    return code[5] == '0' ? PcKey::digit0 : offset(PcKey::digit1, code[5] - '1');
  if (code.size() == 2 && code[0] == 'F' && code[1] >= '1' && code[1] <= '9')
    return offset(PcKey::f1, code[1] - '1');
  for (const auto& [name, key] : namedkeys)
    if (name == code) return key;
  return PcKey::none;
}

WebKeyResult translatewebkey(const WebKeyPress& press) {
  WebKeyResult result;
  if (press.composing || !readable(press.key)) return result;
  const PcKey key = webpckey(press.code);
  const long typed = onecharacter(press.key);
  // AltGr types characters; some systems report it as Ctrl and Alt held together.
  const bool combining = !press.altgraph;
  KeyModifiers mods{press.shift, press.ctrl && combining, press.alt && combining, false};
  // The keypad types digits exactly when NumLock is on.
  if (iskeypad(key)) mods.numlock = typed > 0;

  result.windowkey = windowkey(key, mods);
  if (result.windowkey != WindowKey::none) {
    // With the system's key held (Win-PrintScreen, Cmd-Alt-Enter) the press is the system's.
    if (press.repeat || press.meta) result.windowkey = WindowKey::none;
    // The system's own picture of the screen is left to it.
    result.passon = key == PcKey::printscreen || press.meta;
    return result;
  }

  const char latin = typed >= 'a' && typed <= 'z'   ? static_cast<char>(typed)
                     : typed >= 'A' && typed <= 'Z' ? static_cast<char>(typed - 'A' + 'a')
                                                    : 0;
  result.code = keypresscode(key, mods, latin);
  if (result.code == 0 && typed > 0 && !mods.ctrl && !mods.alt) {
    const int code = cp866code(static_cast<char32_t>(typed));
    if (code > 0) result.code = code;
  }
  if (result.code == 0) return result;

  // A key the browser acts on is the browser's alone: a reload or a search that also ran an
  // experiment would do two things at once. Tab takes the focus from the picture to the
  // page's controls, so that no keyboard is trapped in the picture; for the program it is
  // only one of the keys that run an experiment.
  const bool browsershortcut = press.meta || (mods.ctrl && key >= PcKey::a && key <= PcKey::z) ||
                               key == PcKey::f5 || key == PcKey::f11 || key == PcKey::f12 ||
                               key == PcKey::tab;
  if (browsershortcut) result.code = 0;
  result.passon = browsershortcut;
  return result;
}

}  // namespace platform
