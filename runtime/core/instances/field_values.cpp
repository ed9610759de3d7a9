// Release of what a field item owns.
#include "core/api/obnarray.h"
#include "core/api/obref.h"
#include "core/api/otvalue.h"

#include "instance_private.h"

namespace {


// Releases what the items own but not the storage they lie in. Items of any other size than
// OT_DATA_NODE are plain values with nothing to release.
void free_array_items(obThis* ctx, OB_NARRAY* array) {
  if (array->item_size != sizeof(OT_DATA_NODE)) return;
  if (array->kind == OB_NARRAY_UNBOUNDED) {
    OB_DYNARRAY* store = static_cast<OB_DYNARRAY*>(array->items);
    // The walk stops at usedSize and passes 0 for grow, so it cannot add items to the store it is
    // emptying.
    for (uint32_t i = 0; store && i < store->usedSize; ++i)
      ob_free_field_value(ctx, static_cast<OT_DATA_NODE*>(ob_dynarray_index(ctx, store, i, 0)));
    return;
  }
  OT_DATA_NODE* items = static_cast<OT_DATA_NODE*>(array->items);
  for (uint32_t i = 0; items && i < array->item_count; ++i) ob_free_field_value(ctx, &items[i]);
}

}  // namespace

// Covers the stack's whole capacity, not just the nodes in use, and answers false while there is
// no stack.
bool ob_in_expr_stack(obThis* ctx, uint32_t address) {
  uintptr_t base = reinterpret_cast<uintptr_t>(ctx->expr_base);
  return base && address >= base && address < base + ctx->expr_capacity * sizeof(OT_STACK_NODE);
}

void ob_free_field_value(obThis* ctx, OT_DATA_NODE* field) {
  // The value is zeroed after a release, so a second call on the same field returns here.
  if (!field || !field->value || OT_STYLE(field->flags) != OT_STYLE_HEAP) return;
  if (field->flags & OT_FLAG_ARRAY) {
    OB_NARRAY* array = reinterpret_cast<OB_NARRAY*>(static_cast<uintptr_t>(field->value));
    // The items must go before the array, whose release takes away the memory they are read from.
    if (array->items_owned) free_array_items(ctx, array);
    ob_narray_free(ctx, array);
    field->value = 0;
    return;
  }
  if (ob_item_holds_object(field)) {
    ob_clear_instance_ref(ctx, &field->value);
    field->value = 0;
    return;
  }
  // Tested only after arrays and objects, which are released even under the NULL bit; any other
  // NULL value is left untouched.
  if (field->flags & OT_FLAG_NULL) return;
  if (ot_type_loc(ctx, field)) ot_free_out_node(ctx, field);
  field->value = 0;
}
