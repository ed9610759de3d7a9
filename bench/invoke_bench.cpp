// The invoke path and instance creation against plain C++ in the same run:
// one million calls of an event routine by virtual-table id and by name
// (the execution loop runs its empty block) against a virtual call, and one million
// creations and destructions of an instance of 20 fields against new and
// delete of an object of the same size. The ratios (ours / C++, below 1
// means ours is faster) are printed at the end.
#include <benchmark/benchmark.h>

#include "bench_session.h"
#include "ratio_reporter.h"

namespace {

constexpr int kCalls = 1000000;

BenchSession* g_session = nullptr;

void BM_InvokeById(benchmark::State& state) {
  OT_DATA_NODE result{};
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        ob_invoke_runtime_class(g_session->rc, g_session->ctx, nullptr, g_session->slot, 0, nullptr, &result));
  }
}
BENCHMARK(BM_InvokeById)->Iterations(kCalls);

void BM_InvokeByName(benchmark::State& state) {
  OT_DATA_NODE result{};
  for (auto _ : state) {
    benchmark::DoNotOptimize(ob_invoke_runtime_class_by_name(g_session->rc, g_session->ctx, nullptr, OB_CALL_EVENT,
                                                             "ue_run", 0, nullptr, &result));
  }
}
BENCHMARK(BM_InvokeByName)->Iterations(kCalls);

struct Callee {
  virtual ~Callee() = default;
  virtual int32_t run(int32_t x) = 0;
};
struct Sum : Callee {
  int32_t total = 0;
  int32_t run(int32_t x) override { return total += x; }
};

void BM_VirtualCall(benchmark::State& state) {
  Sum sum;
  Callee* callee = &sum;
  benchmark::DoNotOptimize(callee);
  for (auto _ : state) benchmark::DoNotOptimize(callee->run(1));
}
BENCHMARK(BM_VirtualCall)->Iterations(kCalls);

void BM_CreateDestroyInstance(benchmark::State& state) {
  for (auto _ : state) {
    OB_OBJECT* inst = ob_create_obinst(g_session->ctx, g_session->cls);
    benchmark::DoNotOptimize(inst);
    if (!inst) {
      state.SkipWithError("no instance was created");
      break;
    }
    ob_destroy_obinst(g_session->ctx, inst);
  }
}
BENCHMARK(BM_CreateDestroyInstance)->Iterations(kCalls);

// An object of the same size: a header and 20 value items.
struct Plain {
  void* vtbl_and_links[8];
  OT_DATA_NODE fields[kBenchFields];
};

void BM_NewDelete(benchmark::State& state) {
  for (auto _ : state) {
    Plain* p = new Plain();
    benchmark::DoNotOptimize(p);
    delete p;
  }
}
BENCHMARK(BM_NewDelete)->Iterations(kCalls);

}  // namespace

int main(int argc, char** argv) {
  BenchSession session;
  if (!session.open()) {
    fprintf(stderr, "invoke_bench: the session could not be set up\n");
    return 1;
  }
  g_session = &session;
  // Both forms of the call must reach the routine, else the figures
  // would measure a failure path.
  OT_DATA_NODE result{};
  if (ob_invoke_runtime_class(session.rc, session.ctx, nullptr, session.slot, 0, nullptr, &result) != 0 ||
      ob_invoke_runtime_class_by_name(session.rc, session.ctx, nullptr, OB_CALL_EVENT, "ue_run", 0, nullptr,
                                      &result) != 0) {
    fprintf(stderr, "invoke_bench: the routine is not reached\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const std::string it = "/iterations:" + std::to_string(kCalls);
  reporter.print_ratio("BM_InvokeById" + it, "BM_VirtualCall" + it);
  reporter.print_ratio("BM_InvokeByName" + it, "BM_VirtualCall" + it);
  reporter.print_ratio("BM_CreateDestroyInstance" + it, "BM_NewDelete" + it);
  g_session = nullptr;
  return 0;
}
