// Group entries: the input stored as the compiled entry of a class group in
// a library, then loaded by name through a session's group loader, which
// reads every section and checks the group's main class. The session, its
// loader and the group sub-pools are released after each input.
#include "../fuzz_library.h"
#include "lmi.h"
#include "core/api/obgroup.h"
#include "core/api/obliblist.h"
#include "core/api/obloader.h"
#include "core/api/obmgr.h"
#include "foundation/api/rtentry.h"
#include "shdbg.h"

namespace {

const char kEntry[] = "u_demo.udo";

// A library in a private folder, made once per process and removed at its
// end; the thread slots of the sessions are made with it.
const char* library_path(KVSTG_POOL* pool) {
  static const FuzzScratchFile file("groups.kvl");
  static const bool made = [pool] {
    rt_attach_sequence(nullptr, nullptr, 0);
    return LMI_CreateLibrary(pool, file.path(), "fuzz") == 0;
  }();
  if (!made) abort();
  return file.path();
}

}  // namespace

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  KVSTG_POOL* pool = kvstg_begin(0);
  const char* library = library_path(pool);
  fuzz_store_entry(pool, library, kEntry, data, size);
  SH_DBG_CONTEXT* trace = sh_dbg_init(pool);
  obThis* ctx = ob_mgr_init_ex(trace, pool, nullptr);
  if (ctx) {
    ob_set_liblist(ctx, &library, 1);
    ob_load_group_by_name(ctx, library, kEntry, OB_LOCK_UNLOCKED, 0);
    ob_mgr_terminate(ctx);
  }
  sh_dbg_term(trace);
  kvstg_end(pool);
  ob_destroy_loader_registry();
  return 0;
}
