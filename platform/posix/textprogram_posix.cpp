#include <csignal>
#include <sched.h>
#include <thread>
#include <unistd.h>

#include "platform/textprogram.h"

namespace platform {

namespace {

void (*stophandler)() = nullptr;

extern "C" void onsignal(int) {
  if (stophandler != nullptr) stophandler();
}

}  // namespace

unsigned processorsavailable() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int n = CPU_COUNT(&set);
    if (n > 0) return static_cast<unsigned>(n);
  }
  // A machine of more processors than the set holds: the count the library knows.
  const unsigned n = std::thread::hardware_concurrency();
  return n > 0 ? n : 1;
}

void onstoprequest(void (*handler)()) {
  stophandler = handler;
  struct sigaction action {};
  action.sa_handler = onsignal;
  sigemptyset(&action.sa_mask);
  // A write that the signal breaks into goes on where it was.
  action.sa_flags = SA_RESTART;
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

void endatonce(const char* text, std::size_t size, int status) {
  while (size > 0) {
    const ssize_t n = ::write(STDERR_FILENO, text, size);
    if (n <= 0) break;
    text += n;
    size -= static_cast<std::size_t>(n);
  }
  _exit(status);
}

std::vector<std::string> commandswithvariable(std::string_view name, std::string_view value,
                                              std::string_view program) {
  return {std::string(name) + "=" + std::string(value) + " " + std::string(program)};
}

}  // namespace platform
