// The main of an engine benchmark: the engine's objects are linked in, so
// its start runs here with this program's resources; then the benchmarks
// run and each pair's ratio (first over second) is printed.
#ifndef KV_BENCH_ENGINE_BENCH_H
#define KV_BENCH_ENGINE_BENCH_H

#include <benchmark/benchmark.h>

#include <initializer_list>
#include <utility>

#include "core/api/rzlibrary.h"
#include "ratio_reporter.h"
#include "windows.h"

inline int run_engine_benchmarks(int argc, char** argv,
                                 std::initializer_list<std::pair<const char*, const char*>> ratios) {
  rzLibraryStart(GetModuleHandleA(nullptr));
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const auto& ratio : ratios) reporter.print_ratio(ratio.first, ratio.second);
  benchmark::Shutdown();
  rzLibraryStop();
  return 0;
}

#endif
