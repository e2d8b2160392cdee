#include "platform/display.h"

#include <time.h>

#include <cstdio>
#include <cstdlib>

#include "platform/display_memory.h"
#include "platform/framebuffer.h"

namespace platform {
namespace {
Display* current = nullptr;
bool isopen = false;

// With LINESIM_TRACE_FIRSTFRAME set, the moment the first picture has been shown goes to
// the standard error on the monotonic clock, so that start-up can be timed from outside.
void tracefirstframe() {
  static bool done = false;
  if (done) return;
  done = true;
  if (std::getenv("LINESIM_TRACE_FIRSTFRAME") == nullptr) return;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  std::fprintf(stderr, "linesim: first frame at %lld.%09ld\n", static_cast<long long>(now.tv_sec),
               now.tv_nsec);
  std::fflush(stderr);
}
}  // namespace

Display& display() { return current != nullptr ? *current : memorydisplay(); }

void setdisplay(Display* d) { current = d; }

bool displayopen() { return isopen; }

bool opendisplay(const char* title) {
  if (isopen) return true;
  isopen = display().open(title);
  framebuffer.changed = true;
  return isopen;
}

void closedisplay() {
  if (!isopen) return;
  isopen = false;
  display().close();
}

void presentifchanged() {
  if (!isopen || !framebuffer.changed) return;
  framebuffer.changed = false;
  display().present();
  tracefirstframe();
}

}  // namespace platform
