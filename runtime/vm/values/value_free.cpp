// Release of the data a value item owns.
#include "obmgr.h"
#include "obnarray.h"
#include "obref.h"
#include "otvalue.h"
#include "value_data.h"

namespace {

bool inside_expr_stack(obThis* ctx, uintptr_t p) {
  uintptr_t base = reinterpret_cast<uintptr_t>(ctx->expr_base);
  return base && p >= base && p <= base + ctx->expr_capacity * sizeof(OT_STACK_NODE);
}

void trace_refusal(obThis* ctx, const OT_DATA_NODE* item) {
  _sh_dbg_out(OB_TRACE_ALLOC, "ot_free_val_ptr not freeing: %#08lX\n", static_cast<unsigned long>(item->value));
  _sh_dbg_out(OB_TRACE_ALLOC, "expr_stack: %#08lX\n", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(ctx->expr_base)));
  _sh_dbg_out(OB_TRACE_ALLOC, "expr_stack_size: %u\n", static_cast<unsigned>(ctx->expr_capacity));
  _sh_dbg_out(OB_TRACE_ALLOC, "node: %#08lX\n", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(item)));
}

}  // namespace

// Shared data (passing bits 0xC0) is another's block that the item only
// reads: it is never freed through the item.
OBEXPORT void OBAPI ot_free_val_ptr(obThis* ctx, OT_DATA_NODE* item) {
  bool owns = OT_STYLE(item->flags) == OT_STYLE_HEAP && item->type < 0x4000u && !(item->flags & OT_FLAG_NULL) &&
              (item->flags & OT_FLAG_REFMASK) != OT_PASS_SHARED;
  if (owns) {
    uintptr_t p = item->value;
    uintptr_t room = reinterpret_cast<uintptr_t>(item) + sizeof(OT_DATA_NODE);
    if (p == 0 || p == room || inside_expr_stack(ctx, p))
      trace_refusal(ctx, item);
    else
      kvstg_fee(static_cast<KVSTG_POOL*>(ctx->pool), reinterpret_cast<void*>(p));
  }
  item->value = 0;
}

OBEXPORT void OBAPI ot_free_out_node(obThis* ctx, OT_DATA_NODE* item) {
  if ((item->flags & OT_FLAG_NULL) || OT_STYLE(item->flags) != OT_STYLE_HEAP) return;
  if (item->flags & OT_FLAG_ARRAY) {
    OB_NARRAY* array = reinterpret_cast<OB_NARRAY*>(static_cast<uintptr_t>(item->value));
    if (array) {
      // The items' values go with an array that owns them.
      if (array->items_owned) {
        const uint32_t count = ot_array_existing_items(array);
        for (uint32_t i = 0; i < count; ++i) {
          OT_DATA_NODE* element = ot_array_index(ctx, array, i);
          if (ot_type_loc(ctx, element)) ot_free_out_node(ctx, element);
        }
      }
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
