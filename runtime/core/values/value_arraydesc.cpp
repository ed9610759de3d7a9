// Array values through their descriptors: creation of arrays of 8-byte
// items, the descriptor's attributes, and the array definitions stored with
// declarations (a u16 of dimension count and style, then one bounds pair
// per dimension from the second 32-bit word on).
#include <string.h>

#include "core/api/obarray.h"
#include "core/api/obnarray.h"
#include "core/api/otvalue.h"
#include "value_data.h"

namespace {

KVSTG_SUBPOOL* lvalue_of(obThis* ctx) { return ctx->lvalue_subpool; }

uint16_t item_flags_for(obThis* ctx, OB_CLASS_HNDL element, uint16_t flags) {
  return flags ? flags : ot_type_default_flags(ctx, element);
}

uint16_t definition_word(const void* definition) {
  uint16_t word;
  memcpy(&word, definition, sizeof word);
  return word;
}

}  // namespace

OBEXPORT OB_NARRAY* OBAPI ot_array_create_bounded(obThis* ctx, uint32_t item_count, OB_CLASS_HNDL element,
                                                   uint16_t flags, uint16_t dim_count, const OB_ARRAY_DIM* bounds) {
  return ob_narray_create_static(ctx, lvalue_of(ctx), item_count, element, sizeof(OT_DATA_NODE), dim_count, bounds,
                                 item_flags_for(ctx, element, flags), 0, 1, ob_array_item_init_callback);
}

OBEXPORT OB_NARRAY* OBAPI ot_array_create_unbounded(obThis* ctx, OB_CLASS_HNDL element, uint16_t flags) {
  return ob_narray_create_dynamic(ctx, lvalue_of(ctx), element, sizeof(OT_DATA_NODE),
                                  item_flags_for(ctx, element, flags), 0, 1, ob_array_item_init_callback);
}

OBEXPORT void OBAPI ot_array_set_free_data(obThis*, OB_NARRAY* array, int free_data) {
  array->items_owned = free_data ? 1 : 0;
}
OBEXPORT int OBAPI ot_array_free_data(obThis*, const OB_NARRAY* array) { return array->items_owned ? 1 : 0; }
OBEXPORT uint16_t OBAPI ot_array_class_id(obThis*, const OB_NARRAY* array) { return OB_HNDL_CLASS(array->item_type); }
OBEXPORT OB_CLASS_HNDL OBAPI ot_array_class_hndl(obThis*, const OB_NARRAY* array) { return array->item_type; }
OBEXPORT uint16_t OBAPI ot_array_num_dimensions(obThis*, const OB_NARRAY* array) { return array->dim_count; }
OBEXPORT uint32_t OBAPI ot_array_num_items(obThis*, const OB_NARRAY* array) { return ot_array_existing_items(array); }
OBEXPORT int OBAPI ot_is_array_unbounded(obThis*, const OB_NARRAY* array) {
  return array->kind == OB_NARRAY_UNBOUNDED ? 1 : 0;
}

OBEXPORT uint16_t OBAPI ot_get_arraydef_no_dims(obThis*, const void* definition) {
  return definition_word(definition) & 0x3FFFu;
}
OBEXPORT uint16_t OBAPI ot_get_arraydef_style(obThis*, const void* definition) {
  return definition_word(definition) >> 14;
}
OBEXPORT const OB_ARRAY_DIM* OBAPI ot_get_arraydef_bounds(obThis*, const void* definition) {
  return reinterpret_cast<const OB_ARRAY_DIM*>(static_cast<const uint8_t*>(definition) + sizeof(uint32_t));
}
OBEXPORT const OB_ARRAY_DIM* OBAPI ot_get_arraydef_varinfo(obThis* ctx, const void* definition) {
  return ot_get_arraydef_bounds(ctx, definition);
}
OBEXPORT int32_t OBAPI ot_get_arraydef_lower_bound(obThis* ctx, const void* definition, uint16_t dimension) {
  return ot_get_arraydef_bounds(ctx, definition)[dimension - 1].lower;
}
OBEXPORT int32_t OBAPI ot_get_arraydef_upper_bound(obThis* ctx, const void* definition, uint16_t dimension) {
  return ot_get_arraydef_bounds(ctx, definition)[dimension - 1].upper;
}
