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
#include "obgroup.h"
#include "obgroupio.h"
#include "obinst.h"
#include "obmgr.h"
#include "obtypedef.h"
#include "otdllcall.h"
#include "rtvmstate.h"
#include "shdbg.h"

// The writer of the system type group, and the registration function of
// its native tables, which a binding session finds in the program under the
// runtime library's name; named here, the registration also brings every
// handler it binds into the program.
extern "C" KVEXPORT int KVAPI sysbind_write_system_group(obThis* ctx, const char* library);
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

  // False with the reason in *error.
  bool open(const std::string& library, std::string* error) {
    volatile auto registration = &getVtableInfo__typedef;
    (void)registration;
    pool = kvstg_begin(0);
    trace = sh_dbg_init(pool);
    ctx = ob_mgr_init_ex(trace, pool, nullptr);
    if (!ctx) return fail(error, "no session");
    sh_dbg_set_this(trace);
    rt_vm_state(ctx)->error_no_box = 1;
    if (ot_add_loaded_dll(ctx, GetModuleHandleA(nullptr), "kvvm70j.dll") != 1) return fail(error, "no module");
    if (LMI_CreateLibrary(pool, library.c_str(), "system") != 0 || sysbind_write_system_group(ctx, library.c_str()) != 0)
      return fail(error, "no system type group");
    int status = -1;
    system = ob_open_and_read_group(ctx, library.c_str(), "_typedef.grp", OB_NO_GROUP, &status);
    if (!system) return fail(error, "the system type group cannot be read");
    ctx->system_group = system;
    ctx->system_group_id = system->group_id;
    if (ob_build_typedef_tables(ctx, system) != 1) return fail(error, "the system classes cannot be built");
    return true;
  }

 private:
  static bool fail(std::string* error, const char* what) {
    *error = what;
    return false;
  }
};
