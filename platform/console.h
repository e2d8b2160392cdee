// The console: keys without echo, the waiting test, a pause, and text on standard output.
//
// While the display is open, keys come from its window; before (text mode) getch reads
// the terminal. An extended key arrives as two codes, 0 and then its scan code, as on a PC.
#pragma once

#include <string_view>

namespace platform {

// Waits for a key and returns its code (0 first for an extended key, then the scan code).
int getch();
// Nonzero when a key is waiting.
int kbhit();
// Waits about ms milliseconds, the window staying responsive.
void delay(unsigned ms);

// Puts a key on the queue: a character code (1 to 255) as it is, an extended key
// (256 + scan code) as 0 and then the scan code. Used by the displays.
void pushkey(int code);
// Drops all queued key codes.
void clearkeys();
bool keyqueued();
// The console as a fresh process has it: no keys queued, and no pause or look at the window
// behind it that a pause or read to come would keep to. For harnesses that run the program
// many times in one process.
void resetconsole();

// Writes code page 866 text to standard output, as UTF-8.
void writeconsole(std::string_view text);
// Writes text to standard error as it stands (host text, not code page 866).
void writeerror(std::string_view text);

}  // namespace platform
