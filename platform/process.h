// Ending the program, and who is told when the window asks to close.
#pragma once

#include <functional>

namespace platform {

// Ends the process with this status. Tests install a handler (it must not return) to watch
// the program end without losing the test process.
[[noreturn]] void exitprogram(int status);
void setexithandler(std::function<void(int)> handler);

// Called when the window is closed or the process is asked to stop. The graphics layer sets
// it to its closing routine; without one, the program exits with status 0.
void setquithandler(void (*handler)());
void requestquit();

}  // namespace platform
