// What Windows' file properties show of a program: its version information and icons.
//   versioninfo FILE...
// For each file, lines "FILE: Name=value" for FileDescription, ProductName, FileVersion,
// ProductVersion, OriginalFilename and the fixed file version, then "FILE: icons=N" (UTF-8).
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/windows/tools/say.h"

// Takes the files named on the command line one at a time. A file's version resource is loaded
// into one buffer, and the strings and the fixed version are then looked up inside it. The icon
// count is asked for separately, so a file without version information still gets its icons line.
// What is missing is told only in the printed lines: the status is 0 either way.
int wmain(int argc, wchar_t** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::wstring file = argv[i];
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
    std::vector<BYTE> data(size);
    if (size == 0 || !GetFileVersionInfoW(file.c_str(), 0, size, data.data())) {
      say(file + L": no version information");
    } else {
      struct Translation {
        WORD language, codepage;
      }* translations = nullptr;
      UINT length = 0;
      VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation",
                     reinterpret_cast<void**>(&translations), &length);
      wchar_t block[64] = L"\\StringFileInfo\\040904B0\\";
      // Only the first translation listed is used; language 0x0409 with codepage 0x04B0 gives
      // \StringFileInfo\040904b0\. With none listed, length stays 0 and the block set above
      // stands.
      if (length >= sizeof *translations)
        swprintf(block, 64, L"\\StringFileInfo\\%04x%04x\\", translations->language,
                 translations->codepage);
      for (const wchar_t* name : {L"FileDescription", L"ProductName", L"FileVersion",
                                  L"ProductVersion", L"OriginalFilename"}) {
        wchar_t* value = nullptr;
        UINT n = 0;
        const bool found = VerQueryValueW(data.data(), (std::wstring(block) + name).c_str(),
                                          reinterpret_cast<void**>(&value), &n) && value != nullptr;
        say(file + L": " + name + L"=" + (found ? std::wstring(value) : L"(none)"));
      }
      // Each DWORD holds two parts, high word first: 0x00010002 and 0x00030004 print as 1.2.3.4.
      VS_FIXEDFILEINFO* fixed = nullptr;
      UINT n = 0;
      if (VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &n) && fixed != nullptr)
        say(file + L": fixed=" + std::to_wstring(HIWORD(fixed->dwFileVersionMS)) + L"." +
            std::to_wstring(LOWORD(fixed->dwFileVersionMS)) + L"." +
            std::to_wstring(HIWORD(fixed->dwFileVersionLS)) + L"." +
            std::to_wstring(LOWORD(fixed->dwFileVersionLS)));
    }
    // Index -1 with null arrays makes the call return the number of icons and extract none, so
    // there are no handles to destroy.
    say(file + L": icons=" + std::to_wstring(ExtractIconExW(file.c_str(), -1, nullptr, nullptr, 0)));
  }
  return 0;
}
