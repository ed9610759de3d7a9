// The values of variable tables: prepared for a run, moved into constant
// pools for storage, removed, and reported.
#include <string.h>

#include "core/api/obarray.h"
#include "routines_local.h"
#include "core/api/otvalue.h"

namespace {

bool in_use(const OB_LOOKUP_ENTRY& entry) { return (entry.value.flags & OT_FLAG_INUSE) != 0; }
bool ordinary(const OB_LOOKUP_ENTRY& entry) { return OB_VAR_KIND(entry.value.flags) == OB_VAR_ORDINARY; }
bool is_array(const OB_LOOKUP_ENTRY& entry) { return (entry.value.flags & OT_FLAG_ARRAY) != 0; }

// Heap sizes of the types held by pointer, for a variable that holds no
// data yet: zero bytes are the initial value of each (an empty text, a
// zero-length blob, zero numbers, dates and records).
uint32_t initial_size(uint16_t type) {
  static const uint8_t kZero[4] = {0, 0, 0, 0};
  return ot_data_size(type, kZero);
}

}  // namespace

OBEXPORT void* OBAPI ob_init_var_data(obThis* ctx, OT_DATA_NODE* item, OB_GROUP*) {
  if ((item->flags & OT_FLAG_ARRAY) || OB_CLASS_KIND(item->type) != OB_KIND_TYPE || !ot_type_loc(ctx, item))
    return nullptr;
  if (item->value) {
    OT_DATA_NODE copy = *item;
    ot_dup_heap_value(ctx, &copy);
    return (void*)(uintptr_t)copy.value;
  }
  uint32_t size = initial_size(item->type);
  if (!size) return nullptr;
  void* data = kvstg_alc(ctx->pool, size, ctx->lvalue_subpool);
  if (data) memset(data, 0, size);
  return data;
}

OBEXPORT int OBAPI ob_convert_table_vars_to_const(obThis* ctx, OB_GROUP* group, OB_LOOKSYM* table) {
  int result = 1;
  OB_GROUP* saved = ctx->current_group;
  ctx->current_group = group;  // values move into the group's pool
  for (uint32_t i = 0, n = routines_entry_count(table); i < n; i++) {
    OB_LOOKUP_ENTRY& entry = table->lookup->entries[i];
    if (!in_use(entry) || !ordinary(entry)) continue;
    if (is_array(entry)) {
      if (!(entry.attributes & OB_VARATTR_KEEP_ARRAY)) result = ob_store_array_const(ctx, group, &entry.value);
    } else if (OT_STYLE(entry.value.flags) == OT_STYLE_HEAP && entry.value.value) {
      int status = 0;
      ot_move_value_to_const_pool(ctx, &entry.value, &status);
      result = status ? 1 : 0;
    }
  }
  ctx->current_group = saved;
  return result;
}

OBEXPORT int OBAPI ob_convert_vars_to_const(obThis* ctx, OB_GROUP* group) {
  return ob_convert_table_vars_to_const(ctx, group, routines_local_table(ctx, group));
}

namespace {

// Prepares the value item of an entry of the table for a run, with the
// current routine set to the routine instance (or null).
void init_value(obThis* ctx, OB_GROUP* group, OB_LOOKSYM* table, const OB_LOOKUP_ENTRY& entry, OT_DATA_NODE* item,
                OB_ROUTINE* routine) {
  if (!(item->flags & OT_FLAG_INUSE) || OB_VAR_KIND(item->flags) != OB_VAR_ORDINARY) return;
  uint16_t group_id = group ? group->group_id : (uint16_t)OB_NO_GROUP;
  ctx->current_routine = routine;
  if (!(item->flags & OT_FLAG_ARRAY)) {
    if (OT_STYLE(item->flags) == OT_STYLE_CONST)
      ot_copy_group_const_to_heap(ctx, item, group_id);
    else if (OB_CLASS_KIND(item->type) != OB_KIND_TYPE)
      // A variable of an auto-instantiated class gets an object of its
      // own, held as a counted reference until the value is released.
      ot_make_value_private(ctx, item, group);
    else if (OT_STYLE(item->flags) == OT_STYLE_HEAP && item->value)
      ot_dup_heap_value(ctx, item);
  } else if (OT_STYLE(item->flags) == OT_STYLE_CONST) {
    ob_init_array_from_def(ctx, item, group_id);
  } else if (table->names && entry.extra != OB_LOOKUP_NO_EXTRA) {
    const uint16_t* def = (const uint16_t*)OB_CONST_ADDR(table->names, entry.extra);
    item->value = (uint32_t)(uintptr_t)ob_init_array(ctx, def, group, item->type, 1);
  }
}

}  // namespace

OBEXPORT void OBAPI ob_init_table_values(obThis* ctx, OB_GROUP* group, OB_LOOKSYM* table, OB_ROUTINE* routine) {
  if (routine && routine->value_slots && table == &routine->locals) {
    routines_init_values(ctx, group, routine, 0, routine->value_count);
    return;
  }
  OB_ROUTINE* saved = ctx->current_routine;
  for (uint32_t i = 0, n = routines_entry_count(table); i < n; i++) {
    OB_LOOKUP_ENTRY& entry = table->lookup->entries[i];
    init_value(ctx, group, table, entry, &entry.value, routine);
  }
  ctx->current_routine = saved;
}

void routines_init_values(obThis* ctx, OB_GROUP* group, OB_ROUTINE* inst, uint32_t from, uint32_t to) {
  OB_LOOKSYM* table = &inst->locals;
  const uint32_t entries = routines_entry_count(table);
  if (to > entries) to = entries;
  if (to > inst->value_count) to = inst->value_count;
  OB_ROUTINE* saved = ctx->current_routine;
  for (uint32_t i = from; i < to; i++)
    init_value(ctx, group, table, table->lookup->entries[i], &inst->value_slots[i].value, inst);
  ctx->current_routine = saved;
}

void routines_free_values(obThis* ctx, OB_ROUTINE* inst, uint32_t from, uint32_t to) {
  if (to > inst->value_count) to = inst->value_count;
  for (uint32_t i = from; i < to; i++) {
    OT_DATA_NODE* value = &inst->value_slots[i].value;
    if (ob_lookup_value_on_heap(value) && ob_lookup_value_owned(value) && ot_type_loc(ctx, value) == 1)
      ot_free_out_node(ctx, value);
  }
}

OBEXPORT void OBAPI ob_init_group_vars(obThis* ctx, OB_GROUP* group) {
  int mode = ctx->run_mode;
  if (mode == OB_MODE_COMPILE_LIST || mode == OB_MODE_BUILD || mode == OB_MODE_OBJECT_REPORT || !ctx->runtime_flag)
    return;
  ob_init_table_values(ctx, group, ob_group_var_table(ctx, group), nullptr);
}

OBEXPORT void OBAPI ob_clear_shared_vars(obThis* ctx, OB_GROUP* group, int mode) {
  if (mode != 1 && mode != 2) return;
  OB_LOOKSYM* table = ob_group_var_table(ctx, group);
  for (uint32_t i = 0, n = routines_entry_count(table); i < n; i++) {
    const OB_LOOKUP_ENTRY& entry = table->lookup->entries[i];
    if (!in_use(entry)) continue;
    bool marked = (entry.value.flags & OB_VAR_DECLCLASS) != 0;
    if (marked == (mode == 2)) ob_looksym_delete(ctx, table, (uint16_t)i);
  }
}

OBEXPORT int OBAPI ob_lookup_shared_var_info(obThis* ctx, uint16_t group_id, uint16_t index, uint16_t* type,
                                             uint16_t* flags, uint16_t* attributes, OT_DATA_NODE** item,
                                             const char** name_text) {
  OB_GROUP* group = ob_group_find(ctx, group_id);
  OB_LOOKSYM* table = ob_group_var_table(ctx, group);
  OB_LOOKUP_ENTRY* entry = routines_entry(table, index);
  if (!entry) return 0;
  if (type) *type = entry->value.type;
  if (flags) *flags = entry->value.flags;
  if (attributes) *attributes = entry->attributes;
  if (item) *item = &entry->value;
  if (name_text) *name_text = routines_entry_name(table, entry);
  return 1;
}
