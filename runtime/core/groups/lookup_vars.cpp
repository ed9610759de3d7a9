// Variables declared in a lookup symbol table, and the release of the
// values their entries hold.
#include "core/api/oblookup.h"
#include "core/api/otvalue.h"

namespace {

const uint16_t kArrayStyle = 0x0C00u;  // style 3: the value word holds the array
const uint16_t kClearStyle4 = 0xEFFFu;

// The declarations report the symbol status the other way round.
int declaration_status(int status) {
  if (status == OB_SYM_DECLARED) return OB_SYM_NOMEM;
  if (status == OB_SYM_NOMEM) return OB_SYM_DECLARED;
  return status;
}

}  // namespace

OBEXPORT uint16_t OBAPI ob_var_declare(obThis* ctx, OB_LOOKSYM* table, const char* name, uint16_t flags,
                                       uint16_t attributes, uint16_t type, int* status) {
  uint16_t index = ob_looksym_declare(ctx, table, name, status);
  if (index == OB_NO_INDEX) {
    *status = declaration_status(*status);
    return index;
  }
  OB_LOOKUP_ENTRY* entry = &table->lookup->entries[index];
  // The entry stays marked in use whatever flags the value is given.
  ot_init_data_node(ctx, &entry->value, type, static_cast<uint16_t>(flags | OT_FLAG_INUSE));
  entry->attributes = attributes;
  *status = OB_SYM_OK;
  return index;
}

OBEXPORT uint16_t OBAPI ob_array_declare(obThis* ctx, OB_LOOKSYM* table, const char* name, uint16_t flags,
                                         uint16_t attributes, uint16_t type, uint16_t* definition, int* status) {
  uint16_t index = ob_looksym_declare(ctx, table, name, status);
  if (index == OB_NO_INDEX) {
    *status = declaration_status(*status);
    return index;
  }
  definition[1] = static_cast<uint16_t>(flags & ~OT_FLAG_ARRAY);
  uint32_t dims = definition[0] & 0x3FFFu;
  uint32_t offset =
      ob_add_const_data(ctx, table->names, definition, OB_CONST_ARRAYDEF, 1, 4 + 8 * dims);
  if (offset == OB_CONST_FAIL) {
    ob_looksym_delete(ctx, table, index);
    *status = declaration_status(OB_SYM_NOMEM);
    return OB_NO_INDEX;
  }
  OB_LOOKUP_ENTRY* entry = &table->lookup->entries[index];
  entry->extra = offset;
  entry->value.flags = static_cast<uint16_t>((flags & kClearStyle4) | kArrayStyle | OT_FLAG_INUSE);
  entry->value.value = 0;
  entry->value.type = type;
  entry->attributes = attributes;
  *status = OB_SYM_OK;
  return index;
}

OBEXPORT uint16_t OBAPI ob_var_reference(obThis* ctx, OB_LOOKSYM* table, const char* name, uint16_t* type,
                                         uint16_t* flags) {
  uint16_t index = ob_looksym_reference(ctx, table, name);
  if (index != OB_NO_INDEX) {
    const OB_LOOKUP_ENTRY& entry = table->lookup->entries[index];
    *type = entry.value.type;
    *flags = entry.value.flags;
  }
  return index;
}

OBEXPORT void OBAPI ob_looksym_free_values(obThis* ctx, OB_LOOKSYM* table) {
  OB_LOOKUP* lookup = table->lookup;
  if (!lookup) return;
  for (uint32_t i = 0; i < lookup->count && i < lookup->capacity; ++i) {
    OT_DATA_NODE* value = &lookup->entries[i].value;
    if (!ob_lookup_value_on_heap(value)) continue;
    if (ob_lookup_value_owned(value) && ot_type_loc(ctx, value) == 1) ot_free_out_node(ctx, value);
  }
}
