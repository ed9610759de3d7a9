// A debugger's texts of array bounds: of an array value, of a variable or
// field record, and of an array definition kept in a pool. The texts take
// the form the language declares arrays in ("[]", "[10]", "[0 TO 5, 3]").
#include <string.h>

#include "core/api/obarray.h"
#include "core/api/obclass.h"
#include "core/api/obconpool.h"
#include "core/api/obgroup.h"
#include "core/api/obroutine.h"
#include "core/api/obtypedef.h"
#include "debug_queries_local.h"
#include "devsupport/api/obdebug.h"
#include "kvstg.h"

namespace {

// The text of a descriptor's bounds: "[]" for an unbounded array.
char* descriptor_bounds(obThis* ctx, const OB_NARRAY& head, const uint8_t* bounds) {
  if (head.kind == OB_NARRAY_UNBOUNDED || head.dim_count == 0) return ob_array_bounds_string(ctx, 0, nullptr, 1);
  // The bounds may lie unaligned in a pool: copied out first.
  OB_ARRAY_DIM dims[OB_ARRAYDEF_DIMS_MASK + 1];
  memcpy(dims, bounds, (size_t)head.dim_count * sizeof(OB_ARRAY_DIM));
  return ob_array_bounds_string(ctx, head.dim_count, dims, 0);
}

// The text of an array value: a live descriptor, one stored in the group's
// constant pool, or "[]" for an array that has no descriptor yet.
char* value_bounds(obThis* ctx, uint16_t group_id, const OT_DATA_NODE& value) {
  if (!(value.flags & OT_FLAG_ARRAY)) return nullptr;
  if (!value.value) return ob_array_bounds_string(ctx, 0, nullptr, 1);
  if (OT_STYLE(value.flags) == OT_STYLE_CONST) {
    uint32_t available = 0;
    const auto* stored = static_cast<const uint8_t*>(ob_const_span(ctx, group_id, value.value, &available));
    OB_NARRAY head;
    if (!stored || available < sizeof head) return nullptr;
    memcpy(&head, stored, sizeof head);
    if (head.kind != OB_NARRAY_UNBOUNDED && available - sizeof head < (uint32_t)head.dim_count * sizeof(OB_ARRAY_DIM))
      return nullptr;
    return descriptor_bounds(ctx, head, stored + sizeof head);
  }
  if (OT_STYLE(value.flags) != OT_STYLE_HEAP) return nullptr;
  const auto* array = reinterpret_cast<const OB_NARRAY*>((uintptr_t)value.value);
  return descriptor_bounds(ctx, *array, reinterpret_cast<const uint8_t*>(OB_NARRAY_DIMS(array)));
}

// The array definition of a field as its declaring class keeps it, with the
// pool that holds it; null when the field is not found or is no array.
const uint8_t* field_definition(obThis* ctx, const OB_VAR_INFO& info, const OB_CONPOOL** pool) {
  const uint16_t decl_group = (uint16_t)(info.field_words[0] & 0xFFFFu);
  const uint16_t decl_class = (uint16_t)(info.field_words[0] >> 16);
  OB_GROUP* group = ob_group_find(ctx, decl_group);
  OB_GROUP* holder = group;
  const OB_CLASS_DEF* def = group ? ob_get_class_entry(ctx, &holder, decl_class) : nullptr;
  if (!def || !info.name) return nullptr;
  uint32_t count = 0;
  int status = 0;
  OB_FIELD_INFO* fields = ob_get_type_field_info(ctx, group, decl_class, &count, &status, 0);
  const uint8_t* found = nullptr;
  for (uint32_t i = 0; fields && !status && i < count && !found; ++i)
    if (fields[i].decl_class == decl_class && fields[i].array &&
        strcmp(reinterpret_cast<const char*>((uintptr_t)fields[i].name), info.name) == 0)
      found = reinterpret_cast<const uint8_t*>((uintptr_t)fields[i].array);
  if (fields) kvstg_fee(ctx->pool, fields);
  *pool = def->fields.names;
  return found;
}

}  // namespace

extern "C" {

char* OBAPI ob_array_def_bounds_string(obThis* ctx, const OB_CONPOOL* pool, const uint8_t* def) {
  if (!pool || !pool->data || !def || def < pool->data || def >= pool->data + pool->data_used) return nullptr;
  const uint32_t available = (uint32_t)(pool->data + pool->data_used - def);
  uint16_t header;
  if (available < 4) return nullptr;
  memcpy(&header, def, sizeof header);
  const uint16_t dims = header & OB_ARRAYDEF_DIMS_MASK;
  if ((header >> OB_ARRAYDEF_KIND_SHIFT) == 0) return ob_array_bounds_string(ctx, 0, nullptr, 1);
  if (dims == 0 || available < OB_ARRAYDEF_BYTES(dims)) return nullptr;
  OB_NARRAY head{};
  head.kind = OB_NARRAY_BOUNDED;
  head.dim_count = dims;
  return descriptor_bounds(ctx, head, def + 4);
}

KVEXPORT char* OBAPI ob_get_array_bounds_string(obThis* ctx, OB_CLASS_HNDL cls, const OT_DATA_NODE* value) {
  return ctx && value ? value_bounds(ctx, OB_HNDL_GROUP(cls), *value) : nullptr;
}

KVEXPORT char* OBAPI ob_get_array_bounds_string_from_field_info(obThis* ctx, const OB_VAR_INFO* info) {
  if (!ctx || !info) return nullptr;
  OB_VAR_INFO record;
  memcpy(&record, info, sizeof record);  // the packed record, copied before its fields are read
  const uint16_t decl_group = (uint16_t)(record.field_words[0] & 0xFFFFu);
  if (record.value.flags & OT_FLAG_ARRAY) {
    const uint16_t group =
        record.field_words[0] ? decl_group : ctx->current_group ? ctx->current_group->group_id : OB_NO_GROUP;
    return value_bounds(ctx, group, record.value);
  }
  if (!(record.flags & RT_VAR_ARRAY) || !record.field_words[0]) return nullptr;
  // A class's field record carries no value: its declaration does.
  const OB_CONPOOL* pool = nullptr;
  const uint8_t* def = field_definition(ctx, record, &pool);
  return def ? ob_array_def_bounds_string(ctx, pool, def) : nullptr;
}

}  // extern "C"
