// A session over the delivered system type group, for benchmarks that call
// the global functions: the group is written from its declarations into a
// library of the given directory, read back and built, and the program
// itself stands for the runtime library that the functions' prototypes name
// (it links the runtime and exports its handlers and tables).
#pragma once

#include <string>

#include "kvapi.h"
#include "libloaderapi.h"
#include "lmi.h"
#include "core/api/obgroup.h"
#include "core/api/obgroupio.h"
#include "core/api/obinst.h"
#include "core/api/obliblist.h"
#include "core/api/obloader.h"
#include "core/api/obmgr.h"
#include "core/api/obtypedef.h"
#include "core/api/otdllcall.h"
#include "core/api/rtvmstate.h"
#include "shdbg.h"
#include "sysbind/api/sysgroup.h"

// The registration function of the system type group's native tables,
// which a binding session finds in the program under the runtime library's
// name; named here, the registration also brings every handler it binds
// into the program.
extern "C" KVEXPORT void KVAPI getVtableInfo__typedef(obThis* ctx, uint32_t group_id, uint32_t* out);

struct SystemSession {
  KVSTG_POOL* pool = nullptr;
  SH_DBG_CONTEXT* trace = nullptr;
  obThis* ctx = nullptr;
  OB_GROUP* system = nullptr;

  SystemSession() = default;
  SystemSession(const SystemSession&) = delete;
  SystemSession& operator=(const SystemSession&) = delete;
  ~SystemSession() {
    if (ctx) ob_mgr_terminate(ctx);
    if (trace) sh_dbg_term(trace);
    if (pool) kvstg_end(pool);
  }

  // False with the reason in *error. The group is written by a session of
  // its own; the benchmark's session then opens it as a program's session
  // opens the runtime library's, with the library as its system library.
  bool open(const std::string& library, std::string* error) {
    volatile auto registration = &getVtableInfo__typedef;
    (void)registration;
    pool = kvstg_begin(0);
    trace = sh_dbg_init(pool);
    obThis* writer = ob_mgr_init_ex(trace, pool, nullptr);
    if (!writer) return fail(error, "no session");
    const bool written = LMI_CreateLibrary(pool, library.c_str(), "system") == 0 &&
                         sysbind_write_system_group(writer, library.c_str(), nullptr) == 0;
    ob_mgr_terminate(writer);
    if (!written) return fail(error, "no system type group");
    ctx = ob_mgr_init_ex(trace, pool, library.c_str());
    if (!ctx) return fail(error, "no session");
    sh_dbg_set_this(trace);
    rt_vm_state(ctx)->error_no_box = 1;
    if (ot_add_loaded_dll(ctx, GetModuleHandleA(nullptr), "kvvm70j.dll") != 1) return fail(error, "no module");
    const char* libraries[] = {""};
    if (ob_set_liblist(ctx, libraries, 1) != 1 || !ob_open_system_type_group(ctx))
      return fail(error, "the system type group cannot be opened");
    system = ctx->system_group;
    return true;
  }

 private:
  static bool fail(std::string* error, const char* what) {
    *error = what;
    return false;
  }
};
