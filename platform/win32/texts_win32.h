// What the Windows programs of ours say in their own words, in one place.
#pragma once

#include <windows.h>

#include <string>

namespace platform::texts {

// linesim.com, when linesim.exe beside it does not start.
inline std::wstring cannotstart(const std::wstring& program, DWORD error) {
  return program + L" cannot be started: error " + std::to_wstring(error);
}

}  // namespace platform::texts
