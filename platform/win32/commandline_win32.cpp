/*
 * Finds where the program's own name ends in a raw command line, so that the rest can be passed on
 * unchanged. The path from modulepath goes to the second argumentsafter, which turns it into a
 * file identity and gives the first one a test for candidate names. Files are compared on disk,
 * not by spelling.
 */
#include "platform/win32/commandline_win32.h"

#include <windows.h>

namespace platform {
namespace {

bool space(wchar_t c) {
  return c == L' ' || c == L'\t';
}

// A file's identity, whatever name, case or short form reaches it.
bool identify(const std::wstring& path, BY_HANDLE_FILE_INFORMATION& info) {
  // Access 0 asks only for attributes, so a sharing mode held elsewhere does not refuse it; backup
  // semantics let a folder open too.
  const HANDLE h = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  const bool ok = GetFileInformationByHandle(h, &info) != 0;
  CloseHandle(h);
  return ok;
}

bool same(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b) {
  return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
         a.nFileIndexLow == b.nFileIndexLow;
}

}  // namespace

std::wstring modulepath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    // A cut path returns the full buffer size, so only a smaller n is whole; otherwise 260 grows
    // to 520 and so on.
    if (n < path.size()) {
      path.resize(n);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

std::wstring argumentsafter(std::wstring_view line,
                            const std::function<bool(const std::wstring&)>& namesself) {
  std::size_t first = 0;
  for (bool quoted = false; first < line.size(); ++first) {
    if (line[first] == L'"') quoted = !quoted;
    else if (!quoted && space(line[first])) break;
  }
  std::wstring name;
  // For C:\My Tools\linesim 16, first is 5; C:\My fails, the run ending at 19 matches, and " 16"
  // is returned. Reaching line.size() tests a name that ends the line.
  for (std::size_t i = 0; i <= line.size(); ++i) {
    if (i >= first && (i == line.size() || space(line[i])) && namesself(name))
      return std::wstring(line.substr(i));
    if (i < line.size() && line[i] != L'"') name += line[i];
  }
  return std::wstring(line.substr(first));
}

std::wstring argumentsafter(std::wstring_view line, const std::wstring& self) {
  BY_HANDLE_FILE_INFORMATION own{};
  if (!identify(self, own)) return argumentsafter(line, [](const std::wstring&) { return false; });
  const std::size_t dot = self.find_last_of(L'.');
  // A dot in a folder's name, as in C:\v1.2\linesim, gives no extension.
  const std::wstring extension =
      dot != std::wstring::npos && self.find_first_of(L"\\/", dot) == std::wstring::npos
          ? self.substr(dot) : L"";
  return argumentsafter(line, [&](const std::wstring& name) {
    if (name.empty()) return false;
    BY_HANDLE_FILE_INFORMATION info{};
    return (identify(name, info) && same(info, own)) ||
           (!extension.empty() && identify(name + extension, info) && same(info, own));
  });
}

}  // namespace platform
