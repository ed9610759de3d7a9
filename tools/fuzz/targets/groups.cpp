// Group entries: the input stored as the compiled entry of a class group in
// a library, then loaded by name through a session's group loader, which
// reads every section and checks the group's main class; the debug trace
// asks for every dump, so a group that loads is dumped with its classes
// and routine listings; a debugger then asks for the class of the entry's
// name, the fields, instance variables, events, prototypes and
// enumeration items of every class of the group, its classes, enumerations
// and shared variables; every class's proxy and interface texts are made
// and its event and function lists read, and every class is walked
// through reflection. The
// session, its loader and the group sub-pools are released after each
// input.
#include "../fuzz_library.h"
#include "../fuzz_reflection.h"
#include "lmi.h"
#include "core/api/obgroup.h"
#include "core/api/obliblist.h"
#include "core/api/obloader.h"
#include "core/api/obmgr.h"
#include "core/api/obtypedef.h"
#include "devsupport/api/obdebug.h"
#include "devsupport/api/obsrcstore.h"
#include "proxy_local.h"
#include "kvstg.h"
#include "shdbg.h"

#include <string>

namespace {

const char kEntry[] = "u_demo.udo";

// Frees a query's answer.
void drop(obThis* ctx, void* answer) {
  if (answer) kvstg_fee(ctx->pool, answer);
}

// The debugger's queries over what loaded: the entry's class by name, and
// for each class the group describes its fields, events, prototypes and
// enumeration items; the group's classes, enumerations and shared
// variables.
void query(obThis* ctx, OB_GROUP* group) {
  uint16_t found = 0;
  const OB_CLASS_HNDL main = ob_global_reference(ctx, "u_demo", &found);
  uint32_t count = 0;
  drop(ctx, ob_get_classes_within_group(ctx, group->group_id, main, &count));
  drop(ctx, ob_get_enums_within_group(ctx, group->group_id, &count));
  drop(ctx, ob_get_shared_vars_of_class(ctx, group->group_id, 1, 1, main, &count));
  const OB_TYPE_DESCRIPT* d = group->type_table ? group->type_table->descript : nullptr;
  for (uint32_t i = 0; d && i < d->used; ++i) {
    const OB_CLASS_HNDL cls = OB_HNDL(group->group_id, d->records[i].class_id);
    drop(ctx, ob_get_class_field_info(ctx, cls, &count));
    drop(ctx, ob_get_instance_field_info(ctx, cls, &count));
    drop(ctx, ob_get_class_event_info(ctx, cls, &count));
    drop(ctx, ob_get_enum_info(ctx, cls, &count));
    uint16_t* ids = nullptr;
    drop(ctx, ob_get_fields_of_class(ctx, cls, main, &ids, &count));
    drop(ctx, ids);
    for (uint16_t routine = 0; routine < 4; ++routine) {
      char *name = nullptr, *ret = nullptr, *library = nullptr;
      uint32_t access = 0, flag = 0, event_id = 0, is_event = 0, inherited = 0;
      drop(ctx, ob_get_proto_info(ctx, cls, routine, &count, &name, &ret, &access, &library, &flag, &event_id,
                                  &is_event, &inherited));
      ob_was_event_prototype_changed(ctx, cls, routine);
    }
    std::string text;
    obbuild::interface_source(ctx, cls, "u_fuzz_proxy", nullptr, true, &text);
    obbuild::interface_source(ctx, cls, "u_fuzz_face", nullptr, false, &text);
    drop(ctx, ob_get_event_vtable_ids(ctx, cls, 1, &count));
    drop(ctx, ob_get_function_vtable_ids(ctx, cls, 0, 1, &count));
    drop(ctx, ob_get_function_vtable_ids(ctx, cls, 1, 0, &count));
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
