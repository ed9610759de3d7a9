// Start records: the input read as a program's "ob.exe" into a fresh
// session, which takes its search list, rebuilds its group table from the
// stored names and looks for the system type group and the application.
// The input is copied into a block of exactly its size, so that a read past
// the record shows under the address sanitizer. The session, its loader and
// the group sub-pools are released after each input.
#include "../fuzz_target.h"
#include "core/api/obexeinfo.h"
#include "core/api/obloader.h"
#include "core/api/obmgr.h"
#include "foundation/api/rtentry.h"
#include "core/api/rtvmstate.h"
#include "shdbg.h"

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  static const int attached = rt_attach_sequence(nullptr, nullptr, 0);
  (void)attached;
  uint8_t* block = static_cast<uint8_t*>(malloc(size ? size : 1));
  if (size) memcpy(block, data, size);
  KVSTG_POOL* pool = kvstg_begin(0);
  SH_DBG_CONTEXT* trace = sh_dbg_init(pool);
  obThis* ctx = ob_mgr_init_ex(trace, pool, nullptr);
  if (ctx) {
    rt_vm_state(ctx)->error_no_box = 1;
    ob_read_exe_info(ctx, "/nonexistent/fuzz.exe", block, static_cast<uint32_t>(size));
    ob_mgr_terminate(ctx);
  }
  sh_dbg_term(trace);
  kvstg_end(pool);
  ob_destroy_loader_registry();
  free(block);
  return 0;
}
