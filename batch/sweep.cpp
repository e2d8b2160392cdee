#include "batch/sweep.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "model/productionline.h"
#include "model/random.h"
#include "report/format.h"

namespace batch {

namespace {

// A seed's text, written as it grows while it is the next to go out; the others' wait here,
// up to `held` bytes each, so that memory does not grow with the rows.
constexpr std::size_t held = 1 << 20;

struct Slot {
  std::string text;
  std::vector<model::Averages> averages;  // for the summary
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
                const std::atomic<bool>& stop, const Progress& progress) {
  const report::Document doc(o.report);
  const Seeds seeds(o.seeds.empty() ? std::vector<SeedRange>{{clockseed, clockseed}} : o.seeds);
  const long long total = seeds.count();
  const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
  const auto jobs = static_cast<unsigned>(std::min<long long>(o.jobs ? o.jobs : processors, total));
  const std::size_t window = std::size_t{jobs} * 4;
  const model::Parameters& parameters = o.report.parameters;

  if (!write(doc.begin(o.seeds.empty() ? std::to_string(clockseed) : o.seedtext)))
    return Ending::writefailed;

  std::vector<Slot> slots(window);
  std::mutex lock;
  std::condition_variable changed;
  long long head = 0;  // the seed whose text goes out next
  long long taken = 0;  // seeds handed to workers
  bool quit = false;    // the output failed: everyone stops
  std::atomic<long long> experimentsdone = 0;

  auto work = [&] {
    std::vector<model::RunRecord> records(static_cast<std::size_t>(parameters.runs));
    for (;;) {
      long long index;
      {
        std::unique_lock<std::mutex> l(lock);
        changed.wait(l, [&] { return quit || stop || taken >= total || taken < head + static_cast<long long>(window); });
        if (quit || stop || taken >= total) return;
        index = taken++;
        slots[index % window] = Slot{};
      }
      Slot& slot = slots[index % window];
      const std::uint16_t seed = seeds.at(index);
      model::srand(seed);
      for (long long k = 1; k <= o.experiments && !stop; ++k) {
        model::runexperiment(parameters, model::meanof4, records);
        const std::string text = doc.experiment(
            {seed, static_cast<int>(k), model::averages, records}, index == 0 && k == 1);
        experimentsdone += 1;
        std::unique_lock<std::mutex> l(lock);
        changed.wait(l, [&] { return quit || index == head || slot.text.size() < held; });
        if (quit) return;
        slot.text += text;
        if (o.sweep) slot.averages.push_back(model::averages);
        changed.notify_all();
      }
      std::lock_guard<std::mutex> l(lock);
      slot.done = true;
      changed.notify_all();
    }
  };
  std::vector<std::thread> workers;
  for (unsigned i = 0; i < jobs; ++i) workers.emplace_back(work);

  auto finish = [&](bool failed) {
    {
      std::lock_guard<std::mutex> l(lock);
      quit = quit || failed;
      changed.notify_all();
    }
    for (std::thread& t : workers) t.join();
  };

  report::Summary summary;
  const bool byseed = total > 1;
  auto lastreport = std::chrono::steady_clock::now();
  auto report = [&] {
    lastreport = std::chrono::steady_clock::now();
    if (byseed) progress(head, total, "seeds");
    else progress(experimentsdone, o.experiments, "experiments");
  };
  for (;;) {
    std::string text;
    std::vector<model::Averages> averages;
    {
      std::unique_lock<std::mutex> l(lock);
      auto ready = [&] {
        const Slot& s = slots[head % window];
        return head == total || (stop && head == taken) ||
               (head < taken && (!s.text.empty() || s.done));
      };
      if (!changed.wait_for(l, std::chrono::milliseconds(100), ready)) {
        l.unlock();
        report();
        continue;
      }
      if (head == total || (stop && head == taken)) break;
      Slot& s = slots[head % window];
      text.swap(s.text);
      averages.swap(s.averages);
      if (s.done) head += 1;
      changed.notify_all();
    }
    if (!text.empty() && !write(text)) {
      finish(true);
      return Ending::writefailed;
    }
    for (const model::Averages& a : averages) summary.add(a);
    if (std::chrono::steady_clock::now() - lastreport > std::chrono::milliseconds(100)) report();
  }
  finish(false);
  report();
  const bool interrupted = head < total;
  if (!write(doc.end(o.sweep && !interrupted ? &summary : nullptr))) return Ending::writefailed;
  return interrupted ? Ending::interrupted : Ending::finished;
}

}  // namespace batch
