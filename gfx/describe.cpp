#include "gfx/describe.h"

#include "platform/display.h"

namespace gfx {
namespace {

std::string current;

}  // namespace

void describe(const std::string& utf8) {
  current = utf8;
  platform::display().describe(utf8);
}

const std::string& description() { return current; }

}  // namespace gfx
