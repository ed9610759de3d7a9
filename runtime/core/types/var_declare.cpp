// Declaring and referring to the variables of routines and groups, and
// storing their value words.
#include "core/api/obmgr.h"
#include "routines_local.h"

namespace {

uint16_t reference(obThis* ctx, OB_LOOKSYM* table, const char* name, uint16_t* type, uint16_t* flags,
                   uint16_t* attributes, OT_DATA_NODE** item, const char** name_text) {
  if (!table) return OB_NO_INDEX;
  uint16_t index = ob_looksym_reference(ctx, table, name);
  OB_LOOKUP_ENTRY* entry = routines_entry(table, index);
  OT_DATA_NODE* value = routines_item(ctx, table, index);
  if (!entry || !value) return OB_NO_INDEX;
  if (type) *type = value->type;
  if (flags) *flags = value->flags;
  if (attributes) *attributes = entry->attributes;
  if (item) *item = value;
  if (name_text) *name_text = routines_entry_name(table, entry);
  return index;
}

int set_word(OB_LOOKSYM* table, uint16_t index, uint32_t value, bool low_half_only) {
  OB_LOOKUP_ENTRY* entry = routines_entry(table, index);
  if (!entry) return 0;
  entry->value.value = low_half_only ? ((entry->value.value & 0xFFFF0000u) | (uint16_t)value) : value;
  return 1;
}

}  // namespace

OBEXPORT uint16_t OBAPI ob_global_var_declare(obThis* ctx, OB_GROUP* group, const char* name, uint16_t type,
                                              uint16_t attributes, uint16_t flags, int* status) {
  RoutinesTrace trace(ctx, "ob_global_var_declare");
  return ob_var_declare(ctx, &group->shared_vars, name, flags, attributes, type, status);
}

OBEXPORT uint16_t OBAPI ob_local_var_declare(obThis* ctx, OB_GROUP* group, const char* name, uint16_t type,
                                             uint16_t attributes, uint16_t flags, int* status) {
  RoutinesTrace trace(ctx, "ob_local_var_declare");
  if (!ctx->current_routine) return ob_global_var_declare(ctx, group, name, type, attributes, flags, status);
  return ob_var_declare(ctx, &ctx->current_routine->locals, name, flags, attributes, type, status);
}

OBEXPORT uint16_t OBAPI ob_global_array_declare(obThis* ctx, OB_GROUP* group, const char* name, uint16_t flags,
                                                uint16_t attributes, uint16_t type, uint16_t* definition,
                                                int* status) {
  RoutinesTrace trace(ctx, "ob_global_array_declare");
  return ob_array_declare(ctx, &group->shared_vars, name, flags, attributes, type, definition, status);
}

OBEXPORT uint16_t OBAPI ob_local_array_declare(obThis* ctx, OB_GROUP* group, const char* name, uint16_t flags,
                                               uint16_t attributes, uint16_t type, uint16_t* definition,
                                               int* status) {
  RoutinesTrace trace(ctx, "ob_local_array_declare");
  if (!ctx->current_routine)
    return ob_global_array_declare(ctx, group, name, flags, attributes, type, definition, status);
  return ob_array_declare(ctx, &ctx->current_routine->locals, name, flags, attributes, type, definition, status);
}

OBEXPORT uint16_t OBAPI ob_local_var_reference(obThis* ctx, const char* name, uint16_t* type, uint16_t* flags,
                                               uint16_t* attributes, OT_DATA_NODE** item, const char** name_text) {
  RoutinesTrace trace(ctx, "ob_local_var_reference");
  if (!ctx->current_routine) return OB_NO_INDEX;
  return reference(ctx, &ctx->current_routine->locals, name, type, flags, attributes, item, name_text);
}

OBEXPORT uint16_t OBAPI ob_shared_var_reference(obThis* ctx, OB_GROUP* group, const char* name, uint16_t* type,
                                                uint16_t* flags, uint16_t* attributes, OT_DATA_NODE** item,
                                                const char** name_text) {
  RoutinesTrace trace(ctx, "ob_shared_var_reference");
  return reference(ctx, ob_group_var_table(ctx, group), name, type, flags, attributes, item, name_text);
}

OBEXPORT int OBAPI ob_local_set_var(obThis* ctx, OB_GROUP* group, uint16_t index, uint32_t value) {
  return set_word(routines_local_table(ctx, group), index, value, false);
}

OBEXPORT int OBAPI ob_global_set_var(obThis* ctx, OB_GROUP* group, uint16_t index, uint32_t value) {
  return set_word(ob_group_var_table(ctx, group), index, value, false);
}

OBEXPORT int OBAPI ob_local_set_id_var(obThis* ctx, OB_GROUP* group, uint16_t index, uint16_t id) {
  return set_word(routines_local_table(ctx, group), index, id, true);
}

OBEXPORT int OBAPI ob_global_set_id_var(obThis* ctx, OB_GROUP* group, uint16_t index, uint16_t id) {
  return set_word(ob_group_var_table(ctx, group), index, id, true);
}
