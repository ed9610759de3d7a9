// Finding enumeration items by name and by value.
#include <string.h>

#include "enum_local.h"

namespace {

// Answers questions about enumerations in two ways: by item name through a group's table of
// enumeration values, and by value or as a whole list through the item array of the class
// definition. Name lookups try the given group and then the system group. The other queries first
// go through enum_definition, which moves the group pointer to the defining group, because item
// names are offsets into that group's pool.
bool find_in(obThis* ctx, OB_GROUP* group, const char* name, int16_t* value, uint16_t* class_id,
             uint16_t* group_id) {
  if (!group || !group->type_table) return false;
  OB_LOOKSYM* table = &group->type_table->enum_values;
  uint16_t index = ob_looksym_reference(ctx, table, name);
  if (index == OB_NO_INDEX) return false;
  const OT_DATA_NODE& v = table->lookup->entries[index].value;
  *value = (int16_t)v.value;
  *class_id = v.type;
  *group_id = group->group_id;
  return true;
}

}  // namespace

OB_CLASS_DEF* enum_definition(obThis* ctx, OB_GROUP** group, uint16_t type) {
  uint16_t kind = OB_CLASS_KIND(type);
  // Other kinds, such as the built-in OT_LONG, are turned away before any class entry is looked
  // up.
  if (kind != OB_KIND_SYSTEM && kind != OB_KIND_APPL) return nullptr;
  OB_CLASS_DEF* def = ob_get_class_entry(ctx, group, type);
  if (!def || !def->record || OB_TREC_KIND(def->record->flags) != OB_DESC_ENUM) return nullptr;
  return def;
}

const char* enum_item_text(OB_GROUP* group, const OB_ENUM_ITEM& item) {
  OB_CONPOOL* names = group->type_table->enum_values.names;
  return (const char*)OB_CONST_ADDR(names, item.name);
}

OBEXPORT int OBAPI ob_enum_reference(obThis* ctx, OB_GROUP* group, const char* name, int16_t* value,
                                     uint16_t* class_id, uint16_t* group_id) {
  // The given group wins when both define the name, since the system group is searched only after
  // a miss. After two misses the output values are left unwritten.
  return find_in(ctx, group, name, value, class_id, group_id) ||
         find_in(ctx, ctx->system_group, name, value, class_id, group_id);
}

OBEXPORT int OBAPI ob_is_type_enum(obThis* ctx, OB_GROUP* group, uint16_t type) {
  return enum_definition(ctx, &group, type) != nullptr;
}

OBEXPORT OB_ENUM_INFO* OBAPI ob_get_type_enum_info(obThis* ctx, OB_GROUP* group, uint16_t type, uint32_t* count) {
  *count = 0;
  OB_CLASS_DEF* def = enum_definition(ctx, &group, type);
  uint32_t n = def && def->enum_items ? def->record->word4 : 0;
  if (!n) return nullptr;
  // The array comes from the session's result subpool and the caller frees it with kvstg_fee. The
  // names in it point into the group's pool and are not to be freed.
  OB_ENUM_INFO* info =
      (OB_ENUM_INFO*)kvstg_alc(ctx->pool, n * sizeof(OB_ENUM_INFO), ctx->result_subpool);
  if (!info) return nullptr;
  for (uint32_t i = 0; i < n; i++) info[i] = OB_ENUM_INFO{enum_item_text(group, def->enum_items[i]), def->enum_items[i].value};
  *count = n;
  return info;
}

OBEXPORT const char* OBAPI ob_get_enum_item_name(obThis* ctx, OB_GROUP* group, uint16_t type, int16_t value) {
  OB_CLASS_DEF* def = enum_definition(ctx, &group, type);
  uint32_t n = def && def->enum_items ? def->record->word4 : 0;
  // Items are stored in name order, so when several share a value the first by name is returned:
  // with small = 1 and tiny = 1, value 1 gives "small".
  for (uint32_t i = 0; i < n; i++)
    if (def->enum_items[i].value == value) return enum_item_text(group, def->enum_items[i]);
  return nullptr;
}
