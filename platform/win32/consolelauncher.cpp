// linesim.com: the console's way into linesim.exe, a program of the GUI subsystem that cmd
// does not wait for. Typed as `linesim`, cmd finds the .com first (PATHEXT); it starts the
// .exe beside it with the same arguments and the console's own standard handles, so that
// the program's text lands in the console in order, waits for it, and returns its status.
// Ctrl-C and Ctrl-Break close the program's window, as the window's close box does, also
// when they come before the window is there.
#include <windows.h>

#include <set>
#include <string>

#include "platform/language.h"
#include "platform/win32/commandline_win32.h"
#include "platform/win32/programwindows_win32.h"
#include "platform/win32/text_win32.h"
#include "platform/win32/texts_win32.h"

namespace {

// Set by the console's handler, which runs on a thread of its own; all else is the main
// thread's, the child's process and windows included.
HANDLE stopasked = nullptr;
// Set by the main thread once the program has ended.
HANDLE childended = nullptr;

BOOL WINAPI onbreak(DWORD event) {
  SetEvent(stopasked);
  // Closing the console, logging off and shutting down end the launcher as soon as this
  // returns: it gives the program a few seconds to close its window first.
  if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
    WaitForSingleObject(childended, 4000);
  // The launcher stays to pass the program's status on.
  return TRUE;
}

// In the console's code page when the text goes to a file or a pipe, as cmd's own do.
void complain(const std::wstring& what) {
  const std::wstring text = L"linesim: " + what + L"\r\n";
  const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
  DWORD written = 0;
  DWORD mode = 0;
  if (GetConsoleMode(err, &mode)) {
    WriteConsoleW(err, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  } else {
    // UTF-8 where there is no console, as linesim.exe writes it then.
    const UINT cp = GetConsoleOutputCP();
    const std::string bytes = platform::incodepage(text, cp != 0 ? cp : CP_UTF8);
    WriteFile(err, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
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
  messages::setlanguage(platform::userlanguage());
  const std::wstring self = platform::modulepath();
  if (self.empty()) return 1;
  std::wstring exe = self;
  const std::size_t dot = exe.find_last_of(L'.');
  const std::size_t slash = exe.find_last_of(L"\\/");
  if (dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash)) exe.resize(dot);
  exe += L".exe";

  std::wstring command = L"\"" + exe + L"\"" + platform::argumentsafter(GetCommandLineW(), self);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = inheritable(STD_INPUT_HANDLE);
  si.hStdOutput = inheritable(STD_OUTPUT_HANDLE);
  si.hStdError = inheritable(STD_ERROR_HANDLE);
  PROCESS_INFORMATION pi{};
  stopasked = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  childended = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (stopasked == nullptr || childended == nullptr) return 1;
  SetConsoleCtrlHandler(onbreak, TRUE);
  if (!CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                      &si, &pi)) {
    complain(platform::texts::cannotstart(exe, GetLastError()));
    return 1;
  }
  CloseHandle(pi.hThread);
  const HANDLE waits[2] = {pi.hProcess, stopasked};
  if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0) {
    // Asked to stop: the window is closed once it is there, which it may not be yet; each
    // window of the program's is asked once.
    std::set<HWND> asked;
    do {
      for (const platform::ProgramWindow& w : platform::programwindows())
        if (w.process == pi.dwProcessId && asked.insert(w.window).second)
          PostMessageW(w.window, WM_CLOSE, 0, 0);
    } while (WaitForSingleObject(pi.hProcess, 50) == WAIT_TIMEOUT);
  }
  DWORD status = 1;
  GetExitCodeProcess(pi.hProcess, &status);
  CloseHandle(pi.hProcess);
  SetEvent(childended);
  return static_cast<int>(status);
}
