// linesim.com: the console's way into linesim.exe, a program of the GUI subsystem that cmd
// does not wait for. Typed as `linesim`, cmd finds the .com first (PATHEXT); it starts the
// .exe beside it with the same arguments and the console's own standard handles, so that
// the program's text lands in the console in order, waits for it, and returns its status.
// Ctrl-C and Ctrl-Break close the program's window, as the window's close box does.
#include <windows.h>

#include <string>

namespace {

DWORD child = 0;

BOOL CALLBACK closewindow(HWND w, LPARAM) {
  DWORD pid = 0;
  GetWindowThreadProcessId(w, &pid);
  if (pid == child) PostMessageW(w, WM_CLOSE, 0, 0);
  return TRUE;
}

BOOL WINAPI onbreak(DWORD) {
  if (child != 0) EnumWindows(closewindow, 0);
  // The launcher stays to pass the program's status on.
  return TRUE;
}

// The command line after the launcher's own name, as it was typed.
std::wstring arguments() {
  const wchar_t* s = GetCommandLineW();
  if (*s == L'"') {
    ++s;
    while (*s != L'\0' && *s != L'"') ++s;
    if (*s == L'"') ++s;
  } else {
    while (*s != L'\0' && *s != L' ' && *s != L'\t') ++s;
  }
  return s;
}

void complain(const std::wstring& what) {
  const std::wstring text = L"linesim: " + what + L"\r\n";
  const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
  DWORD written = 0;
  DWORD mode = 0;
  if (GetConsoleMode(err, &mode)) {
    WriteConsoleW(err, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  } else {
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                      nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), n,
                        nullptr, nullptr);
    WriteFile(err, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
  }
}

HANDLE inheritable(DWORD which) {
  const HANDLE h = GetStdHandle(which);
  if (h != nullptr && h != INVALID_HANDLE_VALUE)
    SetHandleInformation(h, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
  return h;
}

}  // namespace

int wmain() {
  std::wstring exe(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, exe.data(), static_cast<DWORD>(exe.size()));
    if (n == 0) return 1;
    if (n < exe.size()) {
      exe.resize(n);
      break;
    }
    exe.resize(exe.size() * 2);
  }
  const std::size_t dot = exe.find_last_of(L'.');
  const std::size_t slash = exe.find_last_of(L"\\/");
  if (dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash)) exe.resize(dot);
  exe += L".exe";

  std::wstring command = L"\"" + exe + L"\"" + arguments();
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = inheritable(STD_INPUT_HANDLE);
  si.hStdOutput = inheritable(STD_OUTPUT_HANDLE);
  si.hStdError = inheritable(STD_ERROR_HANDLE);
  PROCESS_INFORMATION pi{};
  SetConsoleCtrlHandler(onbreak, TRUE);
  if (!CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                      &si, &pi)) {
    complain(exe + L" cannot be started: error " + std::to_wstring(GetLastError()));
    return 1;
  }
  child = pi.dwProcessId;
  CloseHandle(pi.hThread);
  WaitForSingleObject(pi.hProcess, INFINITE);
  DWORD status = 1;
  GetExitCodeProcess(pi.hProcess, &status);
  CloseHandle(pi.hProcess);
  return static_cast<int>(status);
}
