// Text between the program's UTF-8 and what Windows takes: UTF-16 for its own calls, a code
// page for bytes that a console's tools read, CR LF for its text files.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace platform {

std::wstring widen(std::string_view utf8);
std::string toutf8(std::wstring_view text);
// The text in code page cp; what the page lacks becomes '?', as Windows' own tools write it.
std::string incodepage(std::wstring_view text, UINT cp);

// Turns each LF that no CR comes before into CR LF, also across pieces written one by one.
class CrlfLines {
 public:
  std::string operator()(std::string_view text);

 private:
  bool aftercr_ = false;
};

}  // namespace platform
