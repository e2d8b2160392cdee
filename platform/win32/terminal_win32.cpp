// The terminal of a Windows program built for the GUI subsystem. Started from a console
// (cmd, PowerShell) it has none of its own: it writes to its parent's, if it has one.
// Double-clicked it has no terminal at all: what it would have written there is shown in a
// message box instead, when a start-up failure waits for a key after its line, or else as
// the program ends (the usage text, a bad seed's line).
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/terminal.h"
#include "platform/win32/terminal_win32.h"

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

bool hashandle(DWORD which) {
  return !nowhere(GetStdHandle(which));
}

std::wstring widen(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                    nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

struct Terminal {
  HANDLE out = nullptr;
  HANDLE in = nullptr;
  bool outconsole = false;
  bool inconsole = false;
  // Neither a console nor a redirection: what would have been written waits for a box.
  bool none = false;
  bool errnone = false;
  std::string unshown;
  bool unshownerror = false;

  Terminal() {
    // A redirected stream (a pipe, a file) is used as it is; only streams that lead
    // nowhere go to the parent's console.
    const bool outgiven = hashandle(STD_OUTPUT_HANDLE);
    const bool errgiven = hashandle(STD_ERROR_HANDLE);
    const bool ingiven = hashandle(STD_INPUT_HANDLE);
    if ((!outgiven || !errgiven) && AttachConsole(ATTACH_PARENT_PROCESS)) {
      if (!outgiven) std::freopen("CONOUT$", "w", stdout);
      if (!errgiven) std::freopen("CONOUT$", "w", stderr);
      if (!ingiven) std::freopen("CONIN$", "r", stdin);
    }
    // Text goes out byte for byte, as on the other systems: no CR put before each LF.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    out = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stdout)));
    in = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stdin)));
    outconsole = isconsole(out);
    inconsole = isconsole(in);
    none = nowhere(out);
    errnone = nowhere(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stderr))));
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

void unshown(std::string_view text, bool error) {
  Terminal& t = terminal();
  if (t.unshown.empty()) std::atexit(showunshown);
  t.unshown.append(text);
  t.unshownerror |= error;
}

// Made before main, so that standard error leads to the console before anything is written.
[[maybe_unused]] const bool attached = (terminal(), true);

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
  std::fflush(stdout);
  if (t.none) {
    if (t.unshown.empty()) return 0;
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
  if (t.outconsole) {
    // The console shows UTF-16 whatever its code page.
    std::fflush(stdout);
    const std::wstring wide = widen(utf8);
    DWORD written = 0;
    WriteConsoleW(t.out, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
  } else if (t.none) {
    unshown(utf8, false);
  } else {
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
  }
}

void terminalwriteerror(std::string_view text) {
  Terminal& t = terminal();
  if (t.errnone) {
    unshown(text, true);
  } else {
    std::fflush(stdout);
    std::fwrite(text.data(), 1, text.size(), stderr);
  }
}

}  // namespace platform
