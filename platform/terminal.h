// The terminal the program was started from, for text mode: before the display opens and
// after it fails. One file for each kind of host.
#pragma once

#include <string_view>

namespace platform {

// One key from the terminal, without echo; 0 at once when there is no terminal to read.
int terminalgetch();
// Nonzero when the terminal has a key waiting.
int terminalkbhit();
// Writes UTF-8 text to standard output.
void terminalwrite(std::string_view utf8);
// Writes a message to standard error, byte for byte.
void terminalwriteerror(std::string_view text);

}  // namespace platform
