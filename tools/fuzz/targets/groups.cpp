// Group entries: the input stored as the compiled entry of a class group in
// a library, then loaded by name through a session's group loader, which
// reads every section and checks the group's main class; the debug trace
// asks for every dump, so a group that loads is dumped with its classes
// and routine listings. The session, its loader and the group sub-pools
// are released after each input.
//
// UNFINISHED: the debugger's queries over the loaded group wait on their
// implementation.
#include "../fuzz_library.h"
#include "lmi.h"
#include "core/api/obgroup.h"
#include "core/api/obliblist.h"
#include "core/api/obloader.h"
#include "core/api/obmgr.h"
#include "shdbg.h"

namespace {

const char kEntry[] = "u_demo.udo";

}  // namespace

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  KVSTG_POOL* pool = kvstg_begin(0);
  const char* library = fuzz_session_library(pool, "groups.kvl");
  fuzz_store_entry(pool, library, kEntry, data, size);
  SH_DBG_CONTEXT* trace = sh_dbg_init(pool);
  sh_dbg_outfile(trace, "/dev/null");
  for (long category : {43, 44, 45}) sh_dbg_set(trace, category);
  sh_dbg_on(trace);
  sh_dbg_open(trace);
  obThis* ctx = ob_mgr_init_ex(trace, pool, nullptr);
  if (ctx) {
    ob_set_liblist(ctx, &library, 1);
    ob_load_group_by_name(ctx, library, kEntry, OB_LOCK_UNLOCKED, 0);
    ob_mgr_terminate(ctx);
  }
  sh_dbg_close(trace);
  sh_dbg_term(trace);
  kvstg_end(pool);
  ob_destroy_loader_registry();
  return 0;
}
