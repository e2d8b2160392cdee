// Arbitrary key streams through the whole program on the memory display (programtrace.h): the
// keys as codes, and as the displays get them, each through its real translator: the page's
// key presses (KeyboardEvent's code and key strings and its modifiers), the SDL window's key
// and text events, the Win32 window's key and character messages. What each translator gives
// is held to the codes' form and to its own rules, and the program's calls to what the codes
// must give.
//
// An input is a mode, a far heap size, whether the first event comes during the title, the
// seed as LINESIM_SEED (the decimal of a number, or any text, which the program refuses
// unless it is a seed), and then events, each at its own moment, as many as the input holds
// (libFuzzer's -max_len, set in CMakeLists.txt, bounds them).
#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/cp866.h"
#include "platform/display.h"
#include "platform/display_memory.h"
#include "platform/sdl/keymap_sdl.h"
#include "platform/web/keymap_web.h"
#include "platform/win32/keymap_win32.h"
#include "tests/fuzz/bytereader.h"
#include "tests/fuzz/programtrace.h"
#include "tests/fuzz/seedvariable.h"
#include "tests/support/memorygraphics.h"

namespace {

using fuzzsupport::ByteReader;
using namespace programtrace;

// Keys worth trying, then any code at all.
constexpr int keytable[] = {enter,    esc, altx, f1,   left, right,    256 + 72,
                            256 + 80, 9,   'a',  0xA4, ' ',  256 + 60, 256 + 71};
constexpr int tablesize = sizeof keytable / sizeof keytable[0];
enum Kind { closingkind = tablesize, anycode, pagepress, sdlevents, win32messages, kinds };

// A code as readkey gives it: a character 1 to 255, or 256 + a scan code 1 to 255.
bool validcode(int code) {
  return (code >= 1 && code <= 255) || (code >= 257 && code <= 511);
}

// The code points of UTF-8 text, as the translators read it.
std::size_t codepoints(std::string_view text) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < text.size();) {
    platform::utf8next(text, i);
    ++n;
  }
  return n;
}

// A string from a table of likely ones, or raw bytes.
std::string pick(ByteReader& in, const std::vector<const char*>& likely, std::size_t rawlength) {
  const std::uint8_t b = in.byte();
  if (b < 224) return likely[b % likely.size()];
  return in.text(rawlength);
}

const std::vector<const char*> webcodes = {
    "KeyA",      "KeyQ",       "KeyX",      "KeyZ",        "Digit0",      "Digit1",
    "Digit9",    "F1",         "F5",        "F9",          "F10",         "F11",
    "F12",       "Enter",      "NumpadEnter", "Escape",    "Backspace",   "Tab",
    "Space",     "ArrowLeft",  "ArrowRight", "ArrowUp",    "ArrowDown",   "Home",
    "End",       "PageUp",     "PageDown",  "Insert",      "Delete",      "Numpad0",
    "Numpad4",   "Numpad5",    "Numpad8",   "NumpadDecimal", "NumpadAdd", "PrintScreen",
    "ShiftLeft", "ControlRight", "AltLeft", "MetaLeft",    "CapsLock",    "Backquote",
    "Comma",     "Slash",      "Equal",     "Minus",       "BracketLeft", "IntlBackslash",
    "",          "Unidentified"};
const std::vector<const char*> webkeys = {
    "a",  "A",     "x",      "z",          "Z",         "0",        "1",         "!",
    " ",  "/",     "а",      "Я",          "ё",         "ф",        "€",         "≈",
    "@",  "Enter", "Escape", "Backspace",  "Tab",       "F1",       "F10",       "F11",
    "ArrowLeft", "ArrowRight", "Home",     "Delete",    "Clear",    "Dead",      "Shift",
    "Control", "Alt", "Meta", "CapsLock",  "PrintScreen", "Unidentified", "", "\x80", "\xD0"};

// A page's key press, through the translator the page calls: at most one code, which the
// browser then does not act on; a window key or a press being composed gives none.
int pagepresscode(ByteReader& in) {
  const std::string code = pick(in, webcodes, 16);
  const std::string key = pick(in, webkeys, 16);
  const std::uint8_t flags = in.byte();
  platform::WebKeyPress p;
  p.code = code;
  p.key = key;
  p.shift = flags & 1;
  p.ctrl = flags & 2;
  p.alt = flags & 4;
  p.meta = flags & 8;
  p.altgraph = flags & 16;
  p.repeat = flags & 32;
  p.composing = flags & 64;
  const platform::WebKeyResult r = platform::translatewebkey(p);
  EXPECT(r.code == 0 || validcode(r.code));
  EXPECT(r.code == 0 || !r.passon);
  EXPECT(r.code == 0 || r.windowkey == platform::WindowKey::none);
  if (p.composing || p.meta) EXPECT(r.code == 0 && r.windowkey == platform::WindowKey::none);
  if (p.repeat) EXPECT(r.windowkey == platform::WindowKey::none);
  return r.code;
}

// The SDL window's translator, which follows the events in order, as the window has it.
platform::KeyTranslator sdlkeys;

// A key's events as SDL gives them: its press (perhaps a repeat), the text it typed, and its
// release, each there or not. A press gives at most one code, a release none, a text at most
// one a character.
void sdlcodes(ByteReader& in, std::vector<int>& out) {
  const std::uint8_t which = in.byte();
  const auto scancode = static_cast<SDL_Scancode>(in.u16() % SDL_NUM_SCANCODES);
  SDL_Keycode sym = 0;
  const std::uint8_t symchoice = in.byte();
  if (symchoice < 128 && scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
    sym = SDLK_a + (scancode - SDL_SCANCODE_A);  // the US layout's letter
  } else if (symchoice < 192) {
    sym = static_cast<SDL_Keycode>('a' + symchoice % 26);  // another layout's
  } else {
    sym = static_cast<SDL_Keycode>(in.u32());
  }
  const auto mod = static_cast<Uint16>(in.u16());
  SDL_Event e{};
  std::vector<int> codes;
  if (which & 1) {
    e.type = SDL_KEYDOWN;
    e.key.repeat = (which & 8) ? 1 : 0;
    e.key.keysym.scancode = scancode;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    sdlkeys.translate(e, codes);
    EXPECT(codes.size() <= 1);
  }
  if (which & 2) {
    e = SDL_Event{};
    e.type = SDL_TEXTINPUT;
    const std::string text = in.text(sizeof e.text.text - 1);
    std::memcpy(e.text.text, text.data(), text.size());
    const std::size_t before = codes.size();
    sdlkeys.translate(e, codes);
    EXPECT(codes.size() - before <= codepoints(text));
  }
  if (which & 4) {
    e = SDL_Event{};
    e.type = SDL_KEYUP;
    e.key.keysym.scancode = scancode;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    const std::size_t before = codes.size();
    sdlkeys.translate(e, codes);
    EXPECT(codes.size() == before);
  }
  for (int code : codes) EXPECT(validcode(code));
  out.insert(out.end(), codes.begin(), codes.end());
}

// The Win32 window's translator, as the window has it.
platform::Win32KeyTranslator win32keys;

// WM_KEYDOWN (its virtual key, lParam and the modifiers held) and then WM_CHAR (a UTF-16
// unit), each there or not, as the window reads them: at most one code each, none from a
// window key.
void win32codes(ByteReader& in, std::vector<int>& out) {
  const std::uint8_t which = in.byte();
  std::vector<int> codes;
  if (which & 1) {
    platform::Win32KeyPress press;
    press.vkey = in.byte();
    const std::uint32_t lp = in.u32();
    press.scan = lp >> 16 & 0xFF;
    press.extended = (lp >> 24 & 1) != 0;
    press.repeat = (lp >> 30 & 1) != 0;
    const std::uint8_t mods = in.byte();
    press.mods = {(mods & 1) != 0, (mods & 2) != 0, (mods & 4) != 0 || (lp >> 29 & 1) != 0,
                  (mods & 8) != 0};
    platform::WindowKey windowkey = platform::WindowKey::none;
    win32keys.keydown(press, codes, windowkey);
    EXPECT(codes.size() <= (windowkey == platform::WindowKey::none ? 1u : 0u));
  }
  if (which & 2) {
    const std::size_t before = codes.size();
    win32keys.character(in.u16(), codes);
    EXPECT(codes.size() - before <= 1);
  }
  for (int code : codes) EXPECT(validcode(code));
  out.insert(out.end(), codes.begin(), codes.end());
}

// The next event's codes (none, one or several), or closing.
std::vector<int> event(ByteReader& in) {
  const std::uint8_t b = in.byte();
  const int choice = b % kinds;
  std::vector<int> codes;
  if (choice < tablesize) {
    codes.push_back(keytable[choice]);
  } else if (choice == closingkind) {
    codes.push_back(closing);
  } else if (choice == anycode) {
    codes.push_back(1 + in.u16() % 511);
  } else if (choice == pagepress) {
    if (const int code = pagepresscode(in); code != 0) codes.push_back(code);
  } else if (choice == sdlevents) {
    sdlcodes(in, codes);
  } else {
    win32codes(in, codes);
  }
  return codes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ByteReader in(data, size);
  const std::uint8_t flags = in.byte();
  const bool vga16 = flags & 1;
  const int heapchoice = (flags >> 1) & 3;
  const bool titlekey = flags & 8;
  const bool seedaccepted =
      fuzzsupport::setseed((flags & 16) ? in.text(24) : std::to_string(in.u16())).has_value();
  sdlkeys = {};
  win32keys = {};
  // Every event the input holds; those that give no code are gone, as they are for the program.
  std::vector<int> events;
  while (!in.empty()) {
    const std::vector<int> codes = event(in);
    events.insert(events.end(), codes.begin(), codes.end());
  }

  startfresh(heapchoice);
  // Each event at its own moment: the title waits until 5000 ms, so the first event comes
  // during it or after it.
  std::uint64_t at = titlekey ? 100 : 6000;
  for (int e : events) {
    if (e == closing) {
      platform::memorydisplay().closewindow(at);
    } else {
      platform::memorydisplay().typekey(e, at);
    }
    at += 50;
  }

  if (const std::optional<int> status = runtraced(vga16)) {
    // Only a refused seed returns, before any graphics.
    EXPECT(!seedaccepted && *status == control::seederrorstatus);
    EXPECT(trace.empty() && !platform::displayopen());
    platform::memorydisplay().reset();
    return 0;
  }
  EXPECT(seedaccepted);

  comparetraces(expected(events, titlekey, heapchoice != 3));
  testsupport::closegraphics();
  // A program stopped in the exit dialog still holds its save buffer; given back here, or
  // the last input's would be reported as a leak once the heap's own records go at exit.
  platform::resetfarheap();
  return 0;
}
