// Group entries: the input stored as the compiled entry of a class group in
// a library, then loaded by name through a session's group loader, which
// reads every section and checks the group's main class; the debug trace
// asks for every dump, so a group that loads is dumped with its classes
// and routine listings; a debugger then asks for the class of the entry's
// name and the fields of every class of the group, and every class is
// walked through reflection. The session, its loader and the group
// sub-pools are released after each input.
//
// UNFINISHED: the debugger's further queries (objects, variables,
// prototypes, enumerations) over the loaded group wait on their
// implementation.
#include "../fuzz_library.h"
#include "../fuzz_reflection.h"
#include "lmi.h"
#include "core/api/obgroup.h"
#include "core/api/obliblist.h"
#include "core/api/obloader.h"
#include "core/api/obmgr.h"
#include "core/api/obtypedef.h"
#include "devsupport/api/obdebug.h"
#include "kvstg.h"
#include "shdbg.h"

namespace {

const char kEntry[] = "u_demo.udo";

// The debugger's queries over what loaded: the entry's class by name, the
// fields of each class the group describes.
void query(obThis* ctx, OB_GROUP* group) {
  uint16_t found = 0;
  ob_global_reference(ctx, "u_demo", &found);
  const OB_TYPE_DESCRIPT* d = group->type_table ? group->type_table->descript : nullptr;
  for (uint32_t i = 0; d && i < d->used; ++i) {
    uint32_t count = 0;
    if (OB_VAR_INFO* fields = ob_get_class_field_info(ctx, OB_HNDL(group->group_id, d->records[i].class_id), &count))
      kvstg_fee(ctx->pool, fields);
  }
}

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
    if (OB_GROUP* group = ob_load_group_by_name(ctx, library, kEntry, OB_LOCK_UNLOCKED, 0)) {
      query(ctx, group);
      fuzz_reflect_group(ctx, group);
    }
    ob_mgr_terminate(ctx);
  }
  sh_dbg_close(trace);
  sh_dbg_term(trace);
  kvstg_end(pool);
  ob_destroy_loader_registry();
  return 0;
}
