// Data through dotted paths over 100,000 rows of four columns (number,
// long, decimal, text) of a control in memory storage, each against the
// item functions in the same run: the whole primary buffer read as the
// array of row arrays a script gets for ctl.Object.Data.Primary, against
// rzGetItemDouble and rzGetItemText for every item; and that array
// assigned back as the buffer, against the typed setters writing every
// item (goal: at most 1.5 times each). The read hands out copies of the
// store's values, owned by the arrays. The ratios are printed at the end.
//
// The same read and assignment as a p-code script runs in an application's
// session, whose late binding loads the engine library that made the
// control: engine_dotted_script.pasm with its library
// engine_dotted_script_probe.cpp (build/bench/engine_dotted_script.exe).
#include <benchmark/benchmark.h>

#include <functional>

#include "api/api/rzdotted.h"
#include "engine_bench.h"
#include "items_rows.h"
#include "kvscriptargs.h"
#include "script_call.h"
#include "script_functions.h"

namespace {

constexpr int32_t kRows = 100000;

struct Dotted {
  RZ_INSTANCE* instance = nullptr;
  HWND window = nullptr;
  rztest::ScriptFunctions session{KV_SCRIPT_LIBRARY};
  rztest::ScriptCall* call = nullptr;

  Dotted() {
    instance = items_instance(kRows);
    window = rzCreateWindow(nullptr, "dotted", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, instance);
    call = new rztest::ScriptCall(session.ctx());
  }
  // The node of ctl.Object.Data.Primary.
  RzObjectStorage node() const {
    RzObjectStorage n{};
    n.hwnd = window;
    n.flags = RZ_NODE_DATA | RZ_NODE_PRIMARY;
    return n;
  }
};

Dotted& dotted() {
  static Dotted* d = new Dotted;
  return *d;
}

std::function<int32_t()> g_work;
int32_t KVAPI Trampoline(obThis*, uint32_t) { return g_work(); }

// The buffer read through the data reader as a script method reads it:
// the result item, an array of row arrays.
OT_DATA_NODE read_buffer(Dotted& d) {
  RzObjectStorage n = d.node();
  g_work = [&] { return rzReadData(d.instance, d.session.ctx(), nullptr, 0, &n); };
  return d.call->call(Trampoline, nullptr, {}).item;
}

void dotted_read(benchmark::State& state) {
  Dotted& d = dotted();
  for (auto _ : state) {
    OT_DATA_NODE rows = read_buffer(d);
    benchmark::DoNotOptimize(rows.value);
    ot_free_array(d.session.ctx(), &rows.value);
  }
  state.SetItemsProcessed(state.iterations() * kRows * 4);
}

void items_read(benchmark::State& state) {
  HWND w = dotted().window;
  double sum = 0;
  for (auto _ : state) sum += read_items(w, kRows);
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * kRows * 4);
}

void dotted_write(benchmark::State& state) {
  Dotted& d = dotted();
  for (auto _ : state) {
    state.PauseTiming();
    OT_DATA_NODE rows = read_buffer(d);
    state.ResumeTiming();
    RzObjectStorage n = d.node();
    if (rzWriteData(d.instance, d.session.ctx(), nullptr, 0, &rows, &n) != 0) state.SkipWithError("write failed");
    state.PauseTiming();
    ot_free_array(d.session.ctx(), &rows.value);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRows * 4);
}

void items_write(benchmark::State& state) {
  HWND w = dotted().window;
  int32_t round = 0;
  for (auto _ : state) write_items(w, kRows, ++round);
  state.SetItemsProcessed(state.iterations() * kRows * 4);
}

BENCHMARK(dotted_read)->Unit(benchmark::kMillisecond);
BENCHMARK(items_read)->Unit(benchmark::kMillisecond);
BENCHMARK(dotted_write)->Unit(benchmark::kMillisecond);
BENCHMARK(items_write)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return run_engine_benchmarks(argc, argv, {{"dotted_read", "items_read"}, {"dotted_write", "items_write"}});
}
