/*
 * Turns a process exit into a C++ exception for as long as an ExitCatcher lives.
 */
#include "tests/support/programend.h"

#include "platform/process.h"

namespace testsupport {

ExitCatcher::ExitCatcher() {
  platform::setexithandler([](int status) { throw ProgramEnded{status}; });
}

ExitCatcher::~ExitCatcher() { platform::setexithandler(nullptr); }

}  // namespace testsupport
