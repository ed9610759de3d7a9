// Array lists: an array value built from values on the stack, each stored
// into its element as an argument is bound to a parameter (converted to
// the element type, its data taken over).
#include "arrays_local.h"
#include "core/api/obarray.h"
#include "core/api/otrefpak.h"
#include "core/api/otvalue.h"

using arrays::current_group_id;
using arrays::word_of;

namespace {

// Pops count values into elements count - 1 down to 0: the value pushed
// last goes into the last element. Each element drops its default first.
void store_popped(obThis* ctx, OB_NARRAY* array, uint32_t count, uint16_t type, uint16_t flags) {
  for (uint32_t i = count; i-- > 0;) {
    OT_STACK_NODE* node = rt_stack_pop(ctx);
    OT_DATA_NODE* element = ot_array_index(ctx, array, i);
    ot_free_out_node(ctx, element);
    ot_init_data_node(ctx, element, type, flags);
    ot_set_lvalue(ctx, current_group_id(ctx), element, &node->item, 0);
  }
}

// The array value in place of the values: flag word the element flags
// without bit 12, array bit and storage style 3.
void push_array(obThis* ctx, OB_NARRAY* array, uint16_t type, uint16_t flags) {
  OT_STACK_NODE* node = rt_stack_push(ctx);
  node->item.value = word_of(array);
  node->item.flags = static_cast<uint16_t>((flags & ~0x1000u) | OT_FLAG_ARRAY | (OT_STYLE_HEAP << OT_STYLE_SHIFT));
  node->item.type = type;
  node->group = current_group_id(ctx);
}

}  // namespace

extern "C" {

// W1 element type, W2 element flag word, W3 number of values.
SM_HANDLER(sm_build_unbounded_arraylist) {
  const uint16_t type = instruction[1], flags = instruction[2], count = instruction[3];
  OB_NARRAY* array = ot_array_create_unbounded(ctx, OB_HNDL(current_group_id(ctx), type), flags);
  if (!array) return 0;
  if (!ob_dynarray_grow(ctx, static_cast<OB_DYNARRAY*>(array->items), count, 1)) {
    uint32_t word = word_of(array);
    ot_free_array(ctx, &word);
    return 0;
  }
  store_popped(ctx, array, count, type, flags);
  push_array(ctx, array, type, flags);
  return 1;
}

// W1 element type, W2 element flag word, W3 number of values, W4:W5 the
// declared length L: bounds 1 to L. Values past L (the last pushed) are
// dropped without being stored; elements past the values keep defaults.
SM_HANDLER(sm_build_bounded_arraylist) {
  const uint16_t type = instruction[1], flags = instruction[2], count = instruction[3];
  const uint32_t length = arrays::operand32(instruction, 4);
  uint16_t definition[OB_ARRAYDEF_BYTES(1) / 2];
  const int32_t bounds[2] = {1, static_cast<int32_t>(length)};
  ob_set_arraydef(ctx, definition, 1, OB_ARRAYDEF_BOUNDED_KIND, bounds);
  definition[1] = flags;
  OB_NARRAY* array = ob_init_array(ctx, definition, ctx->current_group, type, 1);
  if (!array) return 0;
  uint32_t stored = count;
  if (count > length) {
    for (uint32_t dropped = count - length; dropped > 0; --dropped) rt_stack_pop(ctx);
    stored = length;
  }
  store_popped(ctx, array, stored, type, flags);
  push_array(ctx, array, type, flags);
  return 1;
}

}  // extern "C"
