// Information records of a group's shared variables for the debugger and
// the development tools.
#include <string.h>

#include "enum_local.h"
#include "core/api/obglbsym.h"
#include "core/api/obroutine.h"
#include "core/api/otvalue.h"
#include "core/api/rtdebug.h"
#include "winnls.h"

namespace {

const char* entry_name(OB_LOOKSYM* table, const OB_LOOKUP_ENTRY& entry) {
  OB_CONPOOL* names = table->names ? table->names : table->lookup->names;
  return names ? (const char*)OB_CONST_ADDR(names, entry.name) : "";
}

uint32_t entry_count(OB_LOOKSYM* table) {
  if (!table || !table->lookup) return 0;
  return table->lookup->count < table->lookup->capacity ? table->lookup->count : table->lookup->capacity;
}

}  // namespace

OBEXPORT void OBAPI ob_fill_var_info(obThis* ctx, OB_VAR_INFO* info, OB_GROUP* group, OB_LOOKSYM* symtab,
                                     uint16_t index) {
  memset(info, 0, sizeof *info);
  if (index >= entry_count(symtab)) return;
  const OB_LOOKUP_ENTRY& entry = symtab->lookup->entries[index];
  uint16_t symbol = entry.attributes;
  info->index = index;
  info->name = const_cast<char*>(entry_name(symtab, entry));
  info->type_name = const_cast<char*>(ot_get_class_name(ctx, group, entry.value.type));
  info->access = (entry.value.flags >> 14) & 3u;
  info->attribute = (symbol >> 4) & 3u;
  info->ref_kind = (symbol >> 6) & 3u;
  bool constant = (symbol & 0x4u) != 0;
  info->flags = (constant ? OB_VARINFO_CONST : 0) | ((symbol & 0x2u) ? OB_VARINFO_SYMBIT1 : 0) |
                ((symbol & 0x1u) ? 0 : OB_VARINFO_NOTBIT0) | OB_VARINFO_ALWAYS |
                ((entry.value.flags & 0x0200u) ? OB_VARINFO_DECLCLASS : 0);
  // The entries that hold the value, as the debugger's value address reads
  // them (the entry at the record's index).
  info->owner = symtab->lookup->entries;
  // A by-reference variable shows the value it refers to.
  OB_GROUP* owner = group;
  const OT_DATA_NODE* value = &entry.value;
  if (OB_VAR_KIND(entry.value.flags) == OB_VAR_BYREF) {
    const OT_DATA_NODE* target = ob_get_var(ctx, &owner, symtab, index);
    if (target) value = target;
  }
  info->watchpoint = rt_find_watchpoint_for_item(ctx, value);
  info->value = *value;
  if (constant) ot_resolve_const_in_place(ctx, owner, &info->value);
  OB_GROUP* types = OB_CLASS_KIND(entry.value.type) == OB_KIND_SYSTEM ? ctx->system_group : group;
  if (ob_is_type_enum(ctx, types, entry.value.type))
    info->enum_item = const_cast<char*>(ob_get_enum_item_name(ctx, types, entry.value.type, (int16_t)info->value.value));
}

OBEXPORT OB_VAR_INFO* OBAPI ob_get_shared_var_info(obThis* ctx, uint16_t group_id, int include_undeclared,
                                                   int include_declared, uint32_t* count) {
  *count = 0;
  OB_GROUP* group = ob_group_find(ctx, group_id);
  OB_LOOKSYM* table = ob_group_var_table(ctx, group);
  uint32_t n = entry_count(table);
  if (!n) return nullptr;
  KVSTG_POOL* pool = ctx->pool;
  KVSTG_SUBPOOL* sub = ctx->result_subpool;
  OB_VAR_INFO* records = (OB_VAR_INFO*)kvstg_alc(pool, n * sizeof(OB_VAR_INFO), sub);
  if (!records) return nullptr;
  memset(records, 0, n * sizeof(OB_VAR_INFO));
  const char* group_name = group->conpool ? (const char*)OB_CONST_ADDR(group->conpool, group->name) : "";
  uint32_t taken = 0;
  for (uint32_t i = 0; i < n; i++) {
    const OB_LOOKUP_ENTRY& entry = table->lookup->entries[i];
    if (!(entry.value.flags & OT_FLAG_INUSE) || OB_VAR_KIND(entry.value.flags) == OB_VAR_GLOBALREF) continue;
    const char* name = entry_name(table, entry);
    bool declared = ob_glbsym_decl_search(ctx, group, name, OB_GLB_VAR) != nullptr;
    bool wanted = (include_undeclared && !declared) ||
                  (include_declared && declared);
    if (!wanted || name[0] == 0x01 || !lstrcmpiA(name, group_name)) continue;
    OB_VAR_INFO* info = &records[taken++];
    ob_fill_var_info(ctx, info, group, table, (uint16_t)i);
    info->access = info->attribute = info->ref_kind = 1;
  }
  if (!taken) {
    kvstg_fee(pool, records);
    return nullptr;
  }
  OB_VAR_INFO* shrunk = (OB_VAR_INFO*)kvstg_realc(pool, records, taken * sizeof(OB_VAR_INFO), sub);
  *count = taken;
  return shrunk ? shrunk : records;
}
