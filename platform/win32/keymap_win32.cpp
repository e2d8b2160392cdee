#include "platform/win32/keymap_win32.h"

#include <array>
#include <utility>

namespace platform {
namespace {

// Scan codes of the letter keys in the order of PcKey::a to PcKey::z.
constexpr std::array<unsigned, 26> letterscan = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,
                                                 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31,
                                                 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16,
                                                 0x2F, 0x11, 0x2D, 0x15, 0x2C};

// The cursor block's virtual keys, which the keypad gives too (without the extended flag)
// while NumLock is off.
constexpr std::array<std::pair<unsigned, std::pair<PcKey, PcKey>>, 10> navkeys = {{
    {vk::home, {PcKey::home, PcKey::keypad7}},
    {vk::up, {PcKey::up, PcKey::keypad8}},
    {vk::pageup, {PcKey::pageup, PcKey::keypad9}},
    {vk::left, {PcKey::left, PcKey::keypad4}},
    {vk::right, {PcKey::right, PcKey::keypad6}},
    {vk::end, {PcKey::end, PcKey::keypad1}},
    {vk::down, {PcKey::down, PcKey::keypad2}},
    {vk::pagedown, {PcKey::pagedown, PcKey::keypad3}},
    {vk::insert, {PcKey::insert, PcKey::keypad0}},
    {vk::del, {PcKey::del, PcKey::keypadperiod}},
}};

// The keypad's digits with NumLock on, 0 to 9, as PC keys; 5 has no cursor key behind it.
constexpr std::array<PcKey, 10> keypaddigits = {
    PcKey::keypad0, PcKey::keypad1, PcKey::keypad2, PcKey::keypad3, PcKey::keypad4,
    PcKey::none,    PcKey::keypad6, PcKey::keypad7, PcKey::keypad8, PcKey::keypad9};

PcKey offset(PcKey first, unsigned n) {
  return static_cast<PcKey>(static_cast<int>(first) + static_cast<int>(n));
}

}  // namespace

PcKey win32pckey(const Win32KeyPress& press) {
  const unsigned v = press.vkey;
  if (v >= vk::f1 && v <= vk::f12) return offset(PcKey::f1, v - vk::f1);
  for (const auto& [key, pc] : navkeys)
    if (v == key) return press.extended ? pc.first : pc.second;
  switch (v) {
    case vk::enter: return press.extended ? PcKey::keypadenter : PcKey::enter;
    case vk::escape: return PcKey::escape;
    case vk::back: return PcKey::backspace;
    case vk::tab: return PcKey::tab;
    case vk::snapshot: return PcKey::printscreen;
    case vk::decimal: return PcKey::keypadperiod;
    default: break;
  }
  if (v >= vk::numpad0 && v <= vk::numpad0 + 9) return keypaddigits[v - vk::numpad0];
  // Letters and digits by their place.
  if (!press.extended) {
    for (unsigned i = 0; i < letterscan.size(); ++i)
      if (press.scan == letterscan[i]) return offset(PcKey::a, i);
    if (press.scan >= 0x02 && press.scan <= 0x0B) return offset(PcKey::digit1, press.scan - 0x02);
  }
  // Input that came without a scan code: the virtual key, as on a US keyboard.
  if (press.scan == 0) {
    if (v >= 'A' && v <= 'Z') return offset(PcKey::a, v - 'A');
    if (v >= '1' && v <= '9') return offset(PcKey::digit1, v - '1');
    if (v == '0') return PcKey::digit0;
  }
  return PcKey::none;
}

void Win32KeyTranslator::keydown(const Win32KeyPress& press, std::vector<int>& out,
                                 WindowKey& windowkey) {
  const PcKey key = win32pckey(press);
  droptext_ = true;
  windowkey = platform::windowkey(key, press.mods);
  if (windowkey != WindowKey::none) return;
  // The letter that the layout puts on the key: Windows names letter keys by it.
  const char latin =
      press.vkey >= 'A' && press.vkey <= 'Z' ? static_cast<char>(press.vkey - 'A' + 'a') : 0;
  if (const int code = keypresscode(key, press.mods, latin); code != 0) {
    out.push_back(code);
    return;
  }
  // A character key: its WM_CHAR types it, unless Ctrl or Alt made it a combination that
  // has no code.
  droptext_ = press.mods.ctrl || press.mods.alt;
}

void Win32KeyTranslator::character(unsigned unit, std::vector<int>& out) {
  const bool drop = droptext_;
  droptext_ = false;
  if (drop || unit == 0 || (unit >= 0xD800 && unit <= 0xDFFF)) return;
  char utf8[4] = {};
  if (unit < 0x80) {
    utf8[0] = static_cast<char>(unit);
  } else if (unit < 0x800) {
    utf8[0] = static_cast<char>(0xC0 | unit >> 6);
    utf8[1] = static_cast<char>(0x80 | (unit & 0x3F));
  } else {
    utf8[0] = static_cast<char>(0xE0 | unit >> 12);
    utf8[1] = static_cast<char>(0x80 | (unit >> 6 & 0x3F));
    utf8[2] = static_cast<char>(0x80 | (unit & 0x3F));
  }
  textcodes(utf8, out);
}

}  // namespace platform
