// Release of the data a value item owns.
#include "core/api/obinst.h"
#include "core/api/obmgr.h"
#include "core/api/obnarray.h"
#include "core/api/obref.h"
#include "core/api/otvalue.h"
#include "shgrwblk.h"
#include "value_data.h"

namespace {

bool inside(uintptr_t p, const void* block, size_t bytes) {
  uintptr_t base = reinterpret_cast<uintptr_t>(block);
  return base && p >= base && p <= base + bytes;
}

// The rooms of the expression stack's nodes and of the return slots of the
// running-instance stack's entries hold doubles and decimals in line: an
// item that points there (the copy of a call's result, say) owns no block.
bool inside_value_stacks(obThis* ctx, uintptr_t p) {
  if (inside(p, ctx->expr_base, ctx->expr_capacity * sizeof(OT_STACK_NODE))) return true;
  const auto* calls = ctx->rtinst_stack;
  return calls && inside(p, calls->data, static_cast<size_t>(calls->capacity) * calls->itemsize);
}

void trace_refusal(obThis* ctx, const OT_DATA_NODE* item) {
  _sh_dbg_out(OB_TRACE_ALLOC, "ot_free_val_ptr not freeing: %#08lX\n", static_cast<unsigned long>(item->value));
  _sh_dbg_out(OB_TRACE_ALLOC, "expr_stack: %#08lX\n", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(ctx->expr_base)));
  _sh_dbg_out(OB_TRACE_ALLOC, "expr_stack_size: %u\n", static_cast<unsigned>(ctx->expr_capacity));
  _sh_dbg_out(OB_TRACE_ALLOC, "node: %#08lX\n", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(item)));
}

// Only a heap value that is not NULL can own data; the items of a number
// array, say, are passed over without a call.
void free_items(obThis* ctx, uint8_t* items, uint32_t count, uint32_t stride) {
  for (uint32_t i = 0; i < count; ++i) {
    auto* element = reinterpret_cast<OT_DATA_NODE*>(items + static_cast<size_t>(i) * stride);
    if ((element->flags & OT_FLAG_NULL) || OT_STYLE(element->flags) != OT_STYLE_HEAP) continue;
    if (ot_type_loc(ctx, element)) ot_free_out_node(ctx, element);
  }
}

// The values of the array's existing items, walked block by block.
void free_owned_items(obThis* ctx, OB_NARRAY* array) {
  if (array->kind != OB_NARRAY_UNBOUNDED) {
    free_items(ctx, static_cast<uint8_t*>(array->items), array->item_count, array->item_size);
    return;
  }
  const auto* store = static_cast<const OB_DYNARRAY*>(array->items);
  for (uint32_t first = 0, b = 0; store->blockSize && first < store->usedSize; first += store->blockSize, ++b) {
    const uint32_t left = store->usedSize - first;
    free_items(ctx, store->blocks[b], left < store->blockSize ? left : store->blockSize, store->elementSize);
  }
}

}  // namespace

// Shared data (passing bits 0xC0) is another's block that the item only
// reads: it is never freed through the item. Nor is the value word of a
// number, boolean or character that is no array, whatever storage style
// its flags name: an instance's field keeps the flags its class declared
// it with (held by pointer), and a copy of a long field pushed by a dot
// carries them to whoever frees the item next (a system function's
// converted argument).
OBEXPORT void OBAPI ot_free_val_ptr(obThis* ctx, OT_DATA_NODE* item) {
  bool owns = OT_STYLE(item->flags) == OT_STYLE_HEAP && item->type < 0x4000u && !(item->flags & OT_FLAG_NULL) &&
              (item->flags & OT_FLAG_REFMASK) != OT_PASS_SHARED &&
              ((item->flags & OT_FLAG_ARRAY) || !ob_word_mask(item->type));
  if (owns) {
    uintptr_t p = item->value;
    uintptr_t room = reinterpret_cast<uintptr_t>(item) + sizeof(OT_DATA_NODE);
    if (p == 0 || p == room || inside_value_stacks(ctx, p))
      trace_refusal(ctx, item);
    else
      kvstg_fee(ctx->pool, reinterpret_cast<void*>(p));
  }
  item->value = 0;
}

OBEXPORT void OBAPI ot_free_out_node(obThis* ctx, OT_DATA_NODE* item) {
  if ((item->flags & OT_FLAG_NULL) || OT_STYLE(item->flags) != OT_STYLE_HEAP) return;
  if (item->flags & OT_FLAG_ARRAY) {
    OB_NARRAY* array = reinterpret_cast<OB_NARRAY*>(static_cast<uintptr_t>(item->value));
    if (array) {
      // The items' values go with an array that owns them.
      if (array->items_owned) free_owned_items(ctx, array);
      ob_narray_free(ctx, array);
    }
    item->value = 0;
    return;
  }
  // An object reference holds a counted instance reference on behalf of
  // the item (the value word is the holder): letting go of the value
  // releases it, which may destroy the instance.
  if (item->type >= 0x4000u && (item->flags & OT_FLAG_REFMASK) != OT_PASS_REFPAK) {
    if (item->value) ob_clear_instance_ref(ctx, reinterpret_cast<uint32_t*>(item));
    item->value = 0;
    return;
  }
  ot_free_val_ptr(ctx, item);
}
