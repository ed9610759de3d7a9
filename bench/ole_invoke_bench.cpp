// An inbound automation call against its peers in the same run: Invoke by
// DISPID of a script method adding two longs, on a script class served by
// kvvm70j.dll and created through the class store, against the direct
// stdcall call of the same addition through kvtestauto.dll's table (goal:
// at most 150 times it) and against CPython's ctypes call of a two-int C
// function in a tools/pyhost child (goal: at most 0.5 of it; skipped with
// the reason where pyhost cannot run).
#include <benchmark/benchmark.h>

#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "command_output.h"
#include "ole/api/kvoleserver.h"
#include "ratio_reporter.h"
#include "script_server.h"
#include "testauto_server.h"

namespace {

constexpr int kCalls = 200000;
constexpr const char* kClsid = "{5E2D1C00-0A1B-4C2D-8E3F-405162738497}";

IDispatch* g_object = nullptr;
DISPID g_add = 0;

void BM_InboundInvoke(benchmark::State& state) {
  VARIANT args[2];
  VARIANT result;
  for (auto _ : state) {
    args[0].vt = args[1].vt = VT_I4;
    args[0].lVal = 2;
    args[1].lVal = 3;
    DISPPARAMS params = {args, nullptr, 2, 0};
    result.vt = VT_EMPTY;
    EXCEPINFO info;
    UINT err = 0;
    benchmark::DoNotOptimize(
        g_object->lpVtbl->Invoke(g_object, g_add, &IID_NULL, 0, DISPATCH_METHOD, &params, &result, &info, &err));
  }
}
BENCHMARK(BM_InboundInvoke)->Iterations(kCalls);

IKvTestAuto* g_direct = nullptr;

void BM_DirectVtableCall(benchmark::State& state) {
  IKvTestAuto* volatile target = g_direct;
  LONG sum = 0;
  for (auto _ : state) {
    IKvTestAuto* a = target;
    benchmark::DoNotOptimize(a->lpVtbl->Add(a, 2, 3, &sum));
  }
}
BENCHMARK(BM_DirectVtableCall)->Iterations(kCalls);

// CPython's ctypes call of a two-int C function, timed in a pyhost child
// (its own figure for an Invoke from CPython beside it), against ours.
void ctypes_peer(double ours_ns) {
  std::string out = kvtest::CommandOutput(KV_BIN_DIR "/kv_pyhost " KV_TOOLS_DIR "/pyhost/dispatch_client.py "
                                                KV_BIN_DIR "/libkvplat.so bench " + std::string(kClsid) + " " +
                                                std::to_string(kCalls) + " 2>&1");
  while (!out.empty() && out.back() == '\n') out.pop_back();
  double invoke = 0, ctypes = 0;
  const size_t at = out.find("invoke ");
  if (at == std::string::npos || sscanf(out.c_str() + at, "invoke %lf\nctypes %lf", &invoke, &ctypes) != 2 ||
      ctypes <= 0) {
    fprintf(stdout, "peer CPython ctypes: skipped (%s)\n", out.empty() ? "kv_pyhost gave nothing" : out.c_str());
    return;
  }
  fprintf(stdout, "peer CPython ctypes: %.1f ns per call (an Invoke from CPython: %.1f ns)\n", ctypes, invoke);
  fprintf(stdout, "ratio BM_InboundInvoke / CPython ctypes = %.3f\n", ours_ns / ctypes);
}

}  // namespace

int main(int argc, char** argv) {
  if (getenv("KVROOT") == nullptr || *getenv("KVROOT") == '\0') {
    static char root[] = "/tmp/kvbench_oleXXXXXX";
    if (mkdtemp(root) != nullptr) setenv("KVROOT", root, 1);
  }
  const std::string lib = std::string(getenv("KVROOT")) + "/bench.kvl";
  const std::string built = kvtest::build_script_library(lib, "n_bench", kvtest::adding_class("n_bench"));
  if (!built.empty()) {
    fprintf(stderr, "ole_invoke_bench: the class library could not be made: %s\n", built.c_str());
    return 1;
  }
  KVROI_OLEUpdateRegistry("C:\\dev", KV_BIN_DIR, nullptr, nullptr, 0);
  kvtest::register_script_class(kClsid, "n_bench", lib);
  CoInitialize(nullptr);
  CLSID clsid;
  const std::u16string text(kClsid, kClsid + strlen(kClsid));
  CLSIDFromString(text.c_str(), &clsid);
  if (FAILED(CoCreateInstance(&clsid, nullptr, CLSCTX_INPROC_SERVER, &IID_IDispatch, (void**)&g_object))) {
    fprintf(stderr, "ole_invoke_bench: the script object was not created\n");
    return 1;
  }
  std::u16string name = u"of_add";
  LPOLESTR names[] = {&name[0]};
  // The call must reach the routine, else the figure would measure a
  // failure path.
  VARIANT args[2], result;
  args[0].vt = args[1].vt = VT_I4;
  args[0].lVal = 2;
  args[1].lVal = 3;
  DISPPARAMS params = {args, nullptr, 2, 0};
  EXCEPINFO info;
  UINT err = 0;
  if (g_object->lpVtbl->GetIDsOfNames(g_object, &IID_NULL, names, 1, 0, &g_add) != S_OK ||
      g_object->lpVtbl->Invoke(g_object, g_add, &IID_NULL, 0, DISPATCH_METHOD, &params, &result, &info, &err) != S_OK ||
      result.vt != VT_I4 || result.lVal != 5) {
    fprintf(stderr, "ole_invoke_bench: the script method is not reached\n");
    return 1;
  }
  register_test_auto();
  const CLSID direct_clsid = KVTESTAUTO_CLSID_INIT;
  LONG sum = 0;
  if (FAILED(CoCreateInstance(&direct_clsid, nullptr, CLSCTX_INPROC_SERVER, &IID_IDispatch, (void**)&g_direct)) ||
      g_direct->lpVtbl->Add(g_direct, 2, 3, &sum) != S_OK || sum != 5) {
    fprintf(stderr, "ole_invoke_bench: kvtestauto.dll's direct addition is not reached\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const std::string it = "/iterations:" + std::to_string(kCalls);
  reporter.print_ratio("BM_InboundInvoke" + it, "BM_DirectVtableCall" + it);
  ctypes_peer(reporter.median_time("BM_InboundInvoke" + it));
  g_direct->lpVtbl->dispatch.Release((IDispatch*)g_direct);
  g_object->lpVtbl->Release(g_object);
  CoUninitialize();
  return 0;
}
