/*
 * Reads single keys from a terminal and writes text through stdio. terminalgetch flushes stdout
 * first, so that a prompt left by terminalwrite shows before the wait.
 */
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>

#include "platform/terminal.h"

namespace platform {

int terminalgetch() {
  std::fflush(stdout);
  if (!isatty(STDIN_FILENO)) return 0;
  termios saved{};
  if (tcgetattr(STDIN_FILENO, &saved) != 0) return 0;
  termios raw = saved;
  // Without ICANON a key arrives before Enter; ISIG is left as it was, so Ctrl-C can still signal.
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  unsigned char ch = 0;
  ssize_t got = read(STDIN_FILENO, &ch, 1);
  tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  return got == 1 ? ch : 0;
}

int terminalkbhit() {
  if (!isatty(STDIN_FILENO)) return 0;
  pollfd p{STDIN_FILENO, POLLIN, 0};
  return poll(&p, 1, 0) > 0 ? 1 : 0;
}

void terminalwrite(std::string_view utf8) {
  std::fwrite(utf8.data(), 1, utf8.size(), stdout);
}

void terminalwriteerror(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
}

}  // namespace platform
