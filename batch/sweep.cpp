#include "batch/sweep.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "model/productionline.h"
#include "model/random.h"
#include "platform/textprogram.h"
#include "report/document.h"
#include "report/format.h"
#include "report/measures.h"

namespace batch {

namespace {

using Sums = std::array<std::int64_t, 7>;

struct Slot {
  std::string text;         // written, not yet handed on
  std::string warnings;     // for standard error, in the same order
  std::vector<Sums> sums;   // of each experiment, for the summary
  std::vector<report::MeasureFigures> measures;  // with the measures, for the summary too
  bool done = false;
};

// The index-th seed of the ranges.
class Seeds {
 public:
  explicit Seeds(const std::vector<SeedRange>& ranges) : ranges_(ranges) {
    long long n = 0;
    for (const SeedRange& r : ranges_) {
      starts_.push_back(n);
      n += r.last - r.first + 1;
    }
    count_ = n;
  }
  long long count() const { return count_; }
  std::uint16_t at(long long index) const {
    const auto i = static_cast<std::size_t>(
        std::upper_bound(starts_.begin(), starts_.end(), index) - starts_.begin() - 1);
    return static_cast<std::uint16_t>(ranges_[i].first + (index - starts_[i]));
  }

 private:
  std::vector<SeedRange> ranges_;
  std::vector<long long> starts_;
  long long count_ = 0;
};

}  // namespace

Ending runbatch(const Options& o, std::uint16_t clockseed, const Writer& write,
                const std::atomic<bool>& stop, const Progress& progress, const Ahead& ahead,
                const Writer& warn) {
  const report::Document doc(o.report);
  const Seeds seeds(o.seeds.empty() ? std::vector<SeedRange>{{clockseed, clockseed}} : o.seeds);
  const long long total = seeds.count();
  const unsigned processors = o.jobs ? o.jobs : platform::processorsavailable();
  const auto jobs = static_cast<unsigned>(std::min<long long>(processors, total));
  const auto window = static_cast<long long>(
      std::min<std::size_t>(std::max<std::size_t>(ahead.seeds, 1), static_cast<std::size_t>(total)));
  const std::size_t budget = std::max<std::size_t>(ahead.bytes, 1);
  const model::Parameters& parameters = o.report.parameters;

  // The summary's room first, so that one too large fails before anything is written.
  std::optional<report::Summary> summary;
  std::optional<report::MeasureSummary> measuresummary;
  if (o.sweep) {
    const auto experiments = static_cast<std::uint64_t>(total) * static_cast<std::uint64_t>(o.experiments);
    try {
      summary.emplace(parameters.runs, experiments);
      if (o.report.plan.measures) measuresummary.emplace(experiments);
    } catch (const std::bad_alloc&) {
      return Ending::summarytoolarge;
    }
  }

  if (!write(doc.begin(o.seeds.empty() ? std::to_string(clockseed) : o.seedtext)))
    return Ending::writefailed;

  // Everything below is guarded by `lock`. Workers wake the writer only when the seed going
  // out next has changed, and the writer wakes workers only when one of them waits for room:
  // with every seed waking every thread, the writer, one thread more than the processors,
  // went short of processor time while the workers waited for it.
  std::vector<Slot> slots(static_cast<std::size_t>(window));
  std::mutex lock;
  std::condition_variable forwriter, forworkers;
  long long head = 0;      // the seed whose text goes out next
  long long taken = 0;     // seeds handed to workers
  std::size_t held = 0;    // bytes of text in the slots
  std::size_t mostheld = 0;
  unsigned waiting = 0;    // workers waiting on forworkers
  bool quit = false;       // the output failed, or memory ran out: everyone stops
  bool nomemory = false;
  std::atomic<long long> experimentsdone = 0;
  auto slotof = [&](long long index) -> Slot& { return slots[static_cast<std::size_t>(index % window)]; };
  auto waitforroom = [&](std::unique_lock<std::mutex>& l, auto&& room) {
    ++waiting;
    forworkers.wait(l, room);
    --waiting;
  };

  auto work = [&] {
    report::ExperimentWriter writer(o.report);
    report::ExperimentWriter::Written written;
    std::unique_lock<std::mutex> l(lock);
    for (;;) {
      waitforroom(l, [&] { return quit || stop || taken >= total || taken < head + window; });
      if (quit || stop || taken >= total) return;
      const long long index = taken++;
      Slot& slot = slotof(index);
      slot.done = false;  // the writer left it empty
      l.unlock();
      const std::uint16_t seed = seeds.at(index);
      model::srand(seed);
      for (long long k = 1;; ++k) {
        writer.next(seed, static_cast<int>(k), index == 0 && k == 1, written);
        std::string text = std::move(written.text);
        std::vector<Sums> mine;
        std::vector<report::MeasureFigures> measures;
        if (summary) mine.push_back(report::figuresof(written.runs, o.report.confidence).sum);
        if (measuresummary && written.measures) measures.push_back(*written.measures);
        experimentsdone += 1;
        const std::size_t size = text.size();
        l.lock();
        waitforroom(l, [&] { return quit || index == head || held + size <= budget; });
        if (quit) return;
        // Nothing is allocated or freed while the lock is held, as a rule: the text is moved in.
        if (slot.text.empty()) slot.text.swap(text);
        else slot.text += text;
        if (slot.sums.empty()) slot.sums.swap(mine);
        else slot.sums.insert(slot.sums.end(), mine.begin(), mine.end());
        if (slot.measures.empty()) slot.measures.swap(measures);
        else slot.measures.insert(slot.measures.end(), measures.begin(), measures.end());
        if (slot.warnings.empty()) slot.warnings.swap(written.warning);
        else slot.warnings += written.warning;
        held += size;
        mostheld = std::max(mostheld, held);
        // A stop is seen after each experiment: the seed ends there, whole experiments only.
        const bool last = k == o.experiments || stop;
        slot.done = last;
        if (index == head) forwriter.notify_one();
        if (last) break;
        l.unlock();
      }
    }
  };
  // Memory that runs out in a worker ends the program with a message, not std::terminate.
  auto worker = [&] {
    try {
      work();
    } catch (const std::bad_alloc&) {
      const std::lock_guard<std::mutex> l(lock);
      nomemory = quit = true;
      forworkers.notify_all();
      forwriter.notify_one();
    }
  };
  std::vector<std::thread> workers;
  for (unsigned i = 0; i < jobs; ++i) workers.emplace_back(worker);

  auto finish = [&](bool failed) {
    {
      std::lock_guard<std::mutex> l(lock);
      quit = quit || failed;
      forworkers.notify_all();
    }
    for (std::thread& t : workers) t.join();
  };

  const bool byseed = total > 1;
  auto lastreport = std::chrono::steady_clock::now();
  auto report = [&] {
    lastreport = std::chrono::steady_clock::now();
    if (byseed) progress(head, total, Unit::seeds);
    else progress(experimentsdone, o.experiments, Unit::experiments);
  };
  // What the writer takes out of the slots, moved, so that the slots are left empty and the
  // lock is not held for copying or freeing.
  std::vector<std::string> texts, warnings;
  std::vector<std::vector<Sums>> sums;
  std::vector<std::vector<report::MeasureFigures>> measures;
  std::string text;
  bool writerout = false;  // out of memory in the writer
  try {
    texts.reserve(static_cast<std::size_t>(window));
    warnings.reserve(static_cast<std::size_t>(window));
    sums.reserve(static_cast<std::size_t>(window));
    measures.reserve(static_cast<std::size_t>(window));
    for (;;) {
      texts.clear();
      warnings.clear();
      sums.clear();
      measures.clear();
      {
        std::unique_lock<std::mutex> l(lock);
        auto ready = [&] {
          const Slot& s = slotof(head);
          return quit || head == total || (stop && head == taken) ||
                 (head < taken && (!s.text.empty() || s.done));
        };
        if (!forwriter.wait_for(l, std::chrono::milliseconds(100), ready)) {
          l.unlock();
          report();
          continue;
        }
        if (quit || head == total || (stop && head == taken)) break;
        // All that is ready in a row goes out in one write.
        while (head < taken) {
          Slot& s = slotof(head);
          held -= s.text.size();
          texts.push_back(std::move(s.text));
          s.text = std::string();
          warnings.push_back(std::move(s.warnings));
          s.warnings = std::string();
          sums.push_back(std::move(s.sums));
          s.sums = std::vector<Sums>();
          measures.push_back(std::move(s.measures));
          s.measures = std::vector<report::MeasureFigures>();
          if (!s.done) break;
          head += 1;
        }
        if (waiting) forworkers.notify_all();
      }
      text.clear();
      for (const std::string& t : texts) text += t;
      if (!text.empty() && !write(text)) {
        finish(true);
        return Ending::writefailed;
      }
      for (const std::string& w : warnings)
        if (!w.empty() && warn) warn(w);
      if (summary)
        for (const std::vector<Sums>& some : sums)
          for (const Sums& s : some) summary->add(s);
      if (measuresummary)
        for (const std::vector<report::MeasureFigures>& some : measures)
          for (const report::MeasureFigures& m : some) measuresummary->add(m);
      if (std::chrono::steady_clock::now() - lastreport > std::chrono::milliseconds(100)) report();
    }
  } catch (const std::bad_alloc&) {
    writerout = true;
  }
  finish(writerout);
  if (ahead.mostheld != nullptr) *ahead.mostheld = mostheld;
  if (writerout || nomemory) return Ending::outofmemory;
  report();
  // Whenever the stop came, the document says it is not whole, and has no summary.
  const bool interrupted = stop || head < total;
  std::string end;
  try {
    end = doc.end(interrupted ? nullptr : summary ? &*summary : nullptr, !interrupted,
                  measuresummary ? &*measuresummary : nullptr);
  } catch (const std::bad_alloc&) {
    return Ending::outofmemory;
  }
  if (!write(end)) return Ending::writefailed;
  return interrupted ? Ending::interrupted : Ending::finished;
}

}  // namespace batch
