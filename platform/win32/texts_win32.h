// What the Windows programs of ours say in their own words, from the catalogue (messages/),
// as Windows takes text.
#pragma once

#include <windows.h>

#include <string>

#include "messages/messages.h"
#include "platform/win32/text_win32.h"

namespace platform::texts {

// linesim.com, when linesim.exe beside it does not start.
inline std::wstring cannotstart(const std::wstring& program, DWORD error) {
  return widen(messages::cannotstart(toutf8(program), std::to_string(error)));
}

}  // namespace platform::texts
