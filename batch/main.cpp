// linesim-batch: experiments of the production-line model without a window, their results as
// text for a report.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "batch/options.h"
#include "batch/sweep.h"
#include "platform/standardstreams.h"
#include "platform/textprogram.h"

namespace {

constexpr const char* interruptedline = "linesim-batch: interrupted\n";

// "1234 of 65536 seeds, 812/s, 1:12 left", over itself on the terminal. Its width is kept
// where a stop handler can read it, to clear the line before it ends the program.
std::atomic<int> progresswidth = 0;
static_assert(std::atomic<int>::is_always_lock_free, "a stop handler reads it");

class ProgressLine {
 public:
  void show(long long done, long long total, const char* unit) {
    if (done >= total) {
      clear();
      return;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    const double rate = seconds > 0 ? done / seconds : 0;
    const long long left = rate > 0 ? static_cast<long long>((total - done) / rate) : 0;
    char text[160];
    const int n = std::snprintf(text, sizeof text, "\r%lld of %lld %s, %.0f/s, %lld:%02lld left ",
                                done, total, unit, rate, left / 60, left % 60);
    // A shorter line than the last leaves the end of the last: it is covered with spaces.
    std::string line(text);
    const int width = n > 0 ? n - 1 : 0;
    if (width < progresswidth) line += std::string(static_cast<std::size_t>(progresswidth - width), ' ');
    progresswidth = std::max<int>(progresswidth, width);
    platform::writestandarderror(line);
  }
  // Leaves the terminal's line empty, the cursor at its start.
  void clear() {
    if (progresswidth == 0) return;
    std::string blank(static_cast<std::size_t>(progresswidth.load()) + 2, ' ');
    blank.front() = blank.back() = '\r';
    platform::writestandarderror(blank);
    progresswidth = 0;
  }

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

std::atomic<bool> interrupted = false;
std::atomic<bool> askedtwice = false;
static_assert(std::atomic<bool>::is_always_lock_free, "a stop handler sets it");

// The first request to stop lets the experiments under way end and the document close; the
// second ends the program at once, the progress line cleared.
void onstop() {
  if (!interrupted.exchange(true)) return;
  if (askedtwice.exchange(true)) return;
  static char text[512];
  std::size_t n = 0;
  const int width = std::min<int>(progresswidth, 300);
  if (width > 0) {
    text[n++] = '\r';
    for (int i = 0; i < width; ++i) text[n++] = ' ';
    text[n++] = '\r';
  }
  for (const char* c = interruptedline; *c != '\0'; ++c) text[n++] = *c;
  platform::endatonce(text, n, 130);
}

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
  const batch::Options& options = *parsed.options;

  platform::onstoprequest(onstop);
  ProgressLine line;
  const bool terminal = platform::standarderroristerminal();
  // Standard output on the same terminal would write over the progress line.
  const bool sharedterminal = terminal && platform::standardoutputisterminal();
  platform::WriteResult result = platform::WriteResult::written;
  const char* error = nullptr;
  const batch::Writer write = [&](std::string_view text) {
    if (sharedterminal) line.clear();
    result = platform::writestandardoutput(text, &error);
    return result == platform::WriteResult::written;
  };
  const batch::Progress progress = [&](long long done, long long total, const char* unit) {
    if (terminal) line.show(done, total, unit);
  };

  // A warning comes on a line of its own, the progress line cleared first.
  const batch::Writer warn = [&](std::string_view text) {
    line.clear();
    platform::writestandarderror(std::string(text));
    return true;
  };

  const auto clockseed = static_cast<std::uint16_t>(std::time(nullptr));
  const batch::Ending ending =
      batch::runbatch(options, clockseed, write, interrupted, progress, {}, warn);
  line.clear();
  switch (ending) {
    case batch::Ending::finished:
      return 0;
    case batch::Ending::interrupted:
      platform::writestandarderror(interruptedline);
      return 130;
    case batch::Ending::writefailed:
      // A reader that went away is no error to tell anyone about.
      if (result == platform::WriteResult::closed) return 141;
      platform::writestandarderror(std::string("linesim-batch: cannot write the output: ") + error + "\n");
      return 1;
    case batch::Ending::summarytoolarge:
      platform::writestandarderror("linesim-batch: the summary of " +
                                   std::to_string(batch::seedcount(options) * options.experiments) +
                                   " experiments does not fit in memory; give fewer seeds or experiments\n");
      return 1;
    case batch::Ending::outofmemory:
      platform::writestandarderror("linesim-batch: out of memory\n");
      return 1;
  }
  return 1;
}
