// Property entries: the input stored as the ".prp" entry of a class group in
// a library, then read through the property queries of the group's class
// and collected into a dictionary, and the group's entries written back
// (the property entry from what was read). The session and its groups are
// released after each input.
#include "../fuzz_library.h"
#include "devsupport/api/obprops.h"
#include "kvdictvalue.h"
#include "lmi.h"
#include "core/api/obgroup.h"
#include "core/api/obgroupio.h"
#include "core/api/obliblist.h"
#include "core/api/obloader.h"
#include "core/api/obmgr.h"
#include "core/api/obtypedef.h"
#include "shdbg.h"

namespace {

const char kGroup[] = "u_demo.udo";
const char kEntry[] = "u_demo.prp";

// Every query and collection the class answers, over the ids a small
// entry names.
void query(obThis* ctx, OB_CLASS_HNDL h) {
  IValueStringDictionary* d = nullptr;
  if (CreateStringDictionary(&d) != S_OK) abort();
  for (uint32_t id = 0; id < 8; ++id) {
    ob_get_class_property(ctx, h, "a");
    ob_get_field_property(ctx, h, id, "a");
    ob_get_routine_property(ctx, h, (uint16_t)id, "a");
    ob_get_routine_arg_property(ctx, h, (uint16_t)id, id, "a");
    ob_get_class_property_set(ctx, h, d);
    ob_get_field_property_set(ctx, h, id, d);
    ob_get_routine_property_set(ctx, h, (uint16_t)id, d);
    ob_get_routine_arg_property_set(ctx, h, (uint16_t)id, id, d);
  }
  d->lpVtbl->Release(d);
}

}  // namespace

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  KVSTG_POOL* pool = kvstg_begin(0);
  const char* library = fuzz_session_library(pool, "properties.kvl");
  fuzz_store_entry(pool, library, kEntry, data, size);
  SH_DBG_CONTEXT* trace = sh_dbg_init(pool);
  obThis* ctx = ob_mgr_init_ex(trace, pool, nullptr);
  if (ctx) {
    ob_set_liblist(ctx, &library, 1);
    OB_GROUP* g = ob_new_group(ctx, library, kGroup, OB_LOCK_UNLOCKED, OB_LOAD_COMPLETE);
    int status = 0;
    uint16_t id = g ? ob_type_declare_class(ctx, g, "u_demo", OB_KIND_APPL, OB_DESC_CLASS, OB_NO_CLASS, OB_NO_CLASS,
                                            0, &status)
                    : OB_NO_CLASS;
    if (g && id != OB_NO_CLASS) {
      query(ctx, OB_HNDL(g->group_id, id));
      ob_group_write_entries(ctx, library, g->group_id, 0, nullptr);
    }
    ob_mgr_terminate(ctx);
  }
  sh_dbg_term(trace);
  kvstg_end(pool);
  ob_destroy_loader_registry();
  return 0;
}
