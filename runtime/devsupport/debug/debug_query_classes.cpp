// A debugger's queries on classes and types: an object's group, the
// classes of a group that fit where a class is expected, a group's
// enumerations and an enumeration's items, and what a value item holds.
#include "core/api/obenum.h"
#include "core/api/obgroup.h"
#include "core/api/obinst.h"
#include "core/api/obtypedef.h"
#include "core/api/obvalidate.h"
#include "core/api/rtdebug.h"
#include "debug_queries_local.h"
#include "devsupport/api/obdebug.h"
#include "kvstg.h"

using dbgq::Bracket;

namespace {

// The class list entries of the group's classes that pass the test.
template <class Test>
OB_GROUP_CLASS* group_classes(obThis* ctx, uint16_t group_id, uint32_t* count, Test keep) {
  *count = 0;
  OB_GROUP* group = ob_group_find(ctx, group_id);
  uint32_t n = 0;
  OB_GROUP_CLASS* list = group ? ob_list_group_classes(ctx, group, &n) : nullptr;
  // The answer lives in the result sub-pool as every query's does.
  auto* records = dbgq::alloc_records<OB_GROUP_CLASS>(ctx, n);
  uint32_t used = 0;
  for (uint32_t i = 0; records && i < n; ++i)
    if (keep(group, list[i].class_id)) records[used++] = list[i];
  if (list) kvstg_fee(ctx->pool, list);
  return dbgq::finish_records(ctx, records, used, count);
}

}  // namespace

extern "C" {

KVEXPORT uint16_t OBAPI ob_get_obinst_group_hndl(obThis* ctx, OB_OBJECT* object) {
  return object ? OB_HNDL_GROUP(ob_get_obinst_class_hndl(ctx, object)) : (uint16_t)OB_NO_GROUP;
}

KVEXPORT OB_GROUP_CLASS* OBAPI ob_get_classes_within_group(obThis* ctx, uint16_t group_id, OB_CLASS_HNDL expected,
                                                           uint32_t* count) {
  Bracket bracket(ctx, "ob_get_classes_within_group");
  OB_GROUP* want_group = ob_group_find(ctx, OB_HNDL_GROUP(expected));
  const uint16_t want = OB_HNDL_CLASS(expected);
  return group_classes(ctx, group_id, count, [&](OB_GROUP* group, uint16_t class_id) {
    int status = 0;
    return want_group && ob_is_an_ancestor(ctx, group, class_id, want_group, want, &status) != 0;
  });
}

KVEXPORT OB_GROUP_CLASS* OBAPI ob_get_enums_within_group(obThis* ctx, uint16_t group_id, uint32_t* count) {
  Bracket bracket(ctx, "ob_get_enums_within_group");
  return group_classes(ctx, group_id, count, [&](OB_GROUP* group, uint16_t class_id) {
    return ob_is_type_enum(ctx, group, class_id) != 0;
  });
}

KVEXPORT OB_ENUM_INFO* OBAPI ob_get_enum_info(obThis* ctx, OB_CLASS_HNDL type, uint32_t* count) {
  Bracket bracket(ctx, "ob_get_enum_info");
  *count = 0;
  const uint16_t type_id = OB_HNDL_CLASS(type);
  if (!dbgq::class_kind_answers(type_id)) return nullptr;
  OB_GROUP* group =
      OB_CLASS_KIND(type_id) == OB_KIND_SYSTEM ? ctx->system_group : ob_group_find(ctx, OB_HNDL_GROUP(type));
  if (!group || !ob_is_type_enum(ctx, group, type_id)) return nullptr;
  return ob_get_type_enum_info(ctx, group, type_id, count);
}

KVEXPORT int OBAPI ob_is_an_enum(obThis* ctx, uint16_t group_id, const OT_DATA_NODE* item) {
  if (!item) return 0;
  OB_GROUP* group = group_id == OB_NO_GROUP ? ctx->system_group : ob_group_find(ctx, group_id);
  return group && ob_is_type_enum(ctx, group, item->type) ? 1 : 0;
}

KVEXPORT int OBAPI ob_is_a_typedef(const OT_DATA_NODE* item) {
  return item && dbgq::class_kind_answers(item->type) && OT_STYLE(item->flags) == OT_STYLE_HEAP &&
                 !(item->flags & (OT_FLAG_ARRAY | OT_FLAG_NULL)) && item->value != 0
             ? 1
             : 0;
}

KVEXPORT OB_CLASS_HNDL* OBAPI ob_get_orphaned_classes(obThis* ctx, OB_CLASS_HNDL cls, uint32_t* count) {
  Bracket bracket(ctx, "ob_get_orphaned_classes");
  return ob_validate_class_handles(ctx, cls, OB_PROBLEM_MISSING, count);
}

KVEXPORT RT_WATCHPOINT* OBAPI ob_get_info_watchpoint(obThis*, const OB_VAR_INFO* info) {
  return info ? info->watchpoint : nullptr;
}

}  // extern "C"
