// The console launcher's reading of its own command line (consolelauncher.cpp).
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace platform {

// The path of the running program's own file; empty if Windows cannot say.
std::wstring modulepath();

// The text after the program's own name in a command line, from the space that ends the
// name. cmd passes a line on as it was typed, and a name with spaces may come unquoted
// ("C:\My Tools\linesim 16"): the name is the shortest run of words that namesself takes,
// else the first word by the usual rule (quotes in pairs, the word ending at the first space
// or tab outside them).
std::wstring argumentsafter(std::wstring_view line,
                            const std::function<bool(const std::wstring&)>& namesself);

// The same, a run of words naming this program when it names the file `self`, with or
// without its extension, from the current folder as Windows resolves a path.
std::wstring argumentsafter(std::wstring_view line, const std::wstring& self);

}  // namespace platform
