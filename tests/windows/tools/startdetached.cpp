// Starts a program as a shortcut or a double click does, with no console and no standard
// handles, and reports the message box it shows: its title and text on standard output,
// then its status once the box is answered.
//   startdetached [--console] PROGRAM [ARGS...]
// Prints "title: ..." and "text: ..." (UTF-8) for each box, pressing its button, then
// "status: N"; "no box" when the program ended without one. Status 1 when the program could
// not be started or did not end within 30 s.
// --console starts it as cmd starts a program typed at its prompt: from a console of its own,
// which the program inherits, without handing it standard handles; what the program wrote in
// that console follows as "console: ...".
#include <windows.h>

#include <cstdio>
#include <string>

#include "tests/windows/tools/say.h"

namespace {

struct Search {
  DWORD pid;
  HWND box;
};

BOOL CALLBACK findbox(HWND w, LPARAM lp) {
  auto* s = reinterpret_cast<Search*>(lp);
  DWORD pid = 0;
  GetWindowThreadProcessId(w, &pid);
  wchar_t cls[64] = {};
  GetClassNameW(w, cls, 64);
  if (pid == s->pid && std::wstring(cls) == L"#32770" && IsWindowVisible(w)) {
    s->box = w;
    return FALSE;
  }
  return TRUE;
}

std::wstring textof(HWND w) {
  wchar_t buffer[4096] = {};
  GetWindowTextW(w, buffer, 4096);
  return buffer;
}

// The console's text, its lines trimmed and joined by spaces.
std::wstring consoletext(HANDLE console) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(console, &info)) return L"";
  std::wstring text;
  for (SHORT y = 0; y <= info.dwCursorPosition.Y; ++y) {
    std::wstring line(static_cast<std::size_t>(info.dwSize.X), L' ');
    DWORD n = 0;
    ReadConsoleOutputCharacterW(console, line.data(), static_cast<DWORD>(line.size()), {0, y}, &n);
    line.resize(n);
    while (!line.empty() && line.back() == L' ') line.pop_back();
    if (!line.empty()) text += (text.empty() ? L"" : L" ") + line;
  }
  return text;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const bool fromconsole = argc > 1 && std::wstring(argv[1]) == L"--console";
  const int first = fromconsole ? 2 : 1;
  if (argc <= first) {
    say(L"usage: startdetached [--console] PROGRAM [ARGS...]");
    return 1;
  }
  // The program's own look for its parent's console must find none, or this one.
  FreeConsole();
  HANDLE console = INVALID_HANDLE_VALUE;
  if (fromconsole) {
    if (!AllocConsole()) {
      say(L"no console: error " + std::to_wstring(GetLastError()));
      return 1;
    }
    console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                          nullptr, OPEN_EXISTING, 0, nullptr);
    const HANDLE input = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    // As cmd's own: inheritable, where a program it starts finds them.
    SetHandleInformation(console, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    SetHandleInformation(input, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    SetStdHandle(STD_INPUT_HANDLE, input);
    SetStdHandle(STD_OUTPUT_HANDLE, console);
    SetStdHandle(STD_ERROR_HANDLE, console);
  }
  std::wstring command;
  for (int i = first; i < argc; ++i)
    command += (i > first ? L" \"" : L"\"") + std::wstring(argv[i]) + L"\"";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  if (!fromconsole) {
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = si.hStdOutput = si.hStdError = nullptr;
  }
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, fromconsole,
                      fromconsole ? 0 : DETACHED_PROCESS, nullptr, nullptr, &si, &pi)) {
    say(L"cannot start: error " + std::to_wstring(GetLastError()));
    return 1;
  }
  CloseHandle(pi.hThread);
  bool boxes = false;
  const ULONGLONG end = GetTickCount64() + 30000;
  while (WaitForSingleObject(pi.hProcess, 100) == WAIT_TIMEOUT) {
    if (GetTickCount64() > end) {
      TerminateProcess(pi.hProcess, 1);
      say(L"did not end");
      return 1;
    }
    Search s{pi.dwProcessId, nullptr};
    EnumWindows(findbox, reinterpret_cast<LPARAM>(&s));
    if (s.box == nullptr) continue;
    // The box's text is its static control's, number 0xFFFF.
    say(L"title: " + textof(s.box));
    say(L"text: " + textof(GetDlgItem(s.box, 0xFFFF)));
    boxes = true;
    PostMessageW(s.box, WM_COMMAND, IDOK, 0);
    Sleep(500);
  }
  if (!boxes) say(L"no box");
  DWORD status = 1;
  GetExitCodeProcess(pi.hProcess, &status);
  say(L"status: " + std::to_wstring(status));
  if (fromconsole) {
    const std::wstring written = consoletext(console);
    if (!written.empty()) say(L"console: " + written);
  }
  CloseHandle(pi.hProcess);
  return 0;
}
