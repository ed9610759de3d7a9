// A debugger's queries on variables: the locals of the running routine, a
// group's shared variables whose type fits, and one global, shared or local
// variable by name.
#include <string.h>

#include "core/api/obgroup.h"
#include "core/api/obinvoke.h"
#include "core/api/obproto.h"
#include "core/api/obroutine.h"
#include "core/api/obroutlist.h"
#include "core/api/obsearch.h"
#include "core/api/obtypedef.h"
#include "debug_queries_local.h"
#include "devsupport/api/obdebug.h"
#include "kvstg.h"

using dbgq::Bracket;

namespace {

// The running routine's local table, the values its instance holds, the
// group of its class and how many of the entries (the first) are its
// arguments; empty outside a routine.
struct RunningLocals {
  OB_GROUP* group = nullptr;
  OB_LOOKSYM* table = nullptr;
  OB_LOCALS values{nullptr, 0};
  uint32_t count = 0;
  uint32_t arguments = 0;
};

// The number of arguments the routine's prototype declares.
uint32_t declared_arguments(obThis* ctx, const OB_ROUTINE_FRAME* frame) {
  OB_GROUP* group = ob_group_find(ctx, frame->group_id);
  OB_CLASS_DEF* def = group ? ob_get_class_entry(ctx, &group, frame->class_id) : nullptr;
  const OB_ROUTINE_HEADER* header = frame->routine->header;
  if (!def || !def->header || !def->proto_list || !header || header->proto >= def->header->protos) return 0;
  const OB_PROTOTYPE* rec = def->proto_list[header->proto].record;
  return rec ? OB_PROTO_PARMS(rec->flags) : 0;
}

RunningLocals running_locals(obThis* ctx) {
  RunningLocals r;
  const OB_ROUTINE_FRAME* frame = ob_call_stack_top(ctx);
  if (!frame || !frame->routine || !frame->routine->locals.lookup) return r;
  r.group = ob_group_find(ctx, frame->group_id);
  r.table = &frame->routine->locals;
  r.values = ob_routine_locals(frame->routine);
  const OB_LOOKUP* lookup = r.table->lookup;
  r.count = lookup->count < lookup->capacity ? lookup->count : lookup->capacity;
  if (r.count > r.values.count) r.count = r.values.count;
  r.arguments = declared_arguments(ctx, frame);
  return r;
}

// A local the debugger shows: no argument, in use, no reference to a global
// variable (hidden names are left out when the record is filled).
bool shown_local(const RunningLocals& r, uint32_t i) {
  if (i < r.arguments) return false;
  const OB_LOOKUP_ENTRY& e = r.table->lookup->entries[i];
  if (!(e.value.flags & OT_FLAG_INUSE) || OB_VAR_KIND(e.value.flags) == OB_VAR_GLOBALREF) return false;
  return true;
}

// The record of local i: the declaration from the routine's table, the value
// from the running instance.
bool fill_local(obThis* ctx, const RunningLocals& r, uint32_t i, OB_VAR_INFO* info) {
  ob_fill_var_info(ctx, info, r.group, r.table, (uint16_t)i);
  if (!info->name || info->name[0] == '\x01') return false;
  info->owner = r.values.slots;
  dbgq::take_value(ctx, info, r.group);
  return true;
}

// Whether a variable of the type may stand where the expected type is: the
// same simple type, or the expected class or one of its descendants.
bool type_fits(obThis* ctx, OB_GROUP* group, uint16_t type, OB_CLASS_HNDL expected) {
  const uint16_t want = OB_HNDL_CLASS(expected);
  if (!dbgq::class_kind_answers(want) || !dbgq::class_kind_answers(type)) return type == want;
  OB_GROUP* want_group = ob_group_find(ctx, OB_HNDL_GROUP(expected));
  int status = 0;
  return want_group && ob_is_an_ancestor(ctx, group, type, want_group, want, &status);
}

}  // namespace

extern "C" {

KVEXPORT OB_VAR_INFO* OBAPI ob_get_local_var_info(obThis* ctx, uint32_t* count) {
  Bracket bracket(ctx, "ob_get_local_var_info");
  *count = 0;
  const RunningLocals r = running_locals(ctx);
  auto* records = dbgq::alloc_records<OB_VAR_INFO>(ctx, r.count);
  uint32_t used = 0;
  for (uint32_t i = 0; records && i < r.count; ++i)
    if (shown_local(r, i) && fill_local(ctx, r, i, &records[used])) ++used;
  return dbgq::finish_records(ctx, records, used, count);
}

KVEXPORT OB_VAR_INFO* OBAPI ob_named_local_var_info(obThis* ctx, const char* name) {
  Bracket bracket(ctx, "ob_named_local_var_info");
  const RunningLocals r = running_locals(ctx);
  for (uint32_t i = 0; name && i < r.count; ++i) {
    OB_VAR_INFO info;
    if (shown_local(r, i) && fill_local(ctx, r, i, &info) && dbgq::same_name(info.name, name))
      return dbgq::single_record(ctx, info);
  }
  return nullptr;
}

KVEXPORT OB_VAR_INFO* OBAPI ob_get_shared_vars_of_class(obThis* ctx, uint16_t group_id, int take_undeclared,
                                                        int take_declared, OB_CLASS_HNDL expected,
                                                        uint32_t* count) {
  Bracket bracket(ctx, "ob_get_shared_vars_of_class");
  *count = 0;
  uint32_t n = 0;
  OB_VAR_INFO* records = ob_get_shared_var_info(ctx, group_id, take_undeclared, take_declared, &n);
  OB_GROUP* group = ob_group_find(ctx, group_id);
  uint32_t used = 0;
  for (uint32_t i = 0; records && group && i < n; ++i)
    if (type_fits(ctx, group, records[i].value.type, expected)) records[used++] = records[i];
  return dbgq::finish_records(ctx, records, used, count);
}

KVEXPORT OB_VAR_INFO* OBAPI ob_named_shared_var_info(obThis* ctx, uint16_t group_id, const char* name) {
  Bracket bracket(ctx, "ob_named_shared_var_info");
  uint32_t n = 0;
  OB_VAR_INFO* records = name ? ob_get_shared_var_info(ctx, group_id, 0, 1, &n) : nullptr;
  OB_VAR_INFO* found = nullptr;
  for (uint32_t i = 0; !found && i < n; ++i)
    if (dbgq::same_name(records[i].name, name)) found = dbgq::single_record(ctx, records[i]);
  if (records) kvstg_fee(ctx->pool, records);
  return found;
}

KVEXPORT OB_VAR_INFO* OBAPI ob_named_global_var_info(obThis* ctx, const char* name) {
  Bracket bracket(ctx, "ob_named_global_var_info");
  uint16_t group_id = OB_NO_GROUP;
  const uint16_t index = name ? ob_global_decl_search(ctx, name, &group_id) : (uint16_t)OB_NO_INDEX;
  OB_GROUP* group = group_id != OB_NO_GROUP && index != OB_NO_INDEX ? ob_group_find(ctx, group_id) : nullptr;
  OB_LOOKSYM* table = group ? ob_group_var_table(ctx, group) : nullptr;
  if (!table || !table->lookup || index >= table->lookup->count) return nullptr;
  OB_VAR_INFO info;
  ob_fill_var_info(ctx, &info, group, table, index);
  return info.name ? dbgq::single_record(ctx, info) : nullptr;
}

}  // extern "C"
