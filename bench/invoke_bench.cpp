// The invoke path and instance creation against plain C++ in the same run:
// one million calls of an event routine by virtual-table id and by name
// (the block runner does nothing) against a virtual call, and one million
// creations and destructions of an instance of 20 fields against new and
// delete of an object of the same size. The ratios (ours / C++, below 1
// means ours is faster) are printed at the end.
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "fake_pcode_runner.h"
#include "lmi.h"
#include "obclass.h"
#include "obevent.h"
#include "obgroup.h"
#include "obinst.h"
#include "obinvoke.h"
#include "obmgr.h"
#include "obproto.h"
#include "obroutlist.h"
#include "obtypedef.h"
#include "shdbg.h"
#include "systype_fixture.h"

#include "ratio_reporter.h"

namespace {

constexpr int kCalls = 1000000;
constexpr int kFields = 20;

// A session with a class "n_bench" (a nonvisualobject) of 20 long fields
// and an event "ue_run" that has a routine.
struct BenchSession {
  std::string dir;
  KVSTG_POOL* pool = nullptr;
  SH_DBG_CONTEXT* trace = nullptr;
  obThis* ctx = nullptr;
  OB_GROUP* group = nullptr;
  OB_CLASS_HNDL cls = 0;
  OB_RUNTIME_CLASS* rc = nullptr;
  uint16_t slot = OB_NO_INDEX;

  bool open() {
    char tmp[] = "/tmp/invoke_bench.XXXXXX";
    if (!mkdtemp(tmp)) return false;
    dir = tmp;
    setenv("KVROOT", dir.c_str(), 1);
    pool = kvstg_begin(0);
    trace = sh_dbg_init(pool);
    ctx = ob_mgr_init_ex(trace, pool, nullptr);
    std::string lib = dir + "/bench.kvl";
    if (!ctx || LMI_CreateLibrary(pool, lib.c_str(), "bench") != 0) return false;
    OB_GROUP* sys = kvtest_make_system_group(ctx);
    group = sys ? ob_new_group(ctx, lib.c_str(), "bench.pbg", OB_LOCK_WRITE, OB_LOAD_COMPLETE) : nullptr;
    if (!group) return false;
    cls = ob_class_declare(ctx, group->group_id, "n_bench",
                           OB_HNDL(sys->group_id, kvtest_system_class(ctx, "nonvisualobject")), OB_NO_CLASS);
    if (OB_HNDL_CLASS(cls) == OB_NO_CLASS) return false;
    for (int i = 0; i < kFields; ++i) {
      int inherited = -1, status = -1;
      std::string name = "f" + std::to_string(i);
      if (ob_type_field_decl(ctx, group, OB_HNDL_CLASS(cls), name.c_str(), OB_FIELD_ADD_FLAGS, 0, OT_LONG, nullptr,
                             &inherited, &status) == OB_NO_INDEX)
        return false;
    }
    slot = ob_new_event(ctx, cls, "ue_run", nullptr, "long", 0, nullptr, nullptr, nullptr, nullptr, 0);
    OB_GROUP* g = group;
    OB_CLASS_DEF* def = ob_get_class_entry(ctx, &g, OB_HNDL_CLASS(cls));
    if (slot == OB_NO_INDEX || !def) return false;
    OB_PROTOTYPE* p = def->proto_list[def->vtable[slot].proto].record;
    p->code = ob_add_routine(ctx, def->routlist, 0, def->vtable[slot].proto, group->subpool);
    if (p->code == OB_NO_INDEX || ob_build_proto_vtable(ctx, group, def) != 1) return false;
    rc = ob_get_runtime_class(ctx, group, OB_HNDL_CLASS(cls));
    return rc != nullptr;
  }
  ~BenchSession() {
    if (ctx) ob_mgr_terminate(ctx);
    if (trace) sh_dbg_term(trace);
    if (pool) kvstg_end(pool);
    if (!dir.empty()) std::filesystem::remove_all(dir);
  }
};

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
  OT_DATA_NODE fields[kFields];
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
  obtest::FakePcodeRunner runner;
  runner.quiet(true);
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
