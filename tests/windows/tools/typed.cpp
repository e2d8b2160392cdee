// Runs a command line as cmd runs one typed at its prompt: the program that cmd found by the
// line's first words, given the line itself unchanged (a path with spaces unquoted, as typed),
// with this program's standard handles. Waits for it and ends with its status.
//   typed PROGRAM LINE
#include <windows.h>

#include <string>

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) return 1;
  std::wstring line = argv[2];
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(argv[1], line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi))
    return 1;
  CloseHandle(pi.hThread);
  WaitForSingleObject(pi.hProcess, INFINITE);
  DWORD status = 1;
  GetExitCodeProcess(pi.hProcess, &status);
  CloseHandle(pi.hProcess);
  return static_cast<int>(status);
}
