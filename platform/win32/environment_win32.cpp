#include <windows.h>

#include "platform/environment.h"
#include "platform/win32/text_win32.h"

namespace platform {

std::optional<std::string> environmentvariable(const char* name) {
  const std::wstring wide = widen(name);
  std::wstring value(64, L'\0');
  for (;;) {
    SetLastError(ERROR_SUCCESS);
    const DWORD n = GetEnvironmentVariableW(wide.c_str(), value.data(), static_cast<DWORD>(value.size()));
    if (n == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
    // Too small, n is the size needed with its terminating zero; else the length.
    if (n < value.size()) {
      value.resize(n);
      return toutf8(value);
    }
    value.resize(n);
  }
}

}  // namespace platform
