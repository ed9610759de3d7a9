// Memory pools against the C library's allocator and jemalloc, on one mixed
// trace: blocks of 8 to 1000 bytes from a fixed-seed generator, frees of
// random live blocks in between, then everything left is freed (a pool is
// ended or its sub-pool freed; the peers free block by block). Once on one
// thread, once on eight threads at the same time (each on a sub-pool of its
// own pool). jemalloc is opened at run time, never linked, so that the C
// library's malloc stays the C library's; its peer is skipped when the
// library cannot be opened. The ratios (pool time / peer time, below 1 means
// the pools are faster) are printed at the end.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "kvstg.h"

#include "ratio_reporter.h"

namespace {

// One step of the trace: allocate size bytes into a slot, or (size 0) free
// the block in the slot.
struct Op {
  uint32_t size;
  uint32_t slot;
};

struct Trace {
  std::vector<Op> ops;
  std::vector<uint32_t> left;  // slots still holding a block at the end
  uint32_t slots = 0;
};

Trace make_trace() {
  constexpr int kSteps = 40000;
  std::mt19937 rng(20240611);
  Trace t;
  std::vector<uint32_t> live, spare;
  for (int i = 0; i < kSteps; i++) {
    if (!live.empty() && rng() % 100 < 45) {
      size_t k = rng() % live.size();
      t.ops.push_back({0, live[k]});
      spare.push_back(live[k]);
      live[k] = live.back();
      live.pop_back();
    } else {
      uint32_t slot;
      if (spare.empty()) {
        slot = t.slots++;
      } else {
        slot = spare.back();
        spare.pop_back();
      }
      t.ops.push_back({8 + static_cast<uint32_t>(rng() % 993), slot});
      live.push_back(slot);
    }
  }
  t.left = live;
  return t;
}

const Trace& trace() {
  static const Trace t = make_trace();
  return t;
}

// Runs the trace once through alloc/release and then free_all.
template <class Alloc, class Release, class FreeAll>
void run_trace(std::vector<void*>& table, Alloc alloc, Release release, FreeAll free_all) {
  for (const Op& op : trace().ops) {
    if (op.size) {
      char* p = static_cast<char*>(alloc(op.size));
      p[0] = 1;
      table[op.slot] = p;
    } else {
      release(table[op.slot]);
    }
  }
  free_all();
}

void add_counters(benchmark::State& state) {
  state.counters["blocks"] = benchmark::Counter(static_cast<double>(trace().ops.size()),
                                                benchmark::Counter::kIsIterationInvariantRate);
}

void bm_pool(benchmark::State& state) {
  std::vector<void*> table(trace().slots);
  for (auto _ : state) {
    KVSTG_POOL* pool = kvstg_begin(0);
    run_trace(
        table, [&](uint32_t n) { return kvstg_alc(pool, n, nullptr); }, [&](void* p) { kvstg_fee(pool, p); },
        [&] { kvstg_end(pool); });
  }
  add_counters(state);
}

void bm_subpool(benchmark::State& state) {
  std::vector<void*> table(trace().slots);
  KVSTG_POOL* pool = kvstg_begin(0);
  for (auto _ : state) {
    KVSTG_SUBPOOL* sub = kvstg_new_pool(pool);
    run_trace(
        table, [&](uint32_t n) { return kvstg_alc(pool, n, sub); }, [&](void* p) { kvstg_fee(pool, p); },
        [&] { kvstg_free_pool(pool, sub); });
  }
  kvstg_end(pool);
  add_counters(state);
}

using MallocFn = void* (*)(size_t);
using FreeFn = void (*)(void*);

void bm_malloc(benchmark::State& state, MallocFn m, FreeFn f) {
  if (!m) {
    state.SkipWithError("libjemalloc.so.2 cannot be opened");
    for (auto _ : state) {
    }
    return;
  }
  std::vector<void*> table(trace().slots);
  for (auto _ : state) {
    run_trace(table, m, f, [&] {
      for (uint32_t s : trace().left) f(table[s]);
    });
  }
  add_counters(state);
}

// jemalloc's thread-local storage needs room in the static TLS block, which
// a library opened at run time gets only when the process asked for it at
// start: the benchmark starts itself again with that setting.
void ensure_static_tls_room(char** argv) {
  const char* kTunable = "glibc.rtld.optional_static_tls=65536";
  const char* have = getenv("GLIBC_TUNABLES");
  if (have && strstr(have, "optional_static_tls")) return;
  std::string value = have ? std::string(have) + ":" + kTunable : kTunable;
  setenv("GLIBC_TUNABLES", value.c_str(), 1);
  execv("/proc/self/exe", argv);
}

struct Jemalloc {
  MallocFn malloc = nullptr;
  FreeFn free = nullptr;
  Jemalloc() {
    void* lib = dlopen("libjemalloc.so.2", RTLD_LOCAL | RTLD_NOW);
    if (!lib) return;
    malloc = reinterpret_cast<MallocFn>(dlsym(lib, "malloc"));
    free = reinterpret_cast<FreeFn>(dlsym(lib, "free"));
    if (!malloc || !free) malloc = nullptr;
  }
};


}  // namespace

int main(int argc, char** argv) {
  ensure_static_tls_room(argv);
  benchmark::Initialize(&argc, argv);
  static Jemalloc je;
  const char* st = "trace/";
  const char* mt = "trace8/";
  auto threads = [](benchmark::internal::Benchmark* b) { b->Threads(8)->UseRealTime(); };
  benchmark::RegisterBenchmark((std::string(st) + "glibc").c_str(), bm_malloc, ::malloc, ::free);
  benchmark::RegisterBenchmark((std::string(st) + "jemalloc").c_str(), bm_malloc, je.malloc, je.free);
  benchmark::RegisterBenchmark((std::string(st) + "kvstg_pool").c_str(), bm_pool);
  benchmark::RegisterBenchmark((std::string(st) + "kvstg_subpool").c_str(), bm_subpool);
  threads(benchmark::RegisterBenchmark((std::string(mt) + "glibc").c_str(), bm_malloc, ::malloc, ::free));
  threads(benchmark::RegisterBenchmark((std::string(mt) + "jemalloc").c_str(), bm_malloc, je.malloc, je.free));
  threads(benchmark::RegisterBenchmark((std::string(mt) + "kvstg_subpool").c_str(), bm_subpool));

  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const char* t8 = "/real_time/threads:8";
  for (const char* peer : {"glibc", "jemalloc"}) {
    reporter.print_ratio(std::string(st) + "kvstg_pool", std::string(st) + peer);
    reporter.print_ratio(std::string(st) + "kvstg_subpool", std::string(st) + peer);
    reporter.print_ratio(std::string(mt) + "kvstg_subpool" + t8, std::string(mt) + peer + t8);
  }
  benchmark::Shutdown();
  return 0;
}
