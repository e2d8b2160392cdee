#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <io.h>

#include "platform/standardstreams.h"
#include "platform/win32/text_win32.h"

namespace platform {

namespace {

bool writeall(int fd, std::string_view text, int& error) {
  while (!text.empty()) {
    const unsigned chunk = text.size() > (1u << 30) ? (1u << 30) : static_cast<unsigned>(text.size());
    const int n = ::_write(fd, text.data(), chunk);
    if (n < 0) {
      error = errno;
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Lines end as in Windows' text files, CR LF, whatever the program writes: a table or a JSON
// document with LF, a CSV record with CR LF already.
CrlfLines outlines;
CrlfLines errlines;

}  // namespace

// Binary mode: the C library puts no CR of its own before an LF, which would double the CSV's.
void preparestandardstreams() {
  ::_setmode(1, _O_BINARY);
  ::_setmode(2, _O_BINARY);
}

WriteResult writestandardoutput(std::string_view text, const char** error) {
  int code = 0;
  if (writeall(1, outlines(text), code)) return WriteResult::written;
  *error = std::strerror(code);
  // A pipe whose reader has gone fails with EPIPE, or EINVAL from some runtimes.
  return code == EPIPE || code == EINVAL ? WriteResult::closed : WriteResult::failed;
}

void writestandarderror(std::string_view text) {
  int code = 0;
  writeall(2, errlines(text), code);
}

bool standarderroristerminal() {
  return ::_isatty(2) != 0;
}

bool standardoutputisterminal() {
  return ::_isatty(1) != 0;
}

}  // namespace platform
