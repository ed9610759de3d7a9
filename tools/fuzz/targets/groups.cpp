// Group entries: the input stored as the compiled entry of a class group in
// a library, then loaded by name through a session's group loader, which
// reads every section and checks the group's main class; a group that
// loads is walked through reflection. The session, its loader and the group
// sub-pools are released after each input.
#include "../fuzz_library.h"
#include "../fuzz_reflection.h"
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
  obThis* ctx = ob_mgr_init_ex(trace, pool, nullptr);
  if (ctx) {
    ob_set_liblist(ctx, &library, 1);
    fuzz_reflect_group(ctx, ob_load_group_by_name(ctx, library, kEntry, OB_LOCK_UNLOCKED, 0));
    ob_mgr_terminate(ctx);
  }
  sh_dbg_term(trace);
  kvstg_end(pool);
  ob_destroy_loader_registry();
  return 0;
}
