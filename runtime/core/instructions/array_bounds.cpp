// The bound functions lowerbound and upperbound: a long that replaces the
// array node, NULL when the array value or the dimension is NULL, -1 for a
// dimension the array does not have.
#include "arrays_local.h"
#include "core/api/otvalue.h"
#include "core/api/rterror.h"

using arrays::is_null;

namespace {

// Operand W1 = 2: the dimension is on top, else it is 1. The array node
// is left on top; *null tells whether either was NULL.
int32_t pop_dimension(obThis* ctx, const uint16_t* instruction, bool* null) {
  int32_t dimension = 1;
  *null = false;
  if (instruction[1] == 2) {
    const OT_STACK_NODE* node = rt_stack_pop(ctx);
    *null = is_null(node->item);
    dimension = static_cast<int16_t>(node->item.value);
  }
  *null = *null || is_null(rt_stack_node(ctx, 1)->item);
  return dimension;
}

// An array value has its array bit set; one without descriptor counts as
// an unbounded array without elements.
bool is_array(const OT_DATA_NODE& item) { return (item.flags & OT_FLAG_ARRAY) != 0; }

int32_t bound(obThis* ctx, const OB_NARRAY* array, int32_t dimension, bool upper) {
  const bool unbounded = !array || array->kind == OB_NARRAY_UNBOUNDED;
  const int32_t dims = unbounded ? 1 : array->dim_count;
  if (dimension < 1 || dimension > dims) return -1;
  if (unbounded) return upper ? static_cast<int32_t>(array ? ot_array_num_items(ctx, array) : 0) : 1;
  const OB_ARRAY_DIM& d = OB_NARRAY_DIMS(array)[dimension - 1];
  return upper ? d.upper : d.lower;
}

}  // namespace

extern "C" {

SM_HANDLER(sm_lowerbound) {
  bool null;
  const int32_t dimension = pop_dimension(ctx, instruction, &null);
  OT_STACK_NODE* node = rt_stack_node(ctx, 1);
  if (!is_null(node->item) && !is_array(node->item)) {
    const int answer = _rt_formatted_error(ctx, RT_ERR_ARG_NOT_ARRAY, "lowerbound");
    arrays::put_word(node, 0, OT_FLAG_NULL, OT_LONG);
    return answer;
  }
  const int32_t value = null ? 0 : bound(ctx, arrays::descriptor_of(node->item), dimension, false);
  arrays::put_word(node, static_cast<uint32_t>(value), null ? OT_FLAG_NULL : 0, OT_LONG);
  return 1;
}

SM_HANDLER(sm_upperbound) {
  bool null;
  const int32_t dimension = pop_dimension(ctx, instruction, &null);
  OT_STACK_NODE* node = rt_stack_node(ctx, 1);
  int32_t value = 0;
  if (!null) value = is_array(node->item) ? bound(ctx, arrays::descriptor_of(node->item), dimension, true) : -1;
  arrays::put_word(node, static_cast<uint32_t>(value), null ? OT_FLAG_NULL : 0, OT_LONG);
  return 1;
}

}  // extern "C"
