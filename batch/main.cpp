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
#include "messages/messages.h"
#include "platform/language.h"
#include "platform/standardstreams.h"
#include "platform/textprogram.h"

namespace {

// Made before any request to stop can come: the stop handler only copies it.
std::string interruptedline;

// "1234 of 65536 seeds, 812/s, 1:12 left", over itself on the terminal. Its width is kept
// where a stop handler can read it, to clear the line before it ends the program.
std::atomic<int> progresswidth = 0;

// UTF-8's characters in text: its bytes but those that go on a character.
std::size_t characters(const std::string& text) {
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}
static_assert(std::atomic<int>::is_always_lock_free, "a stop handler reads it");

class ProgressLine {
 public:
  void show(long long done, long long total, const std::string& unit) {
    if (done >= total) {
      clear();
      return;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    const double rate = seconds > 0 ? done / seconds : 0;
    const long long left = rate > 0 ? static_cast<long long>((total - done) / rate) : 0;
    char rated[32], time[32];
    std::snprintf(rated, sizeof rated, "%.0f", rate);
    std::snprintf(time, sizeof time, "%lld:%02lld", left / 60, left % 60);
    // Appended rather than "\r" + text: g++ 12's -Wrestrict misfires on that form under MinGW.
    std::string line(1, '\r');
    line += messages::progress(std::to_string(done), std::to_string(total), unit, rated, time);
    line += ' ';
    // A shorter line than the last leaves the end of the last: it is covered with spaces.
    // The width is counted in characters, which is what the terminal shows of UTF-8.
    const int width = static_cast<int>(characters(line)) - 1;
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
  for (std::size_t i = 0; i < interruptedline.size() && n < sizeof text; ++i) text[n++] = interruptedline[i];
  platform::endatonce(text, n, 130);
}

}  // namespace

int main(int argc, char** argv) {
  messages::setlanguage(platform::userlanguage());
  interruptedline = messages::interrupted() + "\n";
  platform::preparestandardstreams();
  const batch::Parsed parsed = batch::parsecommandline(argc, argv, LINESIM_VERSION);
  if (!parsed.options) {
    if (!parsed.error.empty()) {
      platform::writestandarderror(parsed.error);
      return parsed.status;
    }
    const char* error = nullptr;
    if (platform::writestandardoutput(parsed.out, &error) == platform::WriteResult::failed) {
      platform::writestandarderror(messages::cannotwrite(error) + "\n");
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
  const std::string seeds = messages::progressseeds(), experiments = messages::progressexperiments();
  const batch::Progress progress = [&](long long done, long long total, batch::Unit unit) {
    if (terminal) line.show(done, total, unit == batch::Unit::seeds ? seeds : experiments);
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
      platform::writestandarderror(messages::cannotwrite(error) + "\n");
      return 1;
    case batch::Ending::summarytoolarge:
      platform::writestandarderror(
          messages::summarytoolarge(std::to_string(batch::seedcount(options) * options.experiments)) + "\n");
      return 1;
    case batch::Ending::outofmemory:
      platform::writestandarderror(messages::outofmemory() + "\n");
      return 1;
  }
  return 1;
}
