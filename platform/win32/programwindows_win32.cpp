/*
 * Collects windows through EnumWindows, whose callback reaches the result vector through its
 * LPARAM and keeps those of the program's class.
 */
#include "platform/win32/programwindows_win32.h"

#include <string>

namespace platform {
namespace {

BOOL CALLBACK take(HWND w, LPARAM lp) {
  wchar_t cls[16] = {};
  GetClassNameW(w, cls, 16);
  if (std::wstring(cls) == programwindowclass) {
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    reinterpret_cast<std::vector<ProgramWindow>*>(lp)->push_back({w, pid});
  }
  // TRUE goes on to the next window, after a match too.
  return TRUE;
}

}  // namespace

std::vector<ProgramWindow> programwindows() {
  std::vector<ProgramWindow> found;
  EnumWindows(take, reinterpret_cast<LPARAM>(&found));
  return found;
}

}  // namespace platform
