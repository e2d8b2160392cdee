#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "platform/standardstreams.h"

namespace platform {

namespace {

bool writeall(int fd, std::string_view text, int& error) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0) {
      if (errno == EINTR) continue;  // a signal (Ctrl-C) came in: the write goes on
      error = errno;
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

// SIGPIPE keeps its default: a reader that goes away ends the program quietly, as it ends the
// standard tools.
void preparestandardstreams() {}

WriteResult writestandardoutput(std::string_view text, const char** error) {
  int code = 0;
  if (writeall(STDOUT_FILENO, text, code)) return WriteResult::written;
  *error = std::strerror(code);
  return code == EPIPE ? WriteResult::closed : WriteResult::failed;
}

void writestandarderror(std::string_view text) {
  int code = 0;
  writeall(STDERR_FILENO, text, code);
}

bool standarderroristerminal() {
  return ::isatty(STDERR_FILENO) == 1;
}

bool standardoutputisterminal() {
  return ::isatty(STDOUT_FILENO) == 1;
}

}  // namespace platform
