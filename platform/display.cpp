#include "platform/display.h"

#include "platform/display_memory.h"
#include "platform/framebuffer.h"

namespace platform {
namespace {
Display* current = nullptr;
bool isopen = false;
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
}

}  // namespace platform
