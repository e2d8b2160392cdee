// The terminal of a Windows program built for the GUI subsystem. Started from a console
// (cmd, PowerShell) it has none of its own: it writes to its parent's, if it has one.
// Double-clicked it has no terminal at all, and a start-up failure, which waits for a key
// after its line, shows the line in a message box instead.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string>

#include "platform/terminal.h"
#include "platform/terminal_win32.h"

namespace platform {
namespace {

bool isconsole(HANDLE h) {
  DWORD mode = 0;
  return h != nullptr && h != INVALID_HANDLE_VALUE && GetConsoleMode(h, &mode) != 0;
}

bool hashandle(DWORD which) {
  const HANDLE h = GetStdHandle(which);
  return h != nullptr && h != INVALID_HANDLE_VALUE;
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
  std::string unshown;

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
    none = !outconsole && (out == nullptr || out == INVALID_HANDLE_VALUE);
  }
};

Terminal& terminal() {
  static Terminal t;
  return t;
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
    if (!t.unshown.empty()) {
      std::string text = t.unshown;
      while (!text.empty() && (text.front() == '\n' || text.front() == '\r')) text.erase(0, 1);
      while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
      t.unshown.clear();
      MessageBoxW(nullptr, widen(text).c_str(), L"linesim", MB_OK | MB_ICONERROR);
      return 13;
    }
    return 0;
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
    t.unshown.append(utf8);
  } else {
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
  }
}

}  // namespace platform
