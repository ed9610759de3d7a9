// Array operations for system functions: the descriptor of an array value,
// replacing an array by a fresh unbounded one, freeing and copying.
#include "arrays_local.h"
#include "core/api/otvalue.h"

using arrays::descriptor_of;
using arrays::word_of;

namespace {

// The flag word of a reset array item: an array held by pointer.
constexpr uint16_t kArrayFlags = 0x2D00u;

// The value item of an array held by pointer, for the value layer's
// release and copy of arrays.
OT_DATA_NODE array_value(uint32_t word) {
  return OT_DATA_NODE{word, OT_WITH_STYLE(OT_FLAG_ARRAY, OT_STYLE_HEAP), OT_VOID};
}

}  // namespace

extern "C" {

OBEXPORT OB_NARRAY* OBAPI ot_get_array_values(obThis* ctx, uint32_t* value_word, uint32_t* count) {
  OB_NARRAY* array = reinterpret_cast<OB_NARRAY*>(static_cast<uintptr_t>(*value_word));
  *count = array ? ot_array_num_items(ctx, array) : 0;
  return array;
}

OBEXPORT int OBAPI ot_reset_array(obThis* ctx, OT_DATA_NODE* item, uint32_t length) {
  const OB_NARRAY* old = descriptor_of(*item);
  if (!old) return 0;
  OB_NARRAY* array = ot_array_create_unbounded(ctx, old->item_type, old->item_flags);
  if (!array) return 0;
  if (!ob_dynarray_grow(ctx, static_cast<OB_DYNARRAY*>(array->items), length, 1)) {
    uint32_t word = word_of(array);
    ot_free_array(ctx, &word);
    return 0;
  }
  item->value = word_of(array);
  item->flags = kArrayFlags;
  item->type = OB_HNDL_CLASS(old->item_type);
  return 1;
}

OBEXPORT int OBAPI ot_free_array(obThis* ctx, uint32_t* value_word) {
  OT_DATA_NODE item = array_value(*value_word);
  ot_free_out_node(ctx, &item);
  *value_word = 0;
  return 1;
}

OBEXPORT OB_NARRAY* OBAPI ot_copy_array(obThis* ctx, OB_NARRAY* array) {
  if (!array) return nullptr;
  OT_DATA_NODE item = array_value(word_of(array));
  ot_dup_value_in_place(ctx, ctx->current_group, &item, 1, 0, 0);
  return item.value == word_of(array) ? nullptr : descriptor_of(item);
}

}  // extern "C"
