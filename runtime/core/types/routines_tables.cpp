// Entries of the variable tables of groups and routines.
#include "routines_local.h"

OBEXPORT OB_LOOKSYM* OBAPI ob_group_var_table(obThis* ctx, OB_GROUP* group) {
  if (!group) return nullptr;
  // A copy made before later declarations of the group lacks their
  // entries: it serves only while it covers the whole table.
  OB_LOOKSYM* copy = ob_session_shared_vars(ctx, group);
  if (copy && copy->lookup && routines_entry_count(copy) >= routines_entry_count(&group->shared_vars)) return copy;
  return &group->shared_vars;
}

OB_LOOKUP_ENTRY* routines_entry(OB_LOOKSYM* table, uint16_t index) {
  if (index >= routines_entry_count(table)) return nullptr;
  return &table->lookup->entries[index];
}

OT_DATA_NODE* routines_item(obThis* ctx, OB_LOOKSYM* table, uint16_t index) {
  const OB_ROUTINE* routine = ctx->current_routine;
  if (routine && routine->value_slots && table == &routine->locals)
    return ob_local_value(ob_routine_locals(routine), index);
  OB_LOOKUP_ENTRY* entry = routines_entry(table, index);
  return entry ? &entry->value : nullptr;
}

uint32_t routines_entry_count(OB_LOOKSYM* table) {
  if (!table || !table->lookup) return 0;
  return table->lookup->count < table->lookup->capacity ? table->lookup->count : table->lookup->capacity;
}

const char* routines_entry_name(OB_LOOKSYM* table, const OB_LOOKUP_ENTRY* entry) {
  OB_CONPOOL* names = table->names ? table->names : table->lookup->names;
  return names ? (const char*)OB_CONST_ADDR(names, entry->name) : nullptr;
}
