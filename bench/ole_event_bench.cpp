// An ActiveX control's event into a script against its peer in the same
// run: kvtestctl.dll, held by an OLE control of a session whose class
// scripts Pair, fires Pair(2, 3) through its connection point and the
// control runs the script event, against the platform's ITypeInfo::Invoke
// of a native sink's Pair with the same two longs (goal: at most 3 times
// it).
#include <benchmark/benchmark.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "comkit.h"
#include "core/api/obfield.h"
#include "kvroi.h"
#include "ole/api/kvolecontrol.h"
#include "ole/kvolecontrol_testsite.h"
#include "ole2.h"
#include "ratio_reporter.h"
#include "testctl_server.h"
#include "typelib.h"
#include "window_session.h"

namespace {

constexpr int kEvents = 200000;

LONG g_total = 0;

// The script of the control's class: Pair adds its two longs to il_sum.
const char* const kGroup =
    "class u_ctl : olecontrol\n  field long il_sum\n"
    "  event long pair(long x, long y)\n"
    "    push_this\n    push_const_ref member u_ctl.il_sum\n    dot_lv 1\n"
    "    push_this\n    push_const_ref member u_ctl.il_sum\n    dot 0\n"
    "    push_local_var x\n    add_long\n    push_local_var y\n    add_long\n    assign_long 2\n"
    "    push_const_long 0\n    return 1, 0\n  end\nendclass\n";

WindowSession g_session;
OB_OBJECT* g_script = nullptr;
uint32_t g_sum_field = 0;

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

// One FirePair(2, 3, 1) call: one script event.
void BM_ScriptEvent(benchmark::State& state) {
  VARIANT args[3];
  for (auto _ : state) {
    args[2].vt = args[1].vt = args[0].vt = VT_I4;
    args[2].lVal = 2, args[1].lVal = 3, args[0].lVal = 1;
    DISPPARAMS p = {args, nullptr, 3, 0};
    benchmark::DoNotOptimize(g_control->lpVtbl->Invoke(g_control, KVTESTCTL_FIRE_PAIR, &IID_NULL, 0,
                                                       DISPATCH_METHOD, &p, nullptr, nullptr, nullptr));
  }
}
BENCHMARK(BM_ScriptEvent)->Iterations(kEvents);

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

// The script road adds 2 + 3 to the instance's field once per call, the
// native one to g_total, else the figures would measure a failure path.
int32_t script_sum() { return ob_get_long_field(g_session.C, g_script, g_sum_field); }
void fire_pair() {
  VARIANT args[3];
  args[2].vt = args[1].vt = args[0].vt = VT_I4;
  args[2].lVal = 2, args[1].lVal = 3, args[0].lVal = 1;
  DISPPARAMS p = {args, nullptr, 3, 0};
  g_control->lpVtbl->Invoke(g_control, KVTESTCTL_FIRE_PAIR, &IID_NULL, 0, DISPATCH_METHOD, &p, nullptr, nullptr,
                            nullptr);
}
bool script_reached() {
  const int32_t before = script_sum();
  fire_pair();
  return script_sum() - before == 5;
}
bool native_reached() {
  g_total = 0;
  VARIANT args[2], result;
  args[1].vt = args[0].vt = VT_I4;
  args[1].lVal = 2, args[0].lVal = 3;
  DISPPARAMS p = {args, nullptr, 2, 0};
  g_pair_info->lpVtbl->Invoke(g_pair_info, &g_pair, KVTESTCTL_EVENT_PAIR, DISPATCH_METHOD, &p, &result, nullptr,
                              nullptr);
  return g_total == 5;
}

int fail(const char* what) {
  fprintf(stderr, "ole_event_bench: %s\n", what);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (!g_session.open("oleevents", kGroup)) return fail("the session did not open");
  register_test_ctl();
  // Kept out of place: the events need no window of the control's own.
  test_ctl_mode(KVTESTCTL_MODE_MISC, KVTESTCTL_MISC_DEFAULT & ~OLEMISC_ACTIVATEWHENVISIBLE);
  if (KVROI_Init() < 0) return fail("the thread has no OLE state");
  g_script = ob_create_obinst(g_session.C, g_session.cls("u_ctl"));
  if (!g_script) return fail("the control's script object was not made");
  uint32_t holder = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(g_script));
  ob_insert_instance_ref(g_session.C, g_script, &holder);
  g_sum_field = ob_get_first_user_field(g_session.C, g_script);
  HWND window = CreateWindowExA(0, "STATIC", "container", WS_OVERLAPPED, 0, 0, 200, 100, nullptr, nullptr, nullptr,
                                nullptr);
  olesite::TestSite site(window);
  KVROI_CONTROLCREATE record{};
  strcpy(record.display_name, "ole_1");
  strcpy(record.container_name, "the benchmark");
  record.context = g_session.C;
  record.object = &g_script;
  record.site_callbacks = &site.face;
  void* control = nullptr;
  // The control comes from its object data, as a window's control does.
  std::vector<uint8_t> blob;
  olesite::saved_test_control(window, &blob);
  if (blob.empty()) return fail("the test control's data was not saved");
  if (KVROI_ControlCreate(&record, &control) != 0 || KVROI_ControlSetBinary(control, blob.data()) != 0)
    return fail("the test control was not loaded");
  IOleObject* object = static_cast<KVOLECONTROL*>(control)->object;
  if (!object ||
      FAILED(object->lpVtbl->QueryInterface(object, &IID_IDispatch, reinterpret_cast<void**>(&g_control))))
    return fail("the test control has no dispatch interface");
  ITypeLib* lib = nullptr;
  const IID pair_iid = KVTESTCTL_PAIR_SINK_IID_INIT;
  char windows_path[MAX_PATH];
  kvplat_path_from_host(test_ctl_typelib().c_str(), windows_path, sizeof windows_path);
  const std::u16string windows = comkit::wide(windows_path);
  if (FAILED(LoadTypeLib(comkit::ole(windows), &lib)) ||
      FAILED(lib->lpVtbl->GetTypeInfoOfGuid(lib, &pair_iid, &g_pair_info)))
    return fail("the native sink's type is not found");
  lib->lpVtbl->Release(lib);
  if (!script_reached() || !native_reached()) return fail("an event does not reach its sink");
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const std::string it = "/iterations:" + std::to_string(kEvents);
  reporter.print_ratio("BM_ScriptEvent" + it, "BM_TypeInfoInvoke" + it);
  g_pair_info->lpVtbl->Release(g_pair_info);
  g_control->lpVtbl->Release(g_control);
  KVROI_ControlDestroy(control);
  ob_clear_instance_ref_no_del(g_session.C, &holder);
  ob_destroy_obinst(g_session.C, g_script);
  DestroyWindow(window);
  KVROI_Term();
  return 0;
}
