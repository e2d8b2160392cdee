// Standard output and standard error of a text program (the batch program): raw writes that
// report how they failed, and whether a stream is a terminal. One file for each kind of host.
#pragma once

#include <string_view>

namespace platform {

enum class WriteResult {
  written,
  closed,  // the reader went away (a pipe closed early)
  failed,  // anything else: a full disk, an I/O error
};

// Sets the streams up for exact bytes: no line-end translation.
void preparestandardstreams();
// Writes all of text to standard output; on failure, the system's message in `error`.
WriteResult writestandardoutput(std::string_view text, const char** error);
// Writes to standard error; nothing is done if that fails.
void writestandarderror(std::string_view text);
bool standarderroristerminal();
bool standardoutputisterminal();

}  // namespace platform
