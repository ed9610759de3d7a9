// Compiling and writing back the source syntax of a Rowscriber whose table
// has 100 and 1,000 columns, against the foundation tokenizer scanning the
// same text in the same run. Goals: a compile costs at most 4 scans, a
// write at most 2, and the cost per column at 1,000 columns stays within
// 1.5 times that at 100 (the per_column counters; the time of 1,000
// columns over that of 100 at most 15). The ratios are printed at the end.
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "core/api/rzinstance.h"
#include "core/api/rzwriter.h"
#include "kvrzentries.h"
#include "engine_bench.h"
#include "wide_table.h"
#include "kvstg.h"
#include "shtoken.h"

namespace {

std::string source(int columns) { return wide_table_source(columns); }

const std::string& text(int columns) {
  static const std::string hundred = source(100), thousand = source(1000);
  return columns == 100 ? hundred : thousand;
}

void compile(benchmark::State& state) {
  const std::string& s = text(static_cast<int>(state.range(0)));
  char errors[256];
  for (auto _ : state) {
    RZ_INSTANCE* instance = rzCompile(s.c_str(), errors, nullptr, 0);
    if (!instance) {
      state.SkipWithError(errors);
      break;
    }
    rzFree(instance);
  }
  state.counters["per_column"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * state.range(0),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void write(benchmark::State& state) {
  const std::string& s = text(static_cast<int>(state.range(0)));
  char errors[256];
  RZ_INSTANCE* instance = rzCompile(s.c_str(), errors, nullptr, 0);
  if (!instance) {
    state.SkipWithError(errors);
    return;
  }
  KVSTG_POOL* pool = kvstg_begin_nofast(0);
  for (auto _ : state) {
    RZ_SYNTAX_WRITER w{};
    w.temp_pool = pool;
    w.instance = instance;
    w.out_pool = pool;
    rzWriteSyntax(&w);
    benchmark::DoNotOptimize(w.text);
    kvstg_fee(pool, w.text);
  }
  kvstg_end(pool);
  rzFree(instance);
  state.counters["per_column"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * state.range(0),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The peer: every token of the text taken off the foundation tokenizer.
void scan(benchmark::State& state) {
  const std::string& s = text(static_cast<int>(state.range(0)));
  KVSTG_POOL* pool = kvstg_begin_nofast(0);
  for (auto _ : state) {
    SH_TOKEN_STATE* tokens = shtokenInit(pool, nullptr, s.c_str());
    int count = 0;
    while (!shtokenCheck(tokens, SH_TOKEN_END) && shtokenCheck(tokens, SH_TOKEN_ANY)) ++count;
    benchmark::DoNotOptimize(count);
    shtokenEnd(tokens);
  }
  kvstg_end(pool);
}

BENCHMARK(compile)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(write)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(scan)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return run_engine_benchmarks(argc, argv,
                               {{"compile/1000", "scan/1000"},
                                {"write/1000", "scan/1000"},
                                {"compile/1000", "compile/100"},
                                {"write/1000", "write/100"}});
}
