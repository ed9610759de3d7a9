// Arrays converted to another element type and shape, element by element
// through the converter matrix.
#include <string.h>

#include "argconv_local.h"
#include "core/api/obarray.h"
#include "core/api/obnarray.h"
#include "core/api/otvalue.h"
#include "value_data.h"

using argconv::is_null;

namespace {

// The converter between element types; equal types are copied (the
// matrix leaves the cells of equal simple types empty: no conversion).
OT_ARGCNV_FN element_converter(uint16_t source_type, uint16_t target_type) {
  if (source_type == target_type && source_type < OT_TYPE_COUNT) return ot_argcnv_same_type;
  return ot_argcnv_entry(source_type, target_type);
}

uint16_t element_type(const OB_NARRAY* array) { return OB_HNDL_CLASS(array->item_type); }

// Writes the converted source element (null: a NULL element) into the
// slot. A copy of the same type gets its own data; a NULL result keeps no
// data. 0 when no memory is left (the slot then holds nothing to free).
int convert_element(obThis* ctx, OT_DATA_NODE* slot, const OT_DATA_NODE* source, uint16_t source_type,
                    uint16_t source_flags, uint16_t target_type) {
  *slot = source ? *source : OT_DATA_NODE{0, (uint16_t)(source_flags | OT_FLAG_NULL), source_type};
  slot->type = source_type;
  const OT_ARGCNV_FN cell = element_converter(source_type, target_type);
  if (!cell) return 0;
  if (cell == ot_argcnv_same_type) {
    if (!is_null(slot) && slot->value && ot_type_loc(ctx, slot)) {
      ot_dup_heap_value(ctx, slot);
      if (!slot->value) return 0;
    }
  } else if (!cell(ctx, slot)) {
    *slot = OT_DATA_NODE{0, OT_FLAG_NULL, target_type};
    return 0;
  }
  if (is_null(slot) && slot->value && ot_type_loc(ctx, slot)) {
    kvstg_fee(ctx->pool, (void*)(uintptr_t)slot->value);
    slot->value = 0;
  }
  return 1;
}

// Fills every item of the new array from the source's items of the same
// linear index; items beyond the source's are NULL. The new array, or
// null (freed) when an element cannot be made.
OB_NARRAY* fill(obThis* ctx, OB_NARRAY* target, OB_NARRAY* source, uint16_t target_type, uint32_t count) {
  if (!target) return nullptr;
  const uint16_t source_type = element_type(source);
  const uint32_t available = ot_array_existing_items(source);
  uint32_t done = 0;
  for (; done < count; ++done) {
    OT_DATA_NODE* slot = ot_array_index(ctx, target, done);
    const OT_DATA_NODE* from = done < available ? ot_array_index(ctx, source, done) : nullptr;
    if (!slot || !convert_element(ctx, slot, from, source_type, source->item_flags, target_type)) break;
  }
  if (done == count) return target;
  OT_DATA_NODE whole{(uint32_t)(uintptr_t)target, OT_WITH_STYLE(OT_FLAG_ARRAY, OT_STYLE_HEAP), target_type};
  ot_free_out_node(ctx, &whole);
  return nullptr;
}

// The item flags of converted elements: those of a converted NULL element
// without its NULL bit; false when the element types have no converter.
bool converted_flags(obThis* ctx, OB_NARRAY* source, uint16_t target_type, uint16_t* flags) {
  const uint16_t source_type = element_type(source);
  if (!element_converter(source_type, target_type)) return false;
  OT_DATA_NODE probe;
  if (!convert_element(ctx, &probe, nullptr, source_type, source->item_flags, target_type)) return false;
  *flags = (uint16_t)(probe.flags & ~OT_FLAG_NULL);
  return true;
}

OB_NARRAY* to_bounded(obThis* ctx, OB_NARRAY* source, uint16_t target_type, uint32_t item_count,
                      uint16_t dim_count, const OB_ARRAY_DIM* bounds) {
  uint16_t flags = 0;
  if (!source || !converted_flags(ctx, source, target_type, &flags)) return nullptr;
  OB_NARRAY* target = ob_narray_create_static(ctx, ctx->lvalue_subpool, item_count,
                                              OB_HNDL(OB_NO_GROUP, target_type), sizeof(OT_DATA_NODE), dim_count,
                                              bounds, flags, 0, 1, nullptr);
  return fill(ctx, target, source, target_type, item_count);
}

OB_NARRAY* to_unbounded(obThis* ctx, OB_NARRAY* source, uint16_t target_type) {
  uint16_t flags = 0;
  if (!source || !converted_flags(ctx, source, target_type, &flags)) return nullptr;
  OB_NARRAY* target = ob_narray_create_dynamic(ctx, ctx->lvalue_subpool,
                                               OB_HNDL(OB_NO_GROUP, target_type), sizeof(OT_DATA_NODE), flags, 0, 1,
                                               ob_array_item_init_callback);
  if (!target) return nullptr;
  const uint32_t count = ot_array_existing_items(source);
  if (count && !ob_dynarray_grow(ctx, (OB_DYNARRAY*)target->items, count, 0)) {
    ob_narray_free(ctx, target);
    return nullptr;
  }
  return fill(ctx, target, source, target_type, count);
}

}  // namespace

OBEXPORT OB_NARRAY* OBAPI ot_convert_bounded_to_bounded(obThis* ctx, OB_NARRAY* source, uint16_t target_type,
                                                        uint32_t item_count, uint16_t dim_count,
                                                        const OB_ARRAY_DIM* bounds) {
  return to_bounded(ctx, source, target_type, item_count, dim_count, bounds);
}

OBEXPORT OB_NARRAY* OBAPI ot_convert_unbounded_to_bounded(obThis* ctx, OB_NARRAY* source, uint16_t target_type,
                                                          uint32_t item_count, uint16_t dim_count,
                                                          const OB_ARRAY_DIM* bounds) {
  return to_bounded(ctx, source, target_type, item_count, dim_count, bounds);
}

OBEXPORT OB_NARRAY* OBAPI ot_convert_bounded_to_unbounded(obThis* ctx, OB_NARRAY* source, uint16_t target_type) {
  return to_unbounded(ctx, source, target_type);
}

OBEXPORT OB_NARRAY* OBAPI ot_convert_unbounded_to_unbounded(obThis* ctx, OB_NARRAY* source, uint16_t target_type) {
  return to_unbounded(ctx, source, target_type);
}
