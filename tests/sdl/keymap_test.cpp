// SDL keyboard events, as the window gets them, turned into the program's key codes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/sdl/keymap_sdl.h"

namespace {

using platform::KeyTranslator;
using ::testing::ElementsAreArray;

// Builds the key-down event a window gets. mod is the modifier state the event carries, not a key
// press of its own; chord adds that as a separate event. repeat stands for the presses SDL sends
// while a key is held.
SDL_Event press(SDL_Scancode sc, SDL_Keycode sym, Uint16 mod = KMOD_NONE, bool repeat = false) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.repeat = repeat ? 1 : 0;
  e.key.keysym.scancode = sc;
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  return e;
}

// Starts from press so that the scan code, the key symbol and the modifiers match the key-down
// event, then overwrites type and state. Both have to change, since press has set them to a key
// going down.
SDL_Event release(SDL_Scancode sc, SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
  SDL_Event e = press(sc, sym, mod);
  e.type = SDL_KEYUP;
  e.key.state = SDL_RELEASED;
  return e;
}

SDL_Event text(const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  // strncpy copies at most one byte less than the array and fills what is left over with zeros, so
  // the short strings used here end in a null. A longer string would be cut, possibly in the
  // middle of a UTF-8 character.
  std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
  return e;
}

// A key struck and let go, with its text when it types one, as SDL under X delivers it.
std::vector<SDL_Event> stroke(SDL_Scancode sc, SDL_Keycode sym, Uint16 mod = KMOD_NONE,
                              const char* typed = nullptr) {
  // The text comes right after the press and before the release, and the cases rely on that order.
  // With typed left null there is no text event at all, as for Enter or F1.
  std::vector<SDL_Event> events{press(sc, sym, mod)};
  if (typed != nullptr) events.push_back(text(typed));
  events.push_back(release(sc, sym, mod));
  return events;
}

// The same, with a modifier key pressed before and let go after.
std::vector<SDL_Event> chord(SDL_Scancode modkey, Uint16 mod, SDL_Scancode sc, SDL_Keycode sym,
                             const char* typed = nullptr) {
  // The modifier's own press already carries mod, while its release carries KMOD_NONE because the
  // key is up by then. Its symbol is SDLK_UNKNOWN, so a result can depend only on its scan code
  // and mod. Ctrl-A without text becomes four events: Ctrl down, A down, A up, Ctrl up.
  std::vector<SDL_Event> events{press(modkey, SDLK_UNKNOWN, mod)};
  for (const SDL_Event& e : stroke(sc, sym, mod, typed)) events.push_back(e);
  events.push_back(release(modkey, SDLK_UNKNOWN));
  return events;
}

// Each call has a translator of its own, so nothing remembered from one case reaches the next,
// while all events of one call share it. The callers expect the codes of the whole sequence, so
// translate has to add to out and not replace what is there.
std::vector<int> codes(const std::vector<SDL_Event>& events) {
  KeyTranslator keys;
  std::vector<int> out;
  for (const SDL_Event& e : events) keys.translate(e, out);
  return out;
}

// Writes an extended key the way codes returns it, as one number: ext(59), which is F1, is 315.
// The tests that compare codes directly use this; those that go through check write 0, 59 instead.
constexpr int ext(int scan) {
  return 256 + scan;
}

// expected is written in the queued form, so F1 is {0, 59} and not 315. An empty list says that
// the events must give no code at all.
struct Case {
  std::string name;
  std::vector<SDL_Event> events;
  std::vector<int> expected;
};

// The codes of the case's events, in the form pushkey queues them (an extended key as 256 +
// scan code gives 0 and then the scan code), against its own.
void check(const Case& c) {
  std::vector<int> queued;
  for (int code : codes(c.events)) {
    // The limit is 256 and not 128 because the Cyrillic letters of code page 866 lie above 127 and
    // are still single codes: 0xE0 goes through whole, while 315 becomes 0 and 59.
    if (code >= 256) {
      queued.push_back(0);
      queued.push_back(code - 256);
    } else {
      queued.push_back(code);
    }
  }
  // The match covers order and length, so a surplus code fails as much as a missing one. EXPECT
  // lets the remaining cases run after a failure, and the name tells which row it was.
  EXPECT_THAT(queued, ElementsAreArray(c.expected)) << c.name;
}

TEST(Keymap, EventsBecomeKeyCodes) {
  const Uint16 lshift = KMOD_LSHIFT, lctrl = KMOD_LCTRL, lalt = KMOD_LALT;
  // Ctrl with a letter gives its place in the alphabet, A as 1 and Z as 26, and Alt gives the scan
  // code of the key's place, X as 45. With a Cyrillic layout the symbol is no Latin letter, so
  // Ctrl goes by the place too: 0x444 on the A key still gives 1. Lower-case Cyrillic is split in
  // code page 866, which is why а is 0xA0 but р is 0xE0. Rows that send text along with Ctrl or
  // Alt check that it adds no second code.
  const std::vector<Case> cases = {
      {"a", stroke(SDL_SCANCODE_A, SDLK_a, 0, "a"), {97}},
      {"Shift-A", chord(SDL_SCANCODE_LSHIFT, lshift, SDL_SCANCODE_A, SDLK_a, "A"), {65}},
      {"Shift-1", chord(SDL_SCANCODE_LSHIFT, lshift, SDL_SCANCODE_1, SDLK_1, "!"), {33}},
      {"digit", stroke(SDL_SCANCODE_7, SDLK_7, 0, "7"), {55}},
      {"space", stroke(SDL_SCANCODE_SPACE, SDLK_SPACE, 0, " "), {32}},
      {"Cyrillic a", stroke(SDL_SCANCODE_F, 0x430, 0, "а"), {0xA0}},
      {"Cyrillic r", stroke(SDL_SCANCODE_H, 0x440, 0, "р"), {0xE0}},
      {"Shift-Cyrillic Ya", chord(SDL_SCANCODE_LSHIFT, lshift, SDL_SCANCODE_Z, 0x44F, "Я"), {0x9F}},
      {"Cyrillic yo", stroke(SDL_SCANCODE_GRAVE, 0x451, 0, "ё"), {0xF1}},
      {"Enter", stroke(SDL_SCANCODE_RETURN, SDLK_RETURN), {13}},
      {"keypad Enter", stroke(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER), {13}},
      {"Esc", stroke(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE), {27}},
      {"Backspace", stroke(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE), {8}},
      {"Tab", stroke(SDL_SCANCODE_TAB, SDLK_TAB), {9}},
      {"Shift-Tab", chord(SDL_SCANCODE_LSHIFT, lshift, SDL_SCANCODE_TAB, SDLK_TAB), {0, 15}},
      {"Ctrl-A", chord(SDL_SCANCODE_LCTRL, lctrl, SDL_SCANCODE_A, SDLK_a), {1}},
      {"Ctrl-Z", chord(SDL_SCANCODE_LCTRL, lctrl, SDL_SCANCODE_Z, SDLK_z), {26}},
      {"Ctrl-C, text after it", chord(SDL_SCANCODE_LCTRL, lctrl, SDL_SCANCODE_C, SDLK_c, "c"), {3}},
      {"Ctrl with a Cyrillic layout",
       chord(SDL_SCANCODE_RCTRL, KMOD_RCTRL, SDL_SCANCODE_A, 0x444, "ф"),
       {1}},
      {"Ctrl-2 has no code", chord(SDL_SCANCODE_LCTRL, lctrl, SDL_SCANCODE_2, SDLK_2, "2"), {}},
      {"Alt-X", chord(SDL_SCANCODE_LALT, lalt, SDL_SCANCODE_X, SDLK_x, "x"), {0, 45}},
      {"right Alt-X", chord(SDL_SCANCODE_RALT, KMOD_RALT, SDL_SCANCODE_X, SDLK_x, "x"), {0, 45}},
      {"Alt-X with a Cyrillic layout",
       chord(SDL_SCANCODE_LALT, lalt, SDL_SCANCODE_X, 0x447, "ч"),
       {0, 45}},
      {"Alt-Q", chord(SDL_SCANCODE_LALT, lalt, SDL_SCANCODE_Q, SDLK_q, "q"), {0, 16}},
      {"Alt-M", chord(SDL_SCANCODE_LALT, lalt, SDL_SCANCODE_M, SDLK_m, "m"), {0, 50}},
      {"Alt-1", chord(SDL_SCANCODE_LALT, lalt, SDL_SCANCODE_1, SDLK_1, "1"), {0, 120}},
      {"Alt-0", chord(SDL_SCANCODE_LALT, lalt, SDL_SCANCODE_0, SDLK_0, "0"), {0, 129}},
      {"Alt-comma has no code",
       chord(SDL_SCANCODE_LALT, lalt, SDL_SCANCODE_COMMA, SDLK_COMMA, ","),
       {}},
      {"F1", stroke(SDL_SCANCODE_F1, SDLK_F1), {0, 59}},
      {"F10", stroke(SDL_SCANCODE_F10, SDLK_F10), {0, 68}},
      {"F11", stroke(SDL_SCANCODE_F11, SDLK_F11), {0, 133}},
      {"F12", stroke(SDL_SCANCODE_F12, SDLK_F12), {0, 134}},
      {"Shift-F1", chord(SDL_SCANCODE_LSHIFT, lshift, SDL_SCANCODE_F1, SDLK_F1), {0, 84}},
      {"Shift-F10", chord(SDL_SCANCODE_RSHIFT, KMOD_RSHIFT, SDL_SCANCODE_F10, SDLK_F10), {0, 93}},
      {"Ctrl-F1", chord(SDL_SCANCODE_LCTRL, lctrl, SDL_SCANCODE_F1, SDLK_F1), {0, 94}},
      {"Ctrl-F10", chord(SDL_SCANCODE_LCTRL, lctrl, SDL_SCANCODE_F10, SDLK_F10), {0, 103}},
      {"Alt-F1", chord(SDL_SCANCODE_LALT, lalt, SDL_SCANCODE_F1, SDLK_F1), {0, 104}},
      {"Alt-F10", chord(SDL_SCANCODE_LALT, lalt, SDL_SCANCODE_F10, SDLK_F10), {0, 113}},
      {"Home", stroke(SDL_SCANCODE_HOME, SDLK_HOME), {0, 71}},
      {"Up", stroke(SDL_SCANCODE_UP, SDLK_UP), {0, 72}},
      {"PgUp", stroke(SDL_SCANCODE_PAGEUP, SDLK_PAGEUP), {0, 73}},
      {"Left", stroke(SDL_SCANCODE_LEFT, SDLK_LEFT), {0, 75}},
      {"Right", stroke(SDL_SCANCODE_RIGHT, SDLK_RIGHT), {0, 77}},
      {"End", stroke(SDL_SCANCODE_END, SDLK_END), {0, 79}},
      {"Down", stroke(SDL_SCANCODE_DOWN, SDLK_DOWN), {0, 80}},
      {"PgDn", stroke(SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN), {0, 81}},
      {"Ins", stroke(SDL_SCANCODE_INSERT, SDLK_INSERT), {0, 82}},
      {"Del", stroke(SDL_SCANCODE_DELETE, SDLK_DELETE), {0, 83}},
      {"Shift-Left is Left",
       chord(SDL_SCANCODE_LSHIFT, lshift, SDL_SCANCODE_LEFT, SDLK_LEFT),
       {0, 75}},
      {"Ctrl-Left", chord(SDL_SCANCODE_LCTRL, lctrl, SDL_SCANCODE_LEFT, SDLK_LEFT), {0, 115}},
      {"Ctrl-Right", chord(SDL_SCANCODE_LCTRL, lctrl, SDL_SCANCODE_RIGHT, SDLK_RIGHT), {0, 116}},
      {"keypad 4 without NumLock", stroke(SDL_SCANCODE_KP_4, SDLK_KP_4), {0, 75}},
      {"keypad 4 with NumLock", stroke(SDL_SCANCODE_KP_4, SDLK_KP_4, KMOD_NUM, "4"), {52}},
      {"Shift alone", stroke(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, lshift), {}},
      {"Ctrl alone", stroke(SDL_SCANCODE_RCTRL, SDLK_RCTRL, KMOD_RCTRL), {}},
      {"Alt alone", stroke(SDL_SCANCODE_LALT, SDLK_LALT, lalt), {}},
      {"CapsLock alone", stroke(SDL_SCANCODE_CAPSLOCK, SDLK_CAPSLOCK, KMOD_CAPS), {}},
      {"Windows key alone", stroke(SDL_SCANCODE_LGUI, SDLK_LGUI, KMOD_LGUI), {}},
      {"held key repeats",
       {press(SDL_SCANCODE_B, SDLK_b), text("b"), press(SDL_SCANCODE_B, SDLK_b, 0, true), text("b"),
        press(SDL_SCANCODE_B, SDLK_b, 0, true), text("b"), release(SDL_SCANCODE_B, SDLK_b)},
       {98, 98, 98}},
      {"held F1 repeats",
       {press(SDL_SCANCODE_F1, SDLK_F1), press(SDL_SCANCODE_F1, SDLK_F1, 0, true),
        release(SDL_SCANCODE_F1, SDLK_F1)},
       {0, 59, 0, 59}},
      {"text of several characters", {text("Да!")}, {0x84, 0xA0, 33}},
      {"characters outside code page 866", {text("€ä中")}, {}},
      {"PrintScreen is the window's", stroke(SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN), {}},
      {"Alt-Enter is the window's",
       chord(SDL_SCANCODE_LALT, lalt, SDL_SCANCODE_RETURN, SDLK_RETURN, "\r"),
       {}},
  };
  for (const Case& c : cases) check(c);
}

// The keypad's keys: with NumLock off each is its cursor key, with NumLock on it types its
// digit; each gives its own code either way.
TEST(Keymap, EachKeypadKeyGivesItsOwnCodeWithNumLockOnAndOff) {
  // sym is the same with NumLock on or off, so only the modifier state and the text tell the two
  // apart.
  struct Pad {
    const char* name;
    SDL_Scancode sc;
    SDL_Keycode sym;
    const char* typed;  // with NumLock
    std::vector<int> cursor;  // without
  };
  // The cursor codes have gaps, from 73 to 75, 75 to 77 and 77 to 79, so they can't be counted
  // straight through the digits. Keypad 5 has no cursor code, and its empty list demands silence
  // without NumLock.
  const Pad pads[] = {
      {"keypad 7", SDL_SCANCODE_KP_7, SDLK_KP_7, "7", {0, 71}},
      {"keypad 8", SDL_SCANCODE_KP_8, SDLK_KP_8, "8", {0, 72}},
      {"keypad 9", SDL_SCANCODE_KP_9, SDLK_KP_9, "9", {0, 73}},
      {"keypad 4", SDL_SCANCODE_KP_4, SDLK_KP_4, "4", {0, 75}},
      {"keypad 5", SDL_SCANCODE_KP_5, SDLK_KP_5, "5", {}},
      {"keypad 6", SDL_SCANCODE_KP_6, SDLK_KP_6, "6", {0, 77}},
      {"keypad 1", SDL_SCANCODE_KP_1, SDLK_KP_1, "1", {0, 79}},
      {"keypad 2", SDL_SCANCODE_KP_2, SDLK_KP_2, "2", {0, 80}},
      {"keypad 3", SDL_SCANCODE_KP_3, SDLK_KP_3, "3", {0, 81}},
      {"keypad 0", SDL_SCANCODE_KP_0, SDLK_KP_0, "0", {0, 82}},
      {"keypad period", SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, ".", {0, 83}},
  };
  for (const Pad& p : pads) {
    check({std::string(p.name) + " without NumLock", stroke(p.sc, p.sym), p.cursor});
    // The expected code is the typed character itself, "4" giving 52, so typed must be a single
    // ASCII character. As the list holds nothing else, the press must not add the cursor code: 0,
    // 75, 52 would fail.
    check({std::string(p.name) + " with NumLock", stroke(p.sc, p.sym, KMOD_NUM, p.typed),
           {static_cast<unsigned char>(p.typed[0])}});
  }
}

// The first and the last key of each run of keys the translator counts through (the letters
// by place and by the layout's letter, the digit row, F1 to F10, F11 and F12), alone and
// with Shift, Ctrl and Alt; the text SDL sends after a press comes too.
TEST(Keymap, TheEndsOfEachRunOfKeysAloneAndWithEachModifier) {
  // The four lists are the results for the same key alone and with each modifier, in queued form.
  // typed is also the text sent with Ctrl and with Alt; shifted is used with Shift only.
  struct End {
    const char* name;
    SDL_Scancode sc;
    SDL_Keycode sym;
    const char *typed, *shifted;  // text alone and with Shift; none for a key without
    std::vector<int> alone, shift, ctrl, alt;
  };
  // An end of a run shows a count that is off by one. SDL puts 0 after 9 in its scan codes, so
  // Alt-1 is 120 and Alt-0 is 120 + 9 = 129. F1 to F10 move by 25, 35 and 45 with Shift, Ctrl and
  // Alt, 59 becoming 84, 94 and 104, but F11 and F12 have a run of their own and move by 2, 133
  // becoming 135, 137 and 139. Alt with letters follows the keyboard rows and not the alphabet: Q
  // is 16, A is 30.
  const End ends[] = {
      {"A", SDL_SCANCODE_A, SDLK_a, "a", "A", {97}, {65}, {1}, {0, 30}},
      {"Z", SDL_SCANCODE_Z, SDLK_z, "z", "Z", {122}, {90}, {26}, {0, 44}},
      // AZERTY: Ctrl takes the layout's letter, Alt the key's place.
      {"AZERTY A at Q's place", SDL_SCANCODE_Q, SDLK_a, "a", "A", {97}, {65}, {1}, {0, 16}},
      {"AZERTY Z at W's place", SDL_SCANCODE_W, SDLK_z, "z", "Z", {122}, {90}, {26}, {0, 17}},
      {"1", SDL_SCANCODE_1, SDLK_1, "1", "!", {49}, {33}, {}, {0, 120}},
      {"0", SDL_SCANCODE_0, SDLK_0, "0", ")", {48}, {41}, {}, {0, 129}},
      {"F1", SDL_SCANCODE_F1, SDLK_F1, nullptr, nullptr, {0, 59}, {0, 84}, {0, 94}, {0, 104}},
      {"F10", SDL_SCANCODE_F10, SDLK_F10, nullptr, nullptr, {0, 68}, {0, 93}, {0, 103}, {0, 113}},
      {"F11", SDL_SCANCODE_F11, SDLK_F11, nullptr, nullptr, {0, 133}, {0, 135}, {0, 137}, {0, 139}},
      {"F12", SDL_SCANCODE_F12, SDLK_F12, nullptr, nullptr, {0, 134}, {0, 136}, {0, 138}, {0, 140}},
  };
  for (const End& e : ends) {
    // A std::string is needed here, since "Shift-" + e.name would add two pointers.
    const std::string name = e.name;
    check({name, stroke(e.sc, e.sym, KMOD_NONE, e.typed), e.alone});
    check({"Shift-" + name, chord(SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, e.sc, e.sym, e.shifted), e.shift});
    // The plain text is sent although Ctrl is held, so {1} for A means the text was dropped. For
    // the digits the list is empty: a key without a Ctrl code must not fall back to typing its
    // text.
    check({"Ctrl-" + name, chord(SDL_SCANCODE_LCTRL, KMOD_LCTRL, e.sc, e.sym, e.typed), e.ctrl});
    check({"Alt-" + name, chord(SDL_SCANCODE_LALT, KMOD_LALT, e.sc, e.sym, e.typed), e.alt});
  }
}

// One translator takes all the parts in turn, so this also checks that Alt does not outlast its
// chord: the b after Alt-X has to come out as plain 98.
TEST(Keymap, KeysTypedInARowKeepTheirOrder) {
  std::vector<SDL_Event> events;
  for (const auto& part :
       {stroke(SDL_SCANCODE_A, SDLK_a, 0, "a"), stroke(SDL_SCANCODE_F1, SDLK_F1),
        chord(SDL_SCANCODE_LALT, KMOD_LALT, SDL_SCANCODE_X, SDLK_x, "x"),
        stroke(SDL_SCANCODE_B, SDLK_b, 0, "b"), stroke(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE)})
    events.insert(events.end(), part.begin(), part.end());
  // Compared in the form codes returns, without splitting, so an extended key is one element: 97,
  // 315, 301, 98, 27.
  EXPECT_THAT(codes(events), ElementsAreArray({97, ext(59), ext(45), 98, 27}));
}

TEST(Keymap, TextAfterAWindowKeyOrACodeIsNotTypedButLaterTextIs) {
  // Alt pressed, then x: its text "x" follows the press and must not type an x as well;
  // the next key's text is typed again.
  const std::vector<SDL_Event> events = {press(SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LALT),
                                         press(SDL_SCANCODE_X, SDLK_x, KMOD_LALT),
                                         text("x"),
                                         release(SDL_SCANCODE_X, SDLK_x, KMOD_LALT),
                                         release(SDL_SCANCODE_LALT, SDLK_LALT),
                                         press(SDL_SCANCODE_X, SDLK_x),
                                         text("x")};
  // Both text events are the same "x"; only the press before each differs. The first, after Alt-X,
  // gives nothing beyond 301, and the second gives 120, so the dropping of text has to end with
  // the next ordinary press.
  EXPECT_THAT(codes(events), ElementsAreArray({ext(45), 120}));
}

// One key structure is changed step by step, and each check keeps the fields set before it, so the
// order of the lines matters. The symbol is never set, so the answers have to come from the scan
// code and the modifiers.
TEST(Keymap, WindowKeys) {
  SDL_Keysym key{};
  key.scancode = SDL_SCANCODE_PRINTSCREEN;
  EXPECT_EQ(platform::windowkey(key), platform::WindowKey::screenshot);
  key.scancode = SDL_SCANCODE_RETURN;
  EXPECT_EQ(platform::windowkey(key), platform::WindowKey::none);
  // Enter alone was none just above; adding Alt is what makes it the full-screen key. Right Alt is
  // tried here with the main Enter, and left Alt below with the keypad's, so both Alts and both
  // Enters are covered.
  key.mod = KMOD_RALT;
  EXPECT_EQ(platform::windowkey(key), platform::WindowKey::fullscreen);
  key.scancode = SDL_SCANCODE_KP_ENTER;
  key.mod = KMOD_LALT;
  EXPECT_EQ(platform::windowkey(key), platform::WindowKey::fullscreen);
  // mod still holds left Alt from the step before, so this shows that Alt with some other key is
  // left to the program.
  key.scancode = SDL_SCANCODE_X;
  EXPECT_EQ(platform::windowkey(key), platform::WindowKey::none);
}

}  // namespace
