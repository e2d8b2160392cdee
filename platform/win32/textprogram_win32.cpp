#include <windows.h>

#include <csignal>
#include <cstdlib>
#include <io.h>

#include "messages/messages.h"
#include "platform/textprogram.h"

namespace platform {

namespace {

void (*stophandler)() = nullptr;

extern "C" void onsignal(int signal) {
  // The C library puts the default back before it calls a handler.
  std::signal(signal, onsignal);
  if (stophandler != nullptr) stophandler();
}

}  // namespace

unsigned processorsavailable() {
  DWORD_PTR process = 0, system = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0)
    return static_cast<unsigned>(__builtin_popcountll(static_cast<unsigned long long>(process)));
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  return info.dwNumberOfProcessors > 0 ? info.dwNumberOfProcessors : 1;
}

void onstoprequest(void (*handler)()) {
  stophandler = handler;
  for (int signal : {SIGINT, SIGBREAK, SIGTERM}) std::signal(signal, onsignal);
}

void endatonce(const char* text, std::size_t size, int status) {
  while (size > 0) {
    const int n = ::_write(2, text, static_cast<unsigned>(size));
    if (n <= 0) break;
    text += n;
    size -= static_cast<std::size_t>(n);
  }
  std::_Exit(status);
}

// cmd keeps a variable set for the rest of the session; PowerShell has its own syntax.
std::vector<std::string> commandswithvariable(std::string_view name, std::string_view value,
                                              std::string_view program) {
  const std::string n(name), v(value);
  return {"set " + n + "=" + v + "      " + messages::inpowershell("$env:" + n + "=" + v),
          std::string(program)};
}

}  // namespace platform
