// Turning a shallow copy of a value into an independent one.
#include "core/api/obinst.h"
#include "core/api/obnarray.h"
#include "core/api/obref.h"
#include "core/api/otvalue.h"
#include "value_data.h"

// Gives an item that was copied byte for byte a value apart from the original's. An array is
// duplicated and its items go through the same function; an object reference keeps its instance,
// or gets a copy of it when autoinstantiated, and is registered as a holder if asked; a constant,
// or a heap value when deep is set, gets its own data. Empty and NULL items are left as they are.
OBEXPORT void OBAPI ot_dup_value_in_place(obThis* ctx, OB_GROUP* group, OT_DATA_NODE* item, int deep, int uncounted,
                                          int register_ref) {
  if (!item->value || (item->flags & OT_FLAG_NULL)) return;
  if (item->flags & OT_FLAG_ARRAY) {
    OB_NARRAY* source = reinterpret_cast<OB_NARRAY*>(static_cast<uintptr_t>(item->value));
    OB_NARRAY* copy = ob_narray_duplicate(ctx, ctx->lvalue_subpool, source);
    if (!copy) return;
    // The byte copy shares the items' data; each item gets its own.
    const uint32_t count = ot_array_existing_items(copy);
    for (uint32_t i = 0; i < count; ++i) {
      OT_DATA_NODE* element = ot_array_index(ctx, copy, i);
      // Items are duplicated with deep set to 1 whatever the caller passed, since the new array
      // would otherwise share its items' blocks with the source.
      if (element && ot_type_loc(ctx, element)) ot_dup_value_in_place(ctx, group, element, 1, uncounted, register_ref);
    }
    item->value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(copy));
    // The copy is the item's own, no longer a variable's lent array.
    item->flags = ot_own_data_flags(item->flags);
    return;
  }
  if (item->type >= 0x4000u) {
    const bool reference = OT_STYLE(item->flags) == OT_STYLE_HEAP && (item->flags & OT_FLAG_REFMASK) != OT_PASS_REFPAK;
    if (!reference) return;
    OB_OBJECT* inst = reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(item->value));
    if (item->flags & OT_FLAG_AUTOINST) inst = ob_copy_rtinst(ctx, inst);
    item->value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(inst));
    if (register_ref == 1 && inst) {
      uint32_t* holder = reinterpret_cast<uint32_t*>(item);
      if (uncounted)
        ob_insert_local_inst_ref_dbg(ctx, inst, holder, __FILE__, __LINE__);
      else
        ob_insert_instance_ref(ctx, inst, holder);
    }
    return;
  }
  if (!ot_type_loc(ctx, item)) return;
  // A constant moves to the heap even when deep is 0.
  if (OT_STYLE(item->flags) == OT_STYLE_CONST)
    ot_copy_const_to_heap(ctx, group, item);
  else if (deep)
    ot_dup_heap_value(ctx, item);
}
