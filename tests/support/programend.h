// Watching the program end without losing the test process.
#pragma once

namespace testsupport {

// Thrown in place of the process exit while an ExitCatcher is alive.
struct ProgramEnded {
  int status;
};

class ExitCatcher {
 public:
  ExitCatcher();
  ~ExitCatcher();
  ExitCatcher(const ExitCatcher&) = delete;
  ExitCatcher& operator=(const ExitCatcher&) = delete;
};

}  // namespace testsupport
