// A browser's key presses, as KeyboardEvent gives them, turned into the program's key codes:
// the same codes as the window's, and which presses the browser is still to act on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/web/keymap_web.h"

namespace {

using platform::WebKeyPress;
using platform::WindowKey;

// Extended keys lie above 255, so they cannot be mistaken for a typed character's one-byte code:
// Alt-X is 256 + 45 = 301, while the letter x is 120.
constexpr int ext(int scan) {
  return 256 + scan;
}

// One bit each, so that a row can join them with |: ctrl | alt | altgr is 2 + 4 + 16 = 22. The
// joined value is a plain int, which is why press takes an int and not a Mod. The last two are not
// modifier keys but states of the press, a held key's repeat and an unfinished composition.
enum Mod { none = 0, shift = 1, ctrl = 2, alt = 4, meta = 8, altgr = 16, repeat = 32, ime = 64 };

// Builds a press from the key's place (code) and the text it gives (key), the two things the
// translation has to choose between. Strings passed in must stay alive until the press has been
// translated.
WebKeyPress press(const char* code, const char* key, int mods = none) {
  WebKeyPress p;
  p.code = code;
  p.key = key;
  p.shift = (mods & shift) != 0;
  p.ctrl = (mods & ctrl) != 0;
  p.alt = (mods & alt) != 0;
  p.meta = (mods & meta) != 0;
  p.altgraph = (mods & altgr) != 0;
  p.repeat = (mods & repeat) != 0;
  p.composing = (mods & ime) != 0;
  return p;
}

// In both tables of this type a press either has a code and is kept from the browser, or has code
// 0 and is passed on. Presses that break this pairing belong to the window keys' table further
// down.
struct Case {
  std::string name;
  WebKeyPress press;
  int code;
  bool passon;  // the browser acts on it too
};

TEST(WebKeymap, PressesBecomeTheWindowsKeyCodes) {
  // Without Ctrl or Alt the text decides, so KeyF gives 0xA0 under a Cyrillic layout. Under Alt
  // the place decides and the text is ignored, so Option-X is still 301 though it types another
  // sign. Ctrl with a letter, digit or sign goes to the browser, but Ctrl with F1, F10 or a
  // sideways arrow keeps its code. With AltGr the text wins again: Ctrl, Alt and AltGr on KeyQ
  // give 64 for @, not Alt-Q's 272. The keypad has no NumLock flag here; only the text tells 4
  // (52) from Left (331).
  const std::vector<Case> cases = {
      {"a", press("KeyA", "a"), 97, false},
      {"Shift-A", press("KeyA", "A", shift), 65, false},
      {"Shift-1", press("Digit1", "!", shift), 33, false},
      {"digit", press("Digit7", "7"), 55, false},
      {"space does not scroll", press("Space", " "), 32, false},
      {"slash opens no quick find", press("Slash", "/"), 47, false},
      {"Cyrillic a", press("KeyF", "а"), 0xA0, false},
      {"Cyrillic r", press("KeyH", "р"), 0xE0, false},
      {"Shift-Cyrillic Ya", press("KeyZ", "Я", shift), 0x9F, false},
      {"Cyrillic yo", press("Backquote", "ё"), 0xF1, false},
      {"Enter", press("Enter", "Enter"), 13, false},
      {"keypad Enter", press("NumpadEnter", "Enter"), 13, false},
      {"Esc", press("Escape", "Escape"), 27, false},
      {"Backspace does not go back", press("Backspace", "Backspace"), 8, false},
      {"Tab moves the focus to the page's controls", press("Tab", "Tab"), 0, true},
      {"Shift-Tab moves it back", press("Tab", "Tab", shift), 0, true},
      {"Ctrl-A selects all in the browser only", press("KeyA", "a", ctrl), 0, true},
      {"Ctrl-Z", press("KeyZ", "z", ctrl), 0, true},
      {"Ctrl-Shift-C", press("KeyC", "C", ctrl | shift), 0, true},
      {"Ctrl with a Cyrillic layout", press("KeyA", "ф", ctrl), 0, true},
      {"Ctrl-R reloads and gives no code", press("KeyR", "r", ctrl), 0, true},
      {"Ctrl-F finds and gives no code", press("KeyF", "f", ctrl), 0, true},
      {"Ctrl-Shift-R", press("KeyR", "R", ctrl | shift), 0, true},
      {"Ctrl-plus zooms", press("Equal", "+", ctrl | shift), 0, true},
      {"Ctrl-equals zooms", press("Equal", "=", ctrl), 0, true},
      {"Ctrl-minus zooms out", press("Minus", "-", ctrl), 0, true},
      {"Ctrl-0 resets the zoom", press("Digit0", "0", ctrl), 0, true},
      {"Ctrl-keypad plus", press("NumpadAdd", "+", ctrl), 0, true},
      {"Ctrl-keypad minus", press("NumpadSubtract", "-", ctrl), 0, true},
      {"Ctrl-R with a Cyrillic layout", press("KeyR", "к", ctrl), 0, true},
      {"Ctrl with a layout that moves letters", press("KeyQ", "a", ctrl), 0, true},
      {"Ctrl-2 has no code", press("Digit2", "2", ctrl), 0, true},
      {"Alt-X", press("KeyX", "x", alt), ext(45), false},
      {"Alt-X with a Cyrillic layout", press("KeyX", "ч", alt), ext(45), false},
      {"Option-X on a Mac", press("KeyX", "≈", alt), ext(45), false},
      {"Alt-Q", press("KeyQ", "q", alt), ext(16), false},
      {"Alt-M", press("KeyM", "m", alt), ext(50), false},
      {"Alt-1", press("Digit1", "1", alt), ext(120), false},
      {"Alt-0", press("Digit0", "0", alt), ext(129), false},
      {"Alt-comma has no code", press("Comma", ",", alt), 0, true},
      {"F1 opens no help", press("F1", "F1"), ext(59), false},
      {"F5 reloads and gives no code", press("F5", "F5"), 0, true},
      {"Shift-F5", press("F5", "F5", shift), 0, true},
      {"F10", press("F10", "F10"), ext(68), false},
      {"F11 is the browser's full screen", press("F11", "F11"), 0, true},
      {"F12 opens the tools", press("F12", "F12"), 0, true},
      {"Shift-F1", press("F1", "F1", shift), ext(84), false},
      {"Shift-F10", press("F10", "F10", shift), ext(93), false},
      {"Ctrl-F1", press("F1", "F1", ctrl), ext(94), false},
      {"Ctrl-F10", press("F10", "F10", ctrl), ext(103), false},
      {"Alt-F1", press("F1", "F1", alt), ext(104), false},
      {"Alt-F10", press("F10", "F10", alt), ext(113), false},
      {"Shift-F11", press("F11", "F11", shift), 0, true},
      {"Alt-F12", press("F12", "F12", alt), 0, true},
      {"Home", press("Home", "Home"), ext(71), false},
      {"Up", press("ArrowUp", "ArrowUp"), ext(72), false},
      {"PgUp", press("PageUp", "PageUp"), ext(73), false},
      {"Left", press("ArrowLeft", "ArrowLeft"), ext(75), false},
      {"Right", press("ArrowRight", "ArrowRight"), ext(77), false},
      {"End", press("End", "End"), ext(79), false},
      {"Down", press("ArrowDown", "ArrowDown"), ext(80), false},
      {"PgDn", press("PageDown", "PageDown"), ext(81), false},
      {"Ins", press("Insert", "Insert"), ext(82), false},
      {"Del", press("Delete", "Delete"), ext(83), false},
      {"Shift-Left is Left", press("ArrowLeft", "ArrowLeft", shift), ext(75), false},
      {"Ctrl-Left", press("ArrowLeft", "ArrowLeft", ctrl), ext(115), false},
      {"Ctrl-Right", press("ArrowRight", "ArrowRight", ctrl), ext(116), false},
      {"Alt-Left does not go back", press("ArrowLeft", "ArrowLeft", alt), ext(155), false},
      {"Alt-Home", press("Home", "Home", alt), ext(151), false},
      {"keypad 4 without NumLock", press("Numpad4", "ArrowLeft"), ext(75), false},
      {"keypad 4 with NumLock", press("Numpad4", "4"), 52, false},
      {"keypad period without NumLock", press("NumpadDecimal", "Delete"), ext(83), false},
      {"keypad period with NumLock", press("NumpadDecimal", "."), 46, false},
      {"keypad 5 without NumLock", press("Numpad5", "Clear"), 0, true},
      {"held key repeats", press("KeyB", "b", repeat), 98, false},
      {"held F1 repeats", press("F1", "F1", repeat), ext(59), false},
      {"AltGr types its character", press("KeyQ", "@", ctrl | alt | altgr), 64, false},
      {"a character outside code page 866", press("KeyE", "€", altgr), 0, true},
      {"a dead key", press("BracketLeft", "Dead"), 0, true},
      {"a character being composed", press("KeyA", "a", ime), 0, true},
      {"Meta-R is the browser's", press("KeyR", "r", meta), 0, true},
      {"Shift alone", press("ShiftLeft", "Shift", shift), 0, true},
      {"Ctrl alone", press("ControlRight", "Control", ctrl), 0, true},
      {"Alt alone", press("AltLeft", "Alt", alt), 0, true},
      {"CapsLock alone", press("CapsLock", "CapsLock"), 0, true},
      {"Windows key alone", press("MetaLeft", "Meta", meta), 0, true},
      {"an unknown key", press("", "Unidentified"), 0, true},
  };
  for (const Case& c : cases) {
    const platform::WebKeyResult r = platform::translatewebkey(c.press);
    EXPECT_EQ(r.code, c.code) << c.name;
    EXPECT_EQ(r.passon, c.passon) << c.name;
    // No row here is one of the window's own keys, so a code or a pass to the browser must never
    // come with a window action as well.
    EXPECT_EQ(r.windowkey, WindowKey::none) << c.name;
  }
}

// Shift changes what a letter key types, which the key's text says; under Ctrl or Alt the
// code is the letter's or the key's own, whatever the case.
TEST(WebKeymap, ShiftOnLetters) {
  // Not const, because the rows for the whole alphabet are appended below. The rows written out
  // cover what that loop cannot: CapsLock, where the text's case and the Shift flag disagree, and
  // layouts whose text differs from the key's place.
  std::vector<Case> cases = {
      {"Shift-A", press("KeyA", "A", shift), 'A', false},
      {"Shift-Z", press("KeyZ", "Z", shift), 'Z', false},
      {"Shift-M", press("KeyM", "M", shift), 'M', false},
      {"Shift with CapsLock types small", press("KeyA", "a", shift), 'a', false},
      {"CapsLock alone types capitals", press("KeyZ", "Z"), 'Z', false},
      {"Shift-Cyrillic A", press("KeyF", "А", shift), 0x80, false},
      {"Shift-Cyrillic Ya", press("KeyZ", "Я", shift), 0x9F, false},
      {"Shift-Cyrillic er", press("KeyH", "Р", shift), 0x90, false},
      {"Ctrl-Shift-A is the browser's", press("KeyA", "A", ctrl | shift), 0, true},
      {"Ctrl-Shift-Z is the browser's", press("KeyZ", "Z", ctrl | shift), 0, true},
      {"Ctrl-Shift, AZERTY A at Q", press("KeyQ", "A", ctrl | shift), 0, true},
      {"Ctrl-Shift, Cyrillic layout", press("KeyZ", "Я", ctrl | shift), 0, true},
      {"Alt-Shift-A", press("KeyA", "A", alt | shift), ext(30), false},
      {"Alt-Shift-Z", press("KeyZ", "Z", alt | shift), ext(44), false},
      {"Alt-Shift-X", press("KeyX", "X", alt | shift), ext(45), false},
  };
  // Every letter with Shift types its capital; with Alt and Shift it is the key's Alt code
  // (256 + its scan code), with Ctrl and Shift the browser's.
  const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  // Indexed by letter, A first, not by the keyboard's rows: Q is entry 16 and has scan code 16, so
  // Alt-Shift-Q must give 256 + 16 = 272.
  const int scans[] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                       49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
  std::vector<std::string> texts;  // the presses' code and key strings live as long
  // Each letter takes two neighbouring entries, the place at 2 * i and the text at 2 * i + 1: for
  // X, where i is 23, texts[46] is "KeyX" and texts[47] is "X".
  for (int i = 0; i < 26; ++i) {
    texts.push_back(std::string("Key") + letters[i]);
    texts.push_back(std::string(1, letters[i]));
  }
  // A second loop, because the pointers may be taken only once texts is complete. A push_back that
  // makes the vector grow moves its strings, and a short string's characters can move with it,
  // which would leave earlier presses pointing at freed memory.
  for (int i = 0; i < 26; ++i) {
    const char* code = texts[2 * i].c_str();
    const char* key = texts[2 * i + 1].c_str();
    // The capital's own character value is the expected code, from 65 for A to 90 for Z.
    cases.push_back({std::string("Shift-") + key, press(code, key, shift), letters[i], false});
    cases.push_back({std::string("Alt-Shift-") + key, press(code, key, alt | shift), ext(scans[i]),
                     false});
    // Ctrl outweighs Shift: although the text is a capital that would type by itself, the press
    // gives no code and stays with the browser.
    cases.push_back({std::string("Ctrl-Shift-") + key, press(code, key, ctrl | shift), 0, true});
  }
  for (const Case& c : cases) {
    const platform::WebKeyResult r = platform::translatewebkey(c.press);
    EXPECT_EQ(r.code, c.code) << c.name;
    EXPECT_EQ(r.passon, c.passon) << c.name;
  }
}

// Covers the presses that act on the window instead of typing. A held Alt-Enter repeats, and if
// each repeat counted, the full screen would flip back and forth; the repeat therefore does
// nothing, yet is still kept from the browser.
TEST(WebKeymap, WindowKeysActOnceAndGiveNoCode) {
  struct WindowCase {
    std::string name;
    WebKeyPress press;
    WindowKey windowkey;
    bool passon;
  };
  // PrintScreen is the one row that both acts and is passed on, so the window action and passon
  // have to be checked separately.
  const std::vector<WindowCase> cases = {
      {"PrintScreen", press("PrintScreen", "PrintScreen"), WindowKey::screenshot, true},
      {"Alt-Enter", press("Enter", "Enter", alt), WindowKey::fullscreen, false},
      {"Alt-keypad Enter", press("NumpadEnter", "Enter", alt), WindowKey::fullscreen, false},
      {"held Alt-Enter", press("Enter", "Enter", alt | repeat), WindowKey::none, false},
      // With the system's key held the press is the system's or the browser's shortcut.
      {"Meta-Alt-Enter", press("Enter", "Enter", alt | meta), WindowKey::none, true},
      {"Meta-PrintScreen", press("PrintScreen", "PrintScreen", meta), WindowKey::none, true},
  };
  for (const WindowCase& c : cases) {
    const platform::WebKeyResult r = platform::translatewebkey(c.press);
    EXPECT_EQ(r.windowkey, c.windowkey) << c.name;
    // Zero even for Alt-Enter, since the program must not also receive the 13 that Enter alone
    // gives.
    EXPECT_EQ(r.code, 0) << c.name;
    EXPECT_EQ(r.passon, c.passon) << c.name;
  }
}

// The page passes KeyboardEvent.key on as it comes: empty from some virtual keyboards, and
// whatever bytes a broken input method leaves. Text that is not one whole, well-formed
// UTF-8 character types nothing, whichever key it comes with.
TEST(WebKeymap, EmptyOrMalformedKeyTextTypesNothing) {
  // The text is a string_view so that a row can have no data at all, or a length that stops before
  // the characters behind it.
  struct BadText {
    std::string name;
    std::string_view key;
  };
  // The three empty texts differ in what lies behind them: no pointer, a terminating zero, and the
  // letter b, which a reader ignoring the length would type. The overlong rows would pass a
  // decoder that only joins the bits: 0xC1 0xA1 gives 0x61, the letter a. The last row would come
  // out as 0x110000, one past the highest code point.
  const std::vector<BadText> texts = {
      {"empty", std::string_view()},
      {"an empty string", std::string_view("")},
      {"empty, in the middle of other text", std::string_view("ab").substr(1, 0)},
      {"a lone continuation byte", "\x80"},
      {"a continuation byte after a letter", "a\x80"},
      {"the first byte of a Cyrillic letter", "\xD0"},
      {"two of a euro sign's three bytes", "\xE2\x82"},
      {"three of a four-byte sequence", "\xF0\x9F\x98"},
      {"a byte never used in UTF-8", "\xFF"},
      {"a five-byte lead", "\xF8\x88\x80\x80\x80"},
      {"an overlong a", "\xC1\xA1"},
      {"an overlong space", "\xE0\x80\xA0"},
      {"an overlong Cyrillic a", "\xE0\x90\xB0"},
      {"an encoded NUL", "\xC0\x80"},
      {"a surrogate", "\xED\xA0\x80"},
      {"past the last code point", "\xF4\x90\x80\x80"},
  };
  // Places that might tempt the translation to fall back on the key when the text fails: Space
  // must not give 32 by itself, nor Numpad4 the code of Left. The empty name is a key the browser
  // could not identify.
  for (const char* code : {"KeyA", "KeyF", "Space", "Numpad4", ""}) {
    for (const BadText& t : texts) {
      // Filled in by hand because press takes a const char*, which would lose the length and could
      // not carry the view without data.
      WebKeyPress p;
      p.code = code;
      p.key = t.key;
      const platform::WebKeyResult r = platform::translatewebkey(p);
      EXPECT_EQ(r.code, 0) << t.name << " at " << code;
      EXPECT_EQ(r.windowkey, WindowKey::none) << t.name << " at " << code;
      // The browser keeps such a press, so an input method that sent half a character is not cut
      // off from its own handling.
      EXPECT_TRUE(r.passon) << t.name << " at " << code;
    }
  }
  // A whole character just after such text is still read as itself.
  EXPECT_EQ(platform::translatewebkey(press("KeyF", "а")).code, 0xA0);
}

// The names are matched by place alone, with no text or modifiers involved. Both ends of the
// letters and digits are tried, and F9 with F10, where the number grows to two digits.
TEST(WebKeymap, KeyPlacesFollowThePcKeyboard) {
  using platform::PcKey;
  EXPECT_EQ(platform::webpckey("KeyA"), PcKey::a);
  EXPECT_EQ(platform::webpckey("KeyZ"), PcKey::z);
  EXPECT_EQ(platform::webpckey("Digit1"), PcKey::digit1);
  EXPECT_EQ(platform::webpckey("Digit9"), PcKey::digit9);
  EXPECT_EQ(platform::webpckey("Digit0"), PcKey::digit0);
  EXPECT_EQ(platform::webpckey("F1"), PcKey::f1);
  EXPECT_EQ(platform::webpckey("F9"), PcKey::f9);
  EXPECT_EQ(platform::webpckey("F10"), PcKey::f10);
  // Near misses that matching by prefix alone would accept: a small letter, one letter too many,
  // none, a missing digit, and numbers just outside F1 to F12. Numpad5 is a real key but has no
  // place in the table, which fits its giving no code without NumLock.
  for (const char* other : {"Keya", "KeyAB", "Key", "Digit", "F0", "F13", "Numpad5", "IntlBackslash"})
    EXPECT_EQ(platform::webpckey(other), PcKey::none) << other;
}

}  // namespace
