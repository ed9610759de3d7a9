// An ActiveX control's event against its peer in the same run:
// kvtestctl.dll fires Pair(2, 3) through its connection point into an
// event sink, against the platform's ITypeInfo::Invoke of a native sink's
// Pair with the same two longs (goal: at most 3 times it).
#include <benchmark/benchmark.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "comkit.h"
#include "ole2.h"
#include "ratio_reporter.h"
#include "testctl_server.h"
#include "typelib.h"

namespace {

constexpr int kEvents = 200000;

LONG g_total = 0;

// UNFINISHED: the control's events reach a native dispatch sink here; the
// script event road (the OLE control's event connection running a script
// object's event) replaces it once the control object connects its events.
HRESULT STDMETHODCALLTYPE SinkQuery(IDispatch* self, const IID* iid, void** out) {
  if (!comkit::same(iid, IID_IUnknown) && !comkit::same(iid, IID_IDispatch)) {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  *out = self;
  return S_OK;
}
ULONG STDMETHODCALLTYPE SinkRef(IDispatch*) { return 1; }
HRESULT STDMETHODCALLTYPE SinkInvoke(IDispatch*, DISPID id, const IID*, LCID, WORD, DISPPARAMS* p, VARIANT*, void*,
                                     UINT*) {
  if (id != KVTESTCTL_EVENT_PAIR || p->cArgs != 2) return DISP_E_MEMBERNOTFOUND;
  g_total += p->rgvarg[1].lVal + p->rgvarg[0].lVal;
  return S_OK;
}
const IDispatchVtbl kSinkTable = {SinkQuery, SinkRef, SinkRef, COMKIT_NO_TYPE_INFO, SinkInvoke};
IDispatch g_sink = {&kSinkTable};

// The peer's native sink: Pair after IUnknown's three.
struct PairSink;
struct PairSinkVtbl {
  HRESULT(STDMETHODCALLTYPE* QueryInterface)(PairSink*, const IID*, void**);
  ULONG(STDMETHODCALLTYPE* AddRef)(PairSink*);
  ULONG(STDMETHODCALLTYPE* Release)(PairSink*);
  HRESULT(STDMETHODCALLTYPE* Pair)(PairSink*, LONG a, LONG b);
};
struct PairSink {
  const PairSinkVtbl* lpVtbl;
};
HRESULT STDMETHODCALLTYPE PairQuery(PairSink*, const IID*, void** out) {
  *out = nullptr;
  return E_NOINTERFACE;
}
ULONG STDMETHODCALLTYPE PairRef(PairSink*) { return 1; }
HRESULT STDMETHODCALLTYPE Pair(PairSink*, LONG a, LONG b) {
  g_total += a + b;
  return S_OK;
}
const PairSinkVtbl kPairTable = {PairQuery, PairRef, PairRef, Pair};
PairSink g_pair = {&kPairTable};

IDispatch* g_control = nullptr;
ITypeInfo* g_pair_info = nullptr;

// One FirePair(2, 3, 1) call: one event.
void BM_ControlEvent(benchmark::State& state) {
  VARIANT args[3];
  for (auto _ : state) {
    args[2].vt = args[1].vt = args[0].vt = VT_I4;
    args[2].lVal = 2, args[1].lVal = 3, args[0].lVal = 1;
    DISPPARAMS p = {args, nullptr, 3, 0};
    benchmark::DoNotOptimize(g_control->lpVtbl->Invoke(g_control, KVTESTCTL_FIRE_PAIR, &IID_NULL, 0,
                                                       DISPATCH_METHOD, &p, nullptr, nullptr, nullptr));
  }
}
BENCHMARK(BM_ControlEvent)->Iterations(kEvents);

void BM_TypeInfoInvoke(benchmark::State& state) {
  VARIANT args[2];
  VARIANT result;
  for (auto _ : state) {
    args[1].vt = args[0].vt = VT_I4;
    args[1].lVal = 2, args[0].lVal = 3;
    DISPPARAMS p = {args, nullptr, 2, 0};
    result.vt = VT_EMPTY;
    benchmark::DoNotOptimize(g_pair_info->lpVtbl->Invoke(g_pair_info, &g_pair, KVTESTCTL_EVENT_PAIR, DISPATCH_METHOD,
                                                         &p, &result, nullptr, nullptr));
  }
}
BENCHMARK(BM_TypeInfoInvoke)->Iterations(kEvents);

// Both roads must add 2 + 3 once per call, else the figures would measure
// a failure path.
bool reached(void (*one_call)()) {
  g_total = 0;
  one_call();
  return g_total == 5;
}

}  // namespace

int main(int argc, char** argv) {
  if (getenv("KVROOT") == nullptr || *getenv("KVROOT") == '\0') {
    static char root[] = "/tmp/kvbench_oleevXXXXXX";
    if (mkdtemp(root) != nullptr) setenv("KVROOT", root, 1);
  }
  OleInitialize(nullptr);
  register_test_ctl();
  const CLSID clsid = KVTESTCTL_CLSID_INIT;
  if (FAILED(CoCreateInstance(&clsid, nullptr, CLSCTX_INPROC_SERVER, &IID_IDispatch,
                              reinterpret_cast<void**>(&g_control)))) {
    fprintf(stderr, "ole_event_bench: the test control was not created\n");
    return 1;
  }
  IConnectionPointContainer* points = nullptr;
  IConnectionPoint* point = nullptr;
  DWORD cookie = 0;
  const IID events = KVTESTCTL_EVENTS_IID_INIT;
  if (FAILED(g_control->lpVtbl->QueryInterface(g_control, &IID_IConnectionPointContainer,
                                               reinterpret_cast<void**>(&points))) ||
      FAILED(points->lpVtbl->FindConnectionPoint(points, &events, &point)) ||
      FAILED(point->lpVtbl->Advise(point, reinterpret_cast<IUnknown*>(&g_sink), &cookie))) {
    fprintf(stderr, "ole_event_bench: the sink is not connected\n");
    return 1;
  }
  ITypeLib* lib = nullptr;
  const IID pair_iid = KVTESTCTL_PAIR_SINK_IID_INIT;
  char windows_path[MAX_PATH];
  kvplat_path_from_host(test_ctl_typelib().c_str(), windows_path, sizeof windows_path);
  const std::u16string windows = comkit::wide(windows_path);
  if (FAILED(LoadTypeLib(comkit::ole(windows), &lib)) ||
      FAILED(lib->lpVtbl->GetTypeInfoOfGuid(lib, &pair_iid, &g_pair_info))) {
    fprintf(stderr, "ole_event_bench: the native sink's type is not found\n");
    return 1;
  }
  lib->lpVtbl->Release(lib);
  if (!reached([] {
        VARIANT args[3];
        args[2].vt = args[1].vt = args[0].vt = VT_I4;
        args[2].lVal = 2, args[1].lVal = 3, args[0].lVal = 1;
        DISPPARAMS p = {args, nullptr, 3, 0};
        g_control->lpVtbl->Invoke(g_control, KVTESTCTL_FIRE_PAIR, &IID_NULL, 0, DISPATCH_METHOD, &p, nullptr,
                                  nullptr, nullptr);
      }) ||
      !reached([] {
        VARIANT args[2], result;
        args[1].vt = args[0].vt = VT_I4;
        args[1].lVal = 2, args[0].lVal = 3;
        DISPPARAMS p = {args, nullptr, 2, 0};
        g_pair_info->lpVtbl->Invoke(g_pair_info, &g_pair, KVTESTCTL_EVENT_PAIR, DISPATCH_METHOD, &p, &result,
                                    nullptr, nullptr);
      })) {
    fprintf(stderr, "ole_event_bench: an event does not reach its sink\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const std::string it = "/iterations:" + std::to_string(kEvents);
  reporter.print_ratio("BM_ControlEvent" + it, "BM_TypeInfoInvoke" + it);
  point->lpVtbl->Unadvise(point, cookie);
  point->lpVtbl->Release(point);
  points->lpVtbl->Release(points);
  g_pair_info->lpVtbl->Release(g_pair_info);
  g_control->lpVtbl->Release(g_control);
  OleUninitialize();
  return 0;
}
