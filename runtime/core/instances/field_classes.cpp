// Questions about classes and types by handle or name, the array items,
// global and shared variables reached by index.
#include <ctype.h>
#include <string.h>

#include <string>

#include "core/api/obarray.h"
#include "core/api/obclassref.h"
#include "core/api/obenum.h"
#include "core/api/obfield.h"
#include "core/api/obgroup.h"
#include "core/api/obproto.h"
#include "core/api/obroutine.h"
#include "core/api/obtypedef.h"

namespace {

// The kind sits in the top two bits of the id: 0x8003 and 0x4003 pass, while 0x0006 (neither bit)
// and 0xC001 (both bits) do not.
bool kind_is_class(uint16_t class_id) {
  uint16_t kind = class_id & 0xC000u;
  return kind == 0x8000u || kind == 0x4000u;
}

}  // namespace

// Answers 0 whenever the class cannot be reached, so 0 does not prove that the class exists.
// Enumerations are turned away before the record is looked at.
OBEXPORT int OBAPI obIsClassAutoinstantiate(obThis* ctx, OB_CLASS_HNDL cls) {
  uint16_t class_id = OB_HNDL_CLASS(cls);
  if (!kind_is_class(class_id)) return 0;
  OB_GROUP* group = ob_group_find(ctx, OB_HNDL_GROUP(cls));
  if (!group || ob_is_type_enum(ctx, group, class_id)) return 0;
  // Both variables go in by address and may come back naming another group and class, so the group
  // is tested again and the lookup below uses the updated pair.
  if (!ob_class_indirect(ctx, &group, &class_id) || !group) return 0;
  OB_CLASS_DEF* def = ob_get_class_entry(ctx, &group, class_id);
  return def && def->record && (def->record->flags & OB_TREC_AUTOINST) ? 1 : 0;
}

OBEXPORT int OBAPI ob_is_class_enum(obThis* ctx, OB_CLASS_HNDL cls) {
  uint16_t class_id = OB_HNDL_CLASS(cls);
  if (!kind_is_class(class_id)) return 0;
  // A handle without a group skips the search and passes a null group on.
  OB_GROUP* group = OB_HNDL_GROUP(cls) == OB_NO_GROUP ? nullptr : ob_group_find(ctx, OB_HNDL_GROUP(cls));
  return ob_is_type_enum(ctx, group, class_id) ? 1 : 0;
}

OBEXPORT int OBAPI ob_validate_type_name(obThis* ctx, uint16_t group_id, const char* name) {
  if (!name) return 0;
  OB_GROUP* group = ob_group_find(ctx, group_id);
  if (!group) return 0;
  // Lowers a copy, so the caller's string stays as it is. The cast to unsigned char is needed
  // because tolower is undefined for negative values, which a plain char above 127 can be.
  std::string lower(name);
  for (char& c : lower) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  return ob_resolve_type_name(ctx, group, lower.c_str()) != OB_NO_CLASS ? 1 : 0;
}

OBEXPORT OT_DATA_NODE* OBAPI ob_array_index(obThis* ctx, OB_NARRAY* array, uint32_t index, uint16_t* type) {
  // Indexes count from 1, so 0 is refused before the subtractions below could wrap.
  if (!array || index == 0) return nullptr;
  OT_DATA_NODE* item = nullptr;
  // An unbounded array grows to reach the index, even when the caller only wants to read: asking
  // for 7 in a store of 3 leaves 7 items. The other kinds answer null past item_count. Their
  // address is counted in bytes, so index 3 with 8-byte items lies 16 bytes in.
  if (array->kind == OB_NARRAY_UNBOUNDED)
    item = static_cast<OT_DATA_NODE*>(ob_dynarray_index(ctx, static_cast<OB_DYNARRAY*>(array->items), index - 1, 1));
  else if (index <= array->item_count)
    item = reinterpret_cast<OT_DATA_NODE*>(static_cast<uint8_t*>(array->items) + (index - 1) * array->item_size);
  if (item && type) *type = item->type;
  return item;
}

OBEXPORT int32_t OBAPI ob_array_get_index_from_subs(obThis* ctx, OB_NARRAY* array, const int32_t* subscripts) {
  return ob_array_linear_index(ctx, array, subscripts);
}

OBEXPORT OT_DATA_NODE* OBAPI ob_local_global_lv(obThis* ctx, OB_GROUP* group, uint16_t glbsym) {
  OB_GROUP* owner = group;
  uint16_t index = glbsym;
  return group ? ob_global_indirect(ctx, &owner, &index) : nullptr;
}

OBEXPORT OT_DATA_NODE* OBAPI ob_shared_global_lv(obThis* ctx, OB_GROUP* group, uint16_t glbsym) {
  return ob_local_global_lv(ctx, group, glbsym);
}

OBEXPORT OT_DATA_NODE* OBAPI ob_shared_lv(obThis* ctx, OB_GROUP* group, uint16_t index) {
  OB_LOOKSYM* table = ob_session_shared_vars(ctx, group);
  OB_LOOKUP* vars = table ? table->lookup : nullptr;
  // A session without shared variables for the group answers null, as does an index at or past the
  // count. The address returned points into the session's table, not to a copy.
  if (!vars || !vars->entries || index >= vars->count) return nullptr;
  return &vars->entries[index].value;
}
