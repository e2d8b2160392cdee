// Twenty experiments from seed 1 in one way, for an instruction count that the machine's load
// does not move:
//   valgrind --tool=callgrind --callgrind-out-file=/dev/null build/bench/bench_instructions WAY
// WAY: plain (the window program's experiment), measures, trace60 (the model alone), or
// table, table-measures, table-trace60, csv-trace60 (the batch program's document for them).
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "model/measures.h"
#include "model/productionline.h"
#include "model/random.h"
#include "report/document.h"

int main(int argc, char** argv) {
  const std::string way = argc > 1 ? argv[1] : "";
  constexpr int experiments = 20;
  model::Parameters p;
  std::vector<model::RunRecord> runs(p.runs);
  std::vector<model::RunTallies> tallies(p.runs);
  model::Trace trace;
  std::size_t out = 0;
  model::srand(1);
  if (way == "plain" || way == "measures" || way == "trace60") {
    for (int i = 0; i < experiments; ++i) {
      if (way == "plain")
        model::runexperiment(p, model::meanof4, runs);
      else
        model::runmeasuredexperiment(p, {0, static_cast<std::int16_t>(way == "trace60" ? 60 : 0)},
                                     runs, tallies, &trace);
      out += static_cast<std::size_t>(model::averages.avgload4);
    }
  } else if (way.starts_with("table") || way.starts_with("csv")) {
    report::Settings s;
    s.version = "1.0";
    s.format = way.starts_with("csv") ? report::Format::csv : report::Format::table;
    s.plan.measures = way.ends_with("-measures");
    if (way.ends_with("-trace60")) s.plan.measuring.tracestep = 60;
    out = report::documentfor(s, 1, experiments).text.size();
  } else {
    std::fprintf(
        stderr,
        "usage: %s plain|measures|trace60|table|table-measures|table-trace60|csv|csv-trace60\n",
        argv[0]);
    return 2;
  }
  std::printf("%zu\n", out);
  return 0;
}
