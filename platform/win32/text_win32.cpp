/*
 * Converts text in two passes, one that measures and one that fills, and completes line ends with
 * a flag kept between calls.
 */
#include "platform/win32/text_win32.h"

namespace platform {

std::wstring widen(std::string_view utf8) {
  // The API takes a length of zero as an error.
  if (utf8.empty()) return {};
  // Given an explicit length, the count has no terminating zero in it.
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                    nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

std::string incodepage(std::wstring_view text, UINT cp) {
  if (text.empty()) return {};
  const int n = WideCharToMultiByte(cp, 0, text.data(), static_cast<int>(text.size()), nullptr,
                                    0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(cp, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr,
                      nullptr);
  return out;
}

std::string toutf8(std::wstring_view text) {
  return incodepage(text, CP_UTF8);
}

std::string CrlfLines::operator()(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (const char c : text) {
    // "a\r" and then "\nb" in the next call give "a\r\nb", with no second CR.
    if (c == '\n' && !aftercr_) out += '\r';
    out += c;
    aftercr_ = c == '\r';
  }
  return out;
}

}  // namespace platform
