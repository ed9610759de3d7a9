/* Helpers shared by the class-reference, search and validation sources. */
#ifndef KV_CLASSREF_LOCAL_H
#define KV_CLASSREF_LOCAL_H

#include "typedef_local.h"
#include "core/api/obconpool.h"
#include "core/api/obgroup.h"

/* The group's name text ("" without constant pool). */
static inline const char* cr_group_name(const OB_GROUP* group) {
  return group && group->conpool ? (const char*)OB_CONST_ADDR(group->conpool, group->name) : "";
}

/* The session's group-table entry of the group, or null. */
static inline OB_GROUP_ENTRY* cr_group_entry(obThis* ctx, const OB_GROUP* group) {
  if (!group || group->group_id >= ctx->group_table_size || !ctx->group_table) return nullptr;
  return &ctx->group_table[group->group_id];
}

/* Whether a resolved class id names a system class. */
static inline bool cr_is_system(obThis* ctx, const OB_GROUP* group, uint16_t class_id) {
  return OB_CLASS_KIND(class_id) == OB_KIND_SYSTEM || (group && group == ctx->system_group);
}

/* The class header of a resolved class descriptor, or null. */
static inline OB_CLASS_HEADER* cr_header(obThis* ctx, OB_GROUP** group, uint16_t* class_id) {
  OB_CLASS_DEF* def = td_class_def(td_resolve(ctx, group, class_id));
  return def ? def->header : nullptr;
}

#endif
