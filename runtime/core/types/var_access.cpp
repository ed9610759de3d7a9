// The accessors through which the interpreter reaches variables: entries
// of variable tables, references to global variables of other groups, and
// by-reference parameters.
#include "core/api/obargprep.h"
#include "core/api/obclassref.h"
#include "core/api/obglbsym.h"
#include "core/api/obgroupio.h"
#include "core/api/obinst.h"
#include "core/api/obmgr.h"
#include "core/api/obnarray.h"
#include "core/api/obsearch.h"
#include "core/api/otvalue.h"
#include "routines_local.h"

namespace {

// The compile error a read of such an entry reports.
const int kCompileErrorByRef = 793;

OB_GLBSYM_ENTRY* glbsym_at(OB_GROUP* group, uint16_t index) {
  if (!group || !group->glbsym || index >= group->glbsym->count) return nullptr;
  return &group->glbsym->entries[index];
}

// The declaration of the global variable a kind-1 entry names, found by
// name: the declaring group and the entry index in its variable table.
OB_LOOKUP_ENTRY* declared_by_name(obThis* ctx, OB_GROUP** group, uint16_t glbsym, uint16_t* index) {
  OB_GLBSYM_ENTRY* ref = glbsym_at(*group, glbsym);
  if (!ref || !(*group)->conpool) return nullptr;
  uint16_t group_id = OB_NO_GROUP;
  uint16_t found = ob_global_decl_search(ctx, (const char*)OB_CONST_ADDR((*group)->conpool, ref->name), &group_id);
  OB_GROUP* owner = found == OB_NO_INDEX ? nullptr : ob_group_find(ctx, group_id);
  OB_LOOKUP_ENTRY* entry = owner ? routines_entry(ob_group_var_table(ctx, owner), found) : nullptr;
  if (!entry) return nullptr;
  *group = owner;
  *index = found;
  return entry;
}

// The item a reference packet leads to.
OT_DATA_NODE* packet_target(obThis* ctx, const OT_REFPAK* packet) {
  if (packet->kind == OT_REFPAK_VARIABLE) return packet->item;
  if (!packet->instance) return nullptr;
  OT_DATA_NODE* field = ob_instance_lv(ctx, (OB_OBJECT*)packet->instance, packet->field);
  if (packet->kind == OT_REFPAK_FIELD || !field) return field;
  if (!(field->flags & OT_FLAG_ARRAY) || OT_STYLE(field->flags) != OT_STYLE_HEAP || !field->value) return nullptr;
  OB_NARRAY* array = (OB_NARRAY*)(uintptr_t)field->value;
  if (array->kind == OB_NARRAY_UNBOUNDED)
    return (OT_DATA_NODE*)ob_dynarray_index(ctx, (OB_DYNARRAY*)array->items, packet->index, 1);
  return packet->index < array->item_count ? (OT_DATA_NODE*)array->items + packet->index : nullptr;
}

}  // namespace

OBEXPORT OT_DATA_NODE* OBAPI ob_global_indirect(obThis* ctx, OB_GROUP** group, uint16_t* glbsym) {
  OB_GLBSYM_ENTRY* ref = glbsym_at(*group, *glbsym);
  if (!ref) return nullptr;
  if (OB_GLB_STATE(ref->flags) != OB_GLB_RESOLVED && ob_link_resolve_external(ctx, *group, ref) != 1) {
    if (ob_traced(ctx, OB_TRACE_GLBSYM))
      _sh_dbg_out(OB_TRACE_GLBSYM, "Variable not resolved correctly in ob_global_indirect\n");
    return nullptr;
  }
  OB_GROUP* owner = ob_group_find(ctx, ref->group);
  OB_LOOKUP_ENTRY* entry = owner ? routines_entry(ob_group_var_table(ctx, owner), ref->word8) : nullptr;
  if (!entry) return nullptr;
  *group = owner;
  *glbsym = ref->word8;
  if (ctx->runtime_flag && !(entry->value.flags & OT_FLAG_ARRAY))
    ot_copy_group_const_to_heap(ctx, &entry->value, owner->group_id);
  return &entry->value;
}

OBEXPORT OB_GROUP* OBAPI ob_global_func_group(obThis* ctx, OB_GROUP* group, uint16_t glbsym) {
  OB_GLBSYM_ENTRY* ref = glbsym_at(group, glbsym);
  if (!ref) return nullptr;
  if (OB_GLB_STATE(ref->flags) != OB_GLB_RESOLVED && ob_link_resolve_external(ctx, group, ref) != 1) return nullptr;
  return ob_group_find(ctx, ref->group);
}

OBEXPORT OT_DATA_NODE* OBAPI ob_get_global_var_data(obThis* ctx, const char* name) {
  uint16_t group_id = OB_NO_GROUP;
  uint16_t index = ob_global_decl_search(ctx, name, &group_id);
  OB_GROUP* owner = index == OB_NO_INDEX ? nullptr : ob_group_find(ctx, group_id);
  OB_LOOKUP_ENTRY* entry = owner ? routines_entry(ob_group_var_table(ctx, owner), index) : nullptr;
  return entry ? &entry->value : nullptr;
}

OBEXPORT OT_DATA_NODE* OBAPI ob_get_unupdated_global_var(obThis* ctx, OB_GROUP** group, uint16_t glbsym) {
  RoutinesTrace trace(ctx, "ob_get_unupdated_global_var");
  uint16_t index;
  OB_LOOKUP_ENTRY* entry = declared_by_name(ctx, group, glbsym, &index);
  return entry ? &entry->value : nullptr;
}

OBEXPORT OT_DATA_NODE* OBAPI ob_get_unupdated_var(obThis* ctx, OB_GROUP** group, OB_LOOKSYM* table,
                                                  uint16_t index) {
  RoutinesTrace trace(ctx, "ob_get_unupdated_var");
  OT_DATA_NODE* item = routines_item(ctx, table, index);
  if (!item) return nullptr;
  if (OB_VAR_KIND(item->flags) == OB_VAR_GLOBALREF) {
    uint16_t found;
    OB_LOOKUP_ENTRY* declared = declared_by_name(ctx, group, (uint16_t)item->value, &found);
    return declared ? &declared->value : nullptr;
  }
  // While a group of kind 1 is compiled, by-reference parameters and
  // entries of kind 3 cannot be read: the compiler hears of it.
  uint16_t kind = OB_VAR_KIND(item->flags);
  if (ctx->run_mode == OB_MODE_GROUPKIND1 && (kind == OB_VAR_BYREF || kind == OB_VAR_OTHER)) {
    ob_cm_bind_compiler_error(ctx);
    ob_cm_report(ctx, kCompileErrorByRef, nullptr);
  }
  return item;
}

OBEXPORT OT_DATA_NODE* OBAPI ob_get_var(obThis* ctx, OB_GROUP** group, OB_LOOKSYM* table, uint16_t index) {
  RoutinesTrace trace(ctx, "ob_get_var");
  OT_DATA_NODE* item = routines_item(ctx, table, index);
  if (!item) return nullptr;
  switch (OB_VAR_KIND(item->flags)) {
    case OB_VAR_GLOBALREF: {
      uint16_t glbsym = (uint16_t)item->value;
      return ob_global_indirect(ctx, group, &glbsym);
    }
    case OB_VAR_BYREF: {
      const OT_REFPAK* packet = (const OT_REFPAK*)(uintptr_t)item->value;
      if (!packet) return nullptr;
      OB_GROUP* owner = ob_group_find(ctx, packet->group_id);
      if (owner) *group = owner;
      return packet_target(ctx, packet);
    }
    default:
      return item;
  }
}

OBEXPORT OT_DATA_NODE* OBAPI ob_get_unupdated_shared_var(obThis* ctx, OB_GROUP** group, uint16_t index) {
  return ob_get_unupdated_var(ctx, group, ob_group_var_table(ctx, *group), index);
}

OBEXPORT OT_DATA_NODE* OBAPI ob_get_unupdated_local_var(obThis* ctx, OB_GROUP** group, uint16_t index) {
  return ob_get_unupdated_var(ctx, group, routines_local_table(ctx, *group), index);
}

OBEXPORT OT_DATA_NODE* OBAPI ob_get_unconverted_var(obThis* ctx, OB_GROUP** group, uint16_t index, int shared) {
  OB_LOOKSYM* table =
      shared ? ob_group_var_table(ctx, *group) : ctx->current_routine ? &ctx->current_routine->locals : nullptr;
  return table ? ob_get_unupdated_var(ctx, group, table, index) : nullptr;
}

OBEXPORT OT_DATA_NODE* OBAPI ob_get_argref_lv(obThis* ctx, uint16_t* group_id, uint16_t index) {
  OT_DATA_NODE* item = ctx->current_routine ? routines_item(ctx, &ctx->current_routine->locals, index) : nullptr;
  if (!item || OB_VAR_KIND(item->flags) != OB_VAR_BYREF || !item->value) return nullptr;
  const OT_REFPAK* packet = (const OT_REFPAK*)(uintptr_t)item->value;
  *group_id = packet->group_id;
  return packet_target(ctx, packet);
}

OBEXPORT OB_LOOKSYM* OBAPI ob_get_symtab(obThis* ctx, OB_GROUP** group, OB_LOOKSYM* table, uint16_t* index) {
  RoutinesTrace trace(ctx, "ob_get_symtab");
  OT_DATA_NODE* item = routines_item(ctx, table, *index);
  if (!item || OB_VAR_KIND(item->flags) != OB_VAR_GLOBALREF) return table;
  uint16_t found = OB_NO_INDEX;
  if (!declared_by_name(ctx, group, (uint16_t)item->value, &found)) {
    *index = OB_NO_INDEX;
    return table;
  }
  *index = found;
  return ob_group_var_table(ctx, *group);
}

OBEXPORT OB_LOOKSYM* OBAPI ob_get_local_symtab(obThis* ctx, OB_GROUP** group, uint16_t* index) {
  return ob_get_symtab(ctx, group, routines_local_table(ctx, *group), index);
}
