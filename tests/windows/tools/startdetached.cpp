// Starts a program as a shortcut or a double click does, with no console and no standard
// handles, and reports the message box it shows: its title and text on standard output,
// then its status once the box is answered.
//   startdetached PROGRAM [ARGS...]
// Prints "title: ..." and "text: ..." (UTF-8) for each box, pressing its button, then
// "status: N"; "no box" when the program ended without one. Status 1 when the program could
// not be started or did not end within 30 s.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

HANDLE out;

void say(const std::wstring& text) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()),
                                    nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), utf8.data(), n,
                      nullptr, nullptr);
  utf8 += '\n';
  DWORD written = 0;
  WriteFile(out, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
}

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

}  // namespace

int wmain(int argc, wchar_t** argv) {
  out = GetStdHandle(STD_OUTPUT_HANDLE);
  if (argc < 2) {
    say(L"usage: startdetached PROGRAM [ARGS...]");
    return 1;
  }
  // The program's own look for its parent's console must find none.
  FreeConsole();
  std::wstring command;
  for (int i = 1; i < argc; ++i) command += (i > 1 ? L" \"" : L"\"") + std::wstring(argv[i]) + L"\"";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = si.hStdOutput = si.hStdError = nullptr;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr,
                      nullptr, &si, &pi)) {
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
  CloseHandle(pi.hProcess);
  return 0;
}
