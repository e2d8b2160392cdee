// What a text program (the batch program) asks of its host besides its standard streams:
// the processors it may run on, the system's requests to stop, and how the host's shell
// starts a program with a variable set. One file for each kind of host.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The processors this process may run on (its affinity), which may be fewer than the
// machine has; at least 1.
unsigned processorsavailable();

// Calls `handler` at each request to stop: Ctrl-C, and the system's other ways of asking
// (SIGTERM and SIGHUP; Ctrl-Break on Windows). It runs at any moment, on any thread: it may
// only set lock-free atomics and call endatonce.
void onstoprequest(void (*handler)());

// Writes `text` to standard error and ends the process with `status` at once, running
// nothing else: safe inside a stop handler.
[[noreturn]] void endatonce(const char* text, std::size_t size, int status);

// The commands that start `program` with the variable `name` set to `value`, one a line, as
// a user of this host types them: "LINESIM_SEED=N linesim" in a POSIX shell.
std::vector<std::string> commandswithvariable(std::string_view name, std::string_view value,
                                              std::string_view program);

}  // namespace platform
