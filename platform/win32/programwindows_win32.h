// The program's windows, found by their class: the display's own (display_win32.cpp) and
// those linesim.com closes (consolelauncher.cpp).
#pragma once

#include <windows.h>

#include <vector>

namespace platform {

inline constexpr wchar_t programwindowclass[] = L"linesim";

struct ProgramWindow {
  HWND window;
  DWORD process;
};

// The top-level windows of the program's class, of every process on the desktop.
std::vector<ProgramWindow> programwindows();

}  // namespace platform
