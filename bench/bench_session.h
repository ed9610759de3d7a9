// A session of the benchmarks: a session over the runtime library's system
// type group, as a program's session opens it, and a class "n_bench" (a
// nonvisualobject) of 20 long fields with an event "ue_run" that has a
// routine.
#pragma once

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "lmi.h"
#include "core/api/obclass.h"
#include "core/api/obevent.h"
#include "core/api/obgroup.h"
#include "core/api/obinst.h"
#include "core/api/obinvoke.h"
#include "core/api/obliblist.h"
#include "core/api/obloader.h"
#include "core/api/obmgr.h"
#include "core/api/obproto.h"
#include "core/api/obroutlist.h"
#include "core/api/obtypedef.h"
#include "shdbg.h"

constexpr int kBenchFields = 20;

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
    // Under TMPDIR when it is set: a caller that gives each run an empty
    // temporary folder of its own (vm_callgrind.sh) then gives the runs the
    // same start-up, which otherwise grows with the entries of the shared
    // folder that the library's creation looks through.
    const char* base = getenv("TMPDIR");
    std::string folder = std::string(base && *base ? base : "/tmp") + "/kvbench.XXXXXX";
    if (!mkdtemp(folder.data())) return false;
    dir = folder;
    setenv("KVROOT", dir.c_str(), 1);
    pool = kvstg_begin(0);
    trace = sh_dbg_init(pool);
    ctx = ob_mgr_init_ex(trace, pool, KV_BIN_DIR "/kvvm70j.dll");
    std::string lib = dir + "/bench.kvl";
    const char* libraries[] = {""};
    if (!ctx || LMI_CreateLibrary(pool, lib.c_str(), "bench") != 0 || ob_set_liblist(ctx, libraries, 1) != 1 ||
        !ob_open_system_type_group(ctx))
      return false;
    OB_GROUP* sys = ctx->system_group;
    group = ob_new_group(ctx, lib.c_str(), "bench.pbg", OB_LOCK_WRITE, OB_LOAD_COMPLETE);
    if (!group) return false;
    cls = ob_class_declare(ctx, group->group_id, "n_bench",
                           OB_HNDL(sys->group_id, ob_type_reference(ctx, sys, "nonvisualobject")), OB_NO_CLASS);
    if (OB_HNDL_CLASS(cls) == OB_NO_CLASS) return false;
    for (int i = 0; i < kBenchFields; ++i) {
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
    if (ob_build_instance_image(ctx, group, OB_HNDL_CLASS(cls)) != 0) return false;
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

