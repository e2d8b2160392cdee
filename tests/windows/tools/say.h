// The test tools' one way of telling: a line in UTF-8 on standard output, whatever the
// console's code page, for the Python side to read.
#pragma once

#include <windows.h>

#include <string>

// Standard output as the tool was given it, before anything it does to its handles.
inline const HANDLE sayto = GetStdHandle(STD_OUTPUT_HANDLE);

inline void say(const std::wstring& text) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()),
                                    nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), utf8.data(), n,
                      nullptr, nullptr);
  utf8 += '\n';
  DWORD written = 0;
  WriteFile(sayto, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
}
