// The terminal of a Windows program built for the GUI subsystem. It writes to a console
// only when one was handed to it as its standard handles, as linesim.com does, which waits
// for it (or when it is a console program itself, as the tests are). cmd, which does not wait for a window program, hands it none: what it would have
// written there is shown in a message box instead, when a start-up failure waits for a key
// after its line, or else as the program ends (the usage text, a bad seed's line), and so it
// is when it was double-clicked. A file or a pipe is written as it is given, in the code page
// of the console the program was started from, as cmd's own commands write theirs.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/terminal.h"
#include "platform/win32/terminal_win32.h"
#include "platform/win32/text_win32.h"

namespace platform {
namespace {

bool isconsole(HANDLE h) {
  DWORD mode = 0;
  return h != nullptr && h != INVALID_HANDLE_VALUE && GetConsoleMode(h, &mode) != 0;
}

// The C library gives -2 for a stream that was never connected.
bool nowhere(HANDLE h) {
  return h == nullptr || h == INVALID_HANDLE_VALUE || h == reinterpret_cast<HANDLE>(-2);
}

HANDLE handleof(std::FILE* f) {
  return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(f)));
}

// The console's code page, of the console this program was started from; UTF-8 when it was
// started from none (a program that reads its output as UTF-8, Wine's from a Unix shell).
UINT startingcodepage() {
  // Wine gives a window program its parent's console; Windows gives it none to begin with.
  if (const UINT cp = GetConsoleOutputCP(); cp != 0) return cp;
  const HANDLE saved[3] = {GetStdHandle(STD_INPUT_HANDLE), GetStdHandle(STD_OUTPUT_HANDLE),
                           GetStdHandle(STD_ERROR_HANDLE)};
  if (!AttachConsole(ATTACH_PARENT_PROCESS)) return CP_UTF8;
  const UINT cp = GetConsoleOutputCP();
  FreeConsole();
  // Attaching may have put the console's handles in place of missing ones.
  SetStdHandle(STD_INPUT_HANDLE, saved[0]);
  SetStdHandle(STD_OUTPUT_HANDLE, saved[1]);
  SetStdHandle(STD_ERROR_HANDLE, saved[2]);
  return cp != 0 ? cp : CP_UTF8;
}

struct Sink {
  enum Kind { console, stream, box } kind = box;
  HANDLE handle = nullptr;
};

// A program of the console subsystem (the tests) owns the console it runs in.
bool consoleprogram() {
  const auto* image = reinterpret_cast<const BYTE*>(GetModuleHandleW(nullptr));
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(image);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(image + dos->e_lfanew);
  return nt->OptionalHeader.Subsystem == IMAGE_SUBSYSTEM_WINDOWS_CUI;
}

Sink::Kind kindof(HANDLE h, bool handed) {
  if (nowhere(h)) return Sink::box;
  if (isconsole(h)) return handed ? Sink::console : Sink::box;
  return Sink::stream;
}

struct Terminal {
  Sink out, err;
  HANDLE in = nullptr;
  bool inconsole = false;
  UINT codepage = CP_UTF8;
  // What would have been written to a console that is not there, for the box.
  std::string unshown;
  bool unshownerror = false;

  Terminal() {
    STARTUPINFOW si{};
    si.cb = sizeof si;
    GetStartupInfoW(&si);
    const bool handed = (si.dwFlags & STARTF_USESTDHANDLES) != 0 || consoleprogram();
    // Text goes out as it is made here: no CR put before each LF by the C library.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    out.handle = handleof(stdout);
    err.handle = handleof(stderr);
    in = handleof(stdin);
    out.kind = kindof(out.handle, handed);
    err.kind = kindof(err.handle, handed);
    inconsole = handed && isconsole(in);
    if (out.kind == Sink::stream || err.kind == Sink::stream) codepage = startingcodepage();
  }
};

// Never destroyed: the box at exit still reads it.
Terminal& terminal() {
  static Terminal& t = *new Terminal;
  return t;
}

void showunshown() {
  Terminal& t = terminal();
  std::string text = t.unshown;
  t.unshown.clear();
  while (!text.empty() && (text.front() == '\n' || text.front() == '\r')) text.erase(0, 1);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  if (text.empty()) return;
  const UINT icon = t.unshownerror ? MB_ICONERROR : MB_ICONINFORMATION;
  t.unshownerror = false;
  MessageBoxW(nullptr, widen(text).c_str(), L"linesim", MB_OK | icon);
}

void write(Sink& sink, std::FILE* stream, std::string_view utf8, bool error) {
  Terminal& t = terminal();
  switch (sink.kind) {
    case Sink::console: {
      // The console shows UTF-16 whatever its code page.
      const std::wstring wide = widen(utf8);
      DWORD written = 0;
      WriteConsoleW(sink.handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
      break;
    }
    case Sink::stream: {
      const std::string text =
          t.codepage == CP_UTF8 ? std::string(utf8) : incodepage(widen(utf8), t.codepage);
      std::fwrite(text.data(), 1, text.size(), stream);
      std::fflush(stream);
      break;
    }
    case Sink::box:
      if (t.unshown.empty()) std::atexit(showunshown);
      t.unshown.append(utf8);
      t.unshownerror |= error;
      break;
  }
}

// Made before main, so that the program's first text finds its way decided.
[[maybe_unused]] const bool decided = (terminal(), true);

bool keydown(const INPUT_RECORD& r) {
  return r.EventType == KEY_EVENT && r.Event.KeyEvent.bKeyDown &&
         r.Event.KeyEvent.uChar.UnicodeChar != 0;
}

}  // namespace

bool consolekeywaiting(HANDLE in) {
  INPUT_RECORD r[16];
  INPUT_RECORD taken[16];
  for (;;) {
    DWORD got = 0;
    if (!PeekConsoleInputW(in, r, 16, &got) || got == 0) return false;
    DWORD before = 0;
    while (before < got && !keydown(r[before])) ++before;
    // Only what was looked at goes: records that came since stay behind it.
    DWORD n = 0;
    if (before > 0 && (!ReadConsoleInputW(in, taken, before, &n) || n == 0)) return false;
    if (before < got) return true;
  }
}

int terminalgetch() {
  Terminal& t = terminal();
  if (!t.unshown.empty()) {
    // A failure's line waits for a key: the box's button is that key.
    t.unshownerror = true;
    showunshown();
    return 13;
  }
  if (!t.inconsole) return 0;
  INPUT_RECORD r;
  DWORD got = 0;
  while (ReadConsoleInputW(t.in, &r, 1, &got) && got == 1) {
    if (keydown(r)) return r.Event.KeyEvent.uChar.UnicodeChar & 0xFF;
  }
  return 0;
}

int terminalkbhit() {
  Terminal& t = terminal();
  return t.inconsole && consolekeywaiting(t.in) ? 1 : 0;
}

void terminalwrite(std::string_view utf8) {
  Terminal& t = terminal();
  write(t.out, stdout, utf8, false);
}

void terminalwriteerror(std::string_view text) {
  Terminal& t = terminal();
  write(t.err, stderr, text, true);
}

}  // namespace platform
