// Array value descriptors: creation, duplication and freeing of bounded
// arrays (one block) and unbounded arrays (descriptor and item stores).
#include <string.h>

#include "core/api/obmgr.h"
#include "core/api/obnarray.h"


// Builds, measures, copies and frees the descriptors of script arrays. A bounded array is a single
// pool block holding the descriptor, the bounds, the items and, when asked for, one extra word per
// item. An unbounded array is a small descriptor whose items and extra words live in separate
// growing stores that point back to it as their owner. The kind field tells the two apart, and the
// free, count, duplicate and describe functions branch on it before they touch the items pointer.
OBEXPORT OB_NARRAY* OBAPI ob_narray_create_static(obThis* ctx, KVSTG_SUBPOOL* sub, uint32_t item_count,
                                                  uint32_t item_type, uint16_t item_size, uint16_t dim_count,
                                                  const OB_ARRAY_DIM* bounds, uint16_t item_flags, int extra_words,
                                                  uint16_t items_owned, OB_NARRAY_ITEM_FN callback) {
  sh_dbg_enter(ctx->trace, OB_TRACE_ALLOC, "ob_narray_create_static");
  // The parts are summed in 64 bits so that the check below sees the true size. Fifteen items of 8
  // bytes with two dimensions and extra words need 32 + 16 + 120 + 60 = 228 bytes.
  uint64_t head = sizeof(OB_NARRAY) + (uint64_t)dim_count * sizeof(OB_ARRAY_DIM);
  uint64_t items = (uint64_t)item_count * item_size;
  uint64_t extra = extra_words ? (uint64_t)item_count * 4 : 0;
  uint64_t total = head + items + extra;
  // A size that does not fit a 32-bit block is refused, never wrapped.
  OB_NARRAY* array = total <= 0xFFFFFFFFu ? (OB_NARRAY*)kvstg_alc(ob_pool(ctx), (DWORD)total, sub) : nullptr;
  if (array) {
    // Items and extra words start as zero, so the callback is handed a zeroed item.
    memset(array, 0, (size_t)total);
    array->item_size = item_size;
    array->dim_count = dim_count;
    array->item_type = item_type;
    array->items_owned = items_owned;
    array->item_flags = item_flags;
    array->item_count = item_count;
    array->kind = OB_NARRAY_BOUNDED;
    array->callback = callback;
    array->items = (uint8_t*)array + head;
    array->extra = extra_words ? (uint8_t*)array + head + items : nullptr;
    if (dim_count) memcpy(OB_NARRAY_DIMS(array), bounds, dim_count * sizeof(OB_ARRAY_DIM));
    // A callback that answers 0 only ends the loop: the array is still returned, and the items
    // after that one stay zero.
    if (callback)
      for (uint32_t i = 0; i < item_count; i++)
        if (!callback(ctx, array, (uint8_t*)array->items + i * item_size)) break;
  }
  sh_dbg_leave(ctx->trace, OB_TRACE_ALLOC, "ob_narray_create_static");
  return array;
}

// Adapts the store's callback to the array's: the store knows its owner, and the owner holds the
// function to call. Without an owner or a callback it answers 1, so growth goes on.
OBEXPORT int OBAPI ob_narray_item_init(obThis* ctx, OB_DYNARRAY* store, void* item) {
  OB_NARRAY* array = store->owner;
  return array && array->callback ? array->callback(ctx, array, item) : 1;
}

OBEXPORT OB_NARRAY* OBAPI ob_narray_create_dynamic(obThis* ctx, KVSTG_SUBPOOL* sub, uint32_t item_type,
                                                   uint16_t item_size, uint16_t item_flags, int extra_words,
                                                   uint16_t items_owned, OB_NARRAY_ITEM_FN callback) {
  OB_NARRAY* array = (OB_NARRAY*)kvstg_alc(ob_pool(ctx), sizeof(OB_NARRAY), sub);
  if (!array) return nullptr;
  memset(array, 0, sizeof *array);
  array->item_type = item_type;
  array->kind = OB_NARRAY_UNBOUNDED;
  array->item_flags = item_flags;
  array->item_size = item_size;
  array->dim_count = 1;
  array->callback = callback;
  array->items_owned = items_owned;
  // item_count stays 0 for this kind; the number of elements is the store's usedSize.
  array->items = ob_dynarray_create(ctx, sub, item_size, OB_DYNARRAY_BLOCK, callback ? ob_narray_item_init : nullptr,
                                    array);
  if (array->items && extra_words)
    array->extra = ob_dynarray_create(ctx, sub, item_size, OB_DYNARRAY_BLOCK, nullptr, array);
  // The kind is already set, so freeing the half-built array also reaches a store that was made.
  if (!array->items || (extra_words && !array->extra)) {
    ob_narray_free(ctx, array);
    return nullptr;
  }
  return array;
}

OBEXPORT void OBAPI ob_narray_free(obThis* ctx, OB_NARRAY* array) {
  if (!array) return;
  if (array->kind == OB_NARRAY_UNBOUNDED) {
    // The stores go first, because their addresses are held only in the descriptor. A bounded
    // array has none: its items leave with the block.
    ob_dynarray_free(ctx, (OB_DYNARRAY*)array->items);
    ob_dynarray_free(ctx, (OB_DYNARRAY*)array->extra);
  }
  kvstg_fee(ob_pool(ctx), array);
}

OBEXPORT uint32_t OBAPI ob_narray_element_count(obThis*, OB_NARRAY* array) {
  if (array->kind == OB_NARRAY_UNBOUNDED) {
    const OB_DYNARRAY* store = (const OB_DYNARRAY*)array->items;
    return store ? store->usedSize : 0;
  }
  uint32_t count = 1;
  const OB_ARRAY_DIM* dims = OB_NARRAY_DIMS(array);
  // The count comes from the bounds, not from item_count. Bounds -2 to 2, 5 to 5 and 1 to 2 give 5
  // * 1 * 2 = 10, and an array without dimensions counts as 1.
  for (uint16_t d = 0; d < array->dim_count; d++) count *= (uint32_t)(dims[d].upper - dims[d].lower + 1);
  return count;
}

OBEXPORT OB_NARRAY* OBAPI ob_narray_duplicate(obThis* ctx, KVSTG_SUBPOOL* sub, OB_NARRAY* array) {
  if (array->kind == OB_NARRAY_UNBOUNDED) {
    OB_NARRAY* copy = ob_narray_create_dynamic(ctx, sub, array->item_type, array->item_size, array->item_flags,
                                               array->extra != nullptr, array->items_owned, array->callback);
    if (!copy) return nullptr;
    bool ok = ob_dynarray_copy(ctx, (OB_DYNARRAY*)copy->items, (OB_DYNARRAY*)array->items) &&
              (!array->extra || ob_dynarray_copy(ctx, (OB_DYNARRAY*)copy->extra, (OB_DYNARRAY*)array->extra));
    if (!ok) {
      ob_narray_free(ctx, copy);
      return nullptr;
    }
    return copy;
  }
  // No callback is passed, since the items are about to be overwritten; the copy receives it
  // afterwards.
  OB_NARRAY* copy = ob_narray_create_static(ctx, sub, array->item_count, array->item_type, array->item_size,
                                            array->dim_count, OB_NARRAY_DIMS(array), array->item_flags,
                                            array->extra != nullptr, array->items_owned, nullptr);
  if (!copy) return nullptr;
  copy->callback = array->callback;
  // This is a copy of bytes: an item that holds a pointer still points at the source's data.
  memcpy(copy->items, array->items, (size_t)array->item_count * array->item_size);
  if (array->extra) memcpy(copy->extra, array->extra, (size_t)array->item_count * 4);
  return copy;
}

// The caller owns the returned block and frees it with ob_free_memory. The array itself is only
// pointed to, so the description must not be used after the array is gone.
OBEXPORT OB_ARRAY_INFO* OBAPI ob_get_array_info(obThis* ctx, const OT_DATA_NODE* item) {
  if (!item || !(item->flags & OT_FLAG_ARRAY) || !item->value) return nullptr;
  const OB_NARRAY* array = (const OB_NARRAY*)(uintptr_t)item->value;
  const uint32_t dims = array->kind == OB_NARRAY_UNBOUNDED ? 1u : array->dim_count;
  if (dims == 0) return nullptr;
  // OB_ARRAY_INFO already contains one dimension, so dims - 1 are added; a count of zero had to be
  // refused before this subtraction.
  const DWORD size = (DWORD)(sizeof(OB_ARRAY_INFO) + (dims - 1) * sizeof(OB_ARRAY_INFO_DIM));
  OB_ARRAY_INFO* info = (OB_ARRAY_INFO*)kvstg_alc(ob_pool(ctx), size, nullptr);
  if (!info) return nullptr;
  info->array = (OB_NARRAY*)array;
  info->dim_count = dims;
  if (array->kind == OB_NARRAY_UNBOUNDED) {
    info->dims[0] = OB_ARRAY_INFO_DIM{(int32_t)ob_narray_element_count(ctx, (OB_NARRAY*)array), 1};
    return info;
  }
  for (uint32_t d = 0; d < dims; d++)
    info->dims[d] = OB_ARRAY_INFO_DIM{OB_NARRAY_DIMS(array)[d].upper, OB_NARRAY_DIMS(array)[d].lower};
  return info;
}
