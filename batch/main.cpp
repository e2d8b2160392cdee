// linesim-batch: experiments of the production-line model without a window, their results as
// text for a report.
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <string>

#include "batch/options.h"
#include "batch/sweep.h"
#include "platform/standardstreams.h"

namespace {

std::atomic<bool> interrupted = false;
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler sets it");

extern "C" void oninterrupt(int) {
  interrupted = true;
}

// "1234 of 65536 seeds, 812/s, 1:12 left", over itself on the terminal.
class ProgressLine {
 public:
  void show(long long done, long long total, const char* unit) {
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    const double rate = seconds > 0 ? done / seconds : 0;
    char text[160];
    if (done >= total) {
      std::snprintf(text, sizeof text, "\r%*s\r", static_cast<int>(width_), "");
      width_ = 0;
    } else {
      const long long left = rate > 0 ? static_cast<long long>((total - done) / rate) : 0;
      const int n = std::snprintf(text, sizeof text, "\r%lld of %lld %s, %.0f/s, %lld:%02lld left ",
                                  done, total, unit, rate, left / 60, left % 60);
      width_ = std::max<std::size_t>(width_, static_cast<std::size_t>(n > 0 ? n : 0));
    }
    platform::writestandarderror(text);
  }

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::size_t width_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  platform::preparestandardstreams();
  const batch::Parsed parsed = batch::parsecommandline(argc, argv, LINESIM_VERSION);
  if (!parsed.options) {
    if (!parsed.error.empty()) {
      platform::writestandarderror(parsed.error);
      return parsed.status;
    }
    const char* error = nullptr;
    if (platform::writestandardoutput(parsed.out, &error) == platform::WriteResult::failed) {
      platform::writestandarderror(std::string("linesim-batch: cannot write the output: ") + error + "\n");
      return 1;
    }
    return 0;
  }

  std::signal(SIGINT, oninterrupt);
  platform::WriteResult result = platform::WriteResult::written;
  const char* error = nullptr;
  const batch::Writer write = [&](std::string_view text) {
    result = platform::writestandardoutput(text, &error);
    return result == platform::WriteResult::written;
  };
  ProgressLine line;
  const bool terminal = platform::standarderroristerminal();
  const batch::Progress progress = [&](long long done, long long total, const char* unit) {
    if (terminal) line.show(done, total, unit);
  };

  const auto clockseed = static_cast<std::uint16_t>(std::time(nullptr));
  // A warning comes on its own line, over the progress line if one shows.
  const batch::Writer warn = [&](std::string_view text) {
    if (terminal) line.show(0, 0, "");
    platform::writestandarderror(std::string(text));
    return true;
  };
  switch (batch::runbatch(*parsed.options, clockseed, write, interrupted, progress, {}, warn)) {
    case batch::Ending::finished:
      return 0;
    case batch::Ending::interrupted:
      platform::writestandarderror("linesim-batch: interrupted\n");
      return 130;
    case batch::Ending::writefailed:
      // A reader that went away is no error to tell anyone about.
      if (result == platform::WriteResult::closed) return 141;
      platform::writestandarderror(std::string("linesim-batch: cannot write the output: ") + error + "\n");
      return 1;
  }
  return 1;
}
