// Array values made from definitions, from arrays stored as constants and
// from arrays held by instance images.
#include <string.h>

#include "array_local.h"
#include "core/api/obroutine.h"
#include "core/api/otvalue.h"

namespace {

// Builds live arrays from three sources: a definition, a block stored in a group's constant pool,
// and an array that another item already holds. Each route creates the descriptor first and then
// gives the items data of their own, so that no two arrays share a heap value and none keeps
// pointing into the pool. Items are filled either by a loop here or by ob_array_item_init_callback
// when the array creates them. The two functions that work on an item replace its value only once
// the new array exists, so on failure the item is unchanged.
uint32_t word_of(const void* p) { return (uint32_t)(uintptr_t)p; }

// The type word of an array's items: the group id with a class type, else
// 0xFFFF, in the low half.
uint32_t item_type_word(uint16_t group_id, uint16_t type) {
  // A string array thus gets OT_STRING in the high half and 0xFFFF in the low half;
  // ob_array_item_init_callback takes the two halves apart again.
  uint16_t low = OB_CLASS_KIND(type) == OB_KIND_TYPE ? (uint16_t)OB_NO_GROUP : group_id;
  return ((uint32_t)type << 16) | low;
}

void hold_array(OT_DATA_NODE* item, OB_NARRAY* array) {
  item->value = word_of(array);
  item->flags = OT_WITH_STYLE(item->flags, OT_STYLE_HEAP);
}

// The address of item i of a bounded or unbounded array.
OT_DATA_NODE* item_at(obThis* ctx, OB_NARRAY* array, uint32_t i) {
  if (array->kind == OB_NARRAY_UNBOUNDED) return (OT_DATA_NODE*)ob_dynarray_index(ctx, (OB_DYNARRAY*)array->items, i, 0);
  return (OT_DATA_NODE*)array->items + i;
}

uint32_t item_count_of(OB_NARRAY* array) {
  return array->kind == OB_NARRAY_UNBOUNDED ? ((OB_DYNARRAY*)array->items)->usedSize : array->item_count;
}

}  // namespace

void array_make_value_private(obThis* ctx, OT_DATA_NODE* item, uint16_t group_id) {
  // Items of class type are skipped as well, so an object reference is neither copied nor
  // duplicated.
  if (item->flags & OT_FLAG_ARRAY || OB_CLASS_KIND(item->type) != OB_KIND_TYPE) return;
  if (OT_STYLE(item->flags) == OT_STYLE_CONST)
    ot_copy_group_const_to_heap(ctx, item, group_id);
  else if (OT_STYLE(item->flags) == OT_STYLE_HEAP && ot_type_loc(ctx, item))
    ot_dup_heap_value(ctx, item);
}

OBEXPORT int OBAPI ob_array_item_init_callback(obThis* ctx, OB_NARRAY* array, void* item) {
  OT_DATA_NODE* node = (OT_DATA_NODE*)item;
  // Flags and type must be set before array_make_value_private, which reads both to decide how the
  // value is copied.
  node->flags = array->item_flags;
  node->type = (uint16_t)(array->item_type >> 16);
  array_make_value_private(ctx, node, (uint16_t)array->item_type);
  // New items start without the in-use bit: array flags 0x0D00 give items with 0x0C00.
  node->flags &= (uint16_t)~OT_FLAG_INUSE;
  return 1;
}

OBEXPORT OB_NARRAY* OBAPI ob_init_array(obThis* ctx, const uint16_t* def, OB_GROUP* group, uint16_t item_type,
                                        int initialise) {
  uint32_t type_word = item_type_word(group ? group->group_id : (uint16_t)OB_NO_GROUP, item_type);
  uint16_t flags = def[1];
  // An unbounded array ignores initialise: it starts empty, and the callback sets up items as the
  // store grows.
  if (!OB_ARRAYDEF_BOUNDED(def))
    return ob_narray_create_dynamic(ctx, array_lvalue_sub(ctx), type_word, OB_ARRAY_ITEM_SIZE, flags, 0, 1,
                                    ob_array_item_init_callback);
  uint32_t count = 0;
  // Without initialise the count stays 0 and the array carries only its bounds;
  // ob_init_array_from_def and ob_array_make_private later work out the item count from them.
  if (initialise) {
    count = ob_get_array_len(ctx, def);
    if (count == OB_ARRAY_LEN_INVALID) return nullptr;
  }
  OB_NARRAY* array = ob_narray_create_static(ctx, array_lvalue_sub(ctx), count, type_word, OB_ARRAY_ITEM_SIZE,
                                             OB_ARRAYDEF_DIMS(def), OB_ARRAYDEF_BOUNDS(def), flags, 0, 1, nullptr);
  if (!array) return nullptr;
  OT_DATA_NODE* items = (OT_DATA_NODE*)array->items;
  for (uint32_t i = 0; i < count; i++) {
    ot_init_data_node(ctx, &items[i], item_type, flags);
    if (ot_type_loc(ctx, &items[i])) {
      // Called once per item, so even equal initial values, such as empty strings, lie in separate
      // blocks. A null result leaves the value as ot_init_data_node set it.
      void* data = ob_init_var_data(ctx, &items[i], group);
      if (data) items[i].value = word_of(data);
    }
  }
  return array;
}

OBEXPORT int OBAPI ob_init_array_from_def(obThis* ctx, OT_DATA_NODE* item, uint16_t group_id) {
  if (OT_STYLE(item->flags) != OT_STYLE_CONST) return 0;
  uint32_t available = 0;
  const OB_NARRAY* stored = (const OB_NARRAY*)ob_const_span(ctx, group_id, item->value, &available);
  // The header has to lie within the available bytes before its dimension and item counts can be
  // used to work out the full size.
  if (!stored || available < sizeof(OB_NARRAY) || stored->item_size != OB_ARRAY_ITEM_SIZE) return 0;
  // Summed in 64 bits so that large counts cannot wrap below the available size. With a 32-byte
  // header, two dimensions and four items this is 32 + 16 + 32 = 80.
  uint64_t needed = sizeof(OB_NARRAY) + (uint64_t)stored->dim_count * sizeof(OB_ARRAY_DIM) +
                    (uint64_t)stored->item_count * stored->item_size;
  if (needed > available) return 0;
  const OB_ARRAY_DIM* bounds = OB_NARRAY_DIMS(stored);
  const OT_DATA_NODE* stored_items = (const OT_DATA_NODE*)(bounds + stored->dim_count);
  uint32_t count = stored->item_count;
  OB_NARRAY* array;
  if (stored->kind == OB_NARRAY_UNBOUNDED) {
    array = ob_narray_create_dynamic(ctx, array_lvalue_sub(ctx), stored->item_type, OB_ARRAY_ITEM_SIZE,
                                     stored->item_flags, 0, 1, ob_array_item_init_callback);
    // Growing to the full count first gives the copy loop below an existing item for every index.
    // On failure the new array is freed and the item keeps its constant.
    if (array && !ob_dynarray_grow(ctx, (OB_DYNARRAY*)array->items, count, 0)) {
      ob_narray_free(ctx, array);
      array = nullptr;
    }
  } else if (count) {
    array = ob_narray_create_static(ctx, array_lvalue_sub(ctx), count, stored->item_type, OB_ARRAY_ITEM_SIZE,
                                    stored->dim_count, bounds, stored->item_flags, 0, 1, nullptr);
  } else {
    // A bounded block without items holds a shape only: bounds 0..2 and 1..3 give 3 * 3 = 9 items,
    // which the callback sets up, so nothing is copied from the block.
    uint32_t extent = array_extent_product(stored->dim_count, bounds);
    if (extent == OB_ARRAY_LEN_INVALID) return 0;
    array = ob_narray_create_static(ctx, array_lvalue_sub(ctx), extent, stored->item_type, OB_ARRAY_ITEM_SIZE,
                                    stored->dim_count, bounds, stored->item_flags, 0, 1, ob_array_item_init_callback);
    if (!array) return 0;
    hold_array(item, array);
    return 1;
  }
  if (!array) return 0;
  hold_array(item, array);
  for (uint32_t i = 0; i < count; i++) {
    OT_DATA_NODE* target = item_at(ctx, array, i);
    // The stored node may still hold an offset into the group's pool; the call after the copy
    // turns it into heap data, which the live array can own and free.
    memcpy(target, &stored_items[i], sizeof *target);
    array_make_value_private(ctx, target, group_id);
  }
  return 1;
}

OBEXPORT int OBAPI ob_array_make_private(obThis* ctx, OT_DATA_NODE* item) {
  if (OT_STYLE(item->flags) != OT_STYLE_HEAP || !(item->flags & OT_FLAG_ARRAY) || !item->value) return 0;
  OB_NARRAY* source = (OB_NARRAY*)(uintptr_t)item->value;
  OB_NARRAY* array;
  // A shape without items cannot simply be duplicated, as the copy would have no items either; the
  // count comes from the bounds instead.
  if (source->kind == OB_NARRAY_BOUNDED && source->item_count == 0) {
    uint32_t extent = array_extent_product(source->dim_count, OB_NARRAY_DIMS(source));
    if (extent == OB_ARRAY_LEN_INVALID) return 0;
    array = ob_narray_create_static(ctx, array_lvalue_sub(ctx), extent, source->item_type, source->item_size,
                                    source->dim_count, OB_NARRAY_DIMS(source), source->item_flags, 0,
                                    source->items_owned, ob_array_item_init_callback);
  } else {
    array = ob_narray_duplicate(ctx, array_lvalue_sub(ctx), source);
    // The duplicated nodes carry the source's values, so each heap value is duplicated too. This
    // holds only for items that are OT_DATA_NODE, hence the size test.
    if (array && array->item_size == OB_ARRAY_ITEM_SIZE)
      for (uint32_t i = 0, n = item_count_of(array); i < n; i++) ot_dup_heap_value(ctx, item_at(ctx, array, i));
  }
  if (!array) return 0;
  // The source array is not freed here; other items may go on holding it.
  hold_array(item, array);
  return 1;
}
