// Shape conversion instructions: the array on top becomes a new array of
// another element type and shape (bounded to bounded, bounded and
// unbounded to unbounded, unbounded to bounded). Elements convert through
// the argument conversion matrix; target elements without a source element
// get their type's default value. The node keeps its flag and type words
// (a variable's array lent by the push becomes the node's own new one).
// An any-typed value on top becomes an array of the element type.
#include <vector>

#include "arrays_local.h"
#include "core/api/obroutine.h"
#include "core/api/otargconv.h"
#include "core/api/otvalue.h"

using arrays::descriptor_of;
using arrays::word_of;

namespace {

// The target bounds of a bounded conversion: W2 pairs popped, the node
// popped first giving the first bound word; without pairs one dimension
// from 1 to the length.
std::vector<OB_ARRAY_DIM> pop_bounds(obThis* ctx, int16_t pairs, uint32_t length) {
  if (pairs < 1) return {OB_ARRAY_DIM{1, static_cast<int32_t>(length)}};
  std::vector<int32_t> words;
  for (int i = 0; i < 2 * pairs; ++i) words.push_back(ot_get_long_value(ctx, &rt_stack_pop(ctx)->item));
  std::vector<OB_ARRAY_DIM> bounds(pairs);
  for (int d = 0; d < pairs; ++d) bounds[d] = OB_ARRAY_DIM{words[2 * d], words[2 * d + 1]};
  return bounds;
}

// Elements from the source's count on get the default value of the type.
void default_rest(obThis* ctx, OB_NARRAY* target, uint32_t from) {
  const uint16_t type = OB_HNDL_CLASS(target->item_type);
  for (uint32_t i = from; i < target->item_count; ++i) {
    OT_DATA_NODE* element = ot_array_index(ctx, target, i);
    ot_free_out_node(ctx, element);
    ot_init_data_node(ctx, element, type, target->item_flags);
    void* data = ob_init_var_data(ctx, element, ctx->current_group);
    if (data) element->value = word_of(data);
  }
}

// The node holds the new array, its own: the flag and type words stay, but
// for the mark of a variable's array that the push lent.
void take_new_array(OT_STACK_NODE* node, OB_NARRAY* made) {
  node->item.value = word_of(made);
  node->item.flags = ot_own_data_flags(node->item.flags);
}

// Converts the bounded or unbounded array on top into a bounded one of the
// instruction's element type W1 and the popped bounds (length W3:W4); the
// source is freed afterwards when free_source is set, unless it is a
// variable's or field's array that the push lent. A source of the target's
// count and dimensions keeps its bounds.
int32_t to_bounded(obThis* ctx, const uint16_t* instruction, bool free_source) {
  const uint16_t type = instruction[1];
  const uint32_t length = arrays::operand32(instruction, 3);
  std::vector<OB_ARRAY_DIM> bounds = pop_bounds(ctx, static_cast<int16_t>(instruction[2]), length);
  OT_STACK_NODE* node = rt_stack_node(ctx, 1);
  OB_NARRAY* source = descriptor_of(node->item);
  if (!source) return 1;
  const uint32_t source_count = ot_array_num_items(ctx, source);
  const auto dims = static_cast<uint16_t>(bounds.size());
  if (source->kind != OB_NARRAY_UNBOUNDED && source_count == length && source->dim_count == dims)
    bounds.assign(OB_NARRAY_DIMS(source), OB_NARRAY_DIMS(source) + dims);
  OB_NARRAY* target = source->kind == OB_NARRAY_UNBOUNDED
                          ? ot_convert_unbounded_to_bounded(ctx, source, type, length, dims, bounds.data())
                          : ot_convert_bounded_to_bounded(ctx, source, type, length, dims, bounds.data());
  if (!target) return 0;
  default_rest(ctx, target, source_count);
  if (free_source && !ot_data_lent(&node->item)) ot_free_array(ctx, &node->item.value);
  take_new_array(node, target);
  return 1;
}

// The array on top replaced by an unbounded one of element type W1 (the
// source is kept).
int32_t to_unbounded(obThis* ctx, const uint16_t* instruction) {
  OT_STACK_NODE* node = rt_stack_node(ctx, 1);
  OB_NARRAY* source = descriptor_of(node->item);
  if (!source) return 1;
  OB_NARRAY* target = source->kind == OB_NARRAY_UNBOUNDED
                          ? ot_convert_unbounded_to_unbounded(ctx, source, instruction[1])
                          : ot_convert_bounded_to_unbounded(ctx, source, instruction[1]);
  if (!target) return 0;
  take_new_array(node, target);
  return 1;
}

// The any-typed value on top replaced by the array made of it: an array
// value of the element type W1. 0 when no array was made.
int32_t any_to_array(obThis* ctx, const uint16_t* instruction, OB_NARRAY* made) {
  if (!made) return 0;
  OT_STACK_NODE* node = rt_stack_node(ctx, 1);
  node->item.value = word_of(made);
  node->item.flags = static_cast<uint16_t>(
      OT_WITH_STYLE(ot_own_data_flags(node->item.flags) | OT_FLAG_ARRAY, OT_STYLE_HEAP) & ~OT_FLAG_NULL);
  node->item.type = instruction[1];
  return 1;
}

}  // namespace

extern "C" {

// W1 element type, W2 dimensions, W3:W4 length, W5 free the source.
SM_HANDLER(sm_transform_bounded_to_bounded) { return to_bounded(ctx, instruction, instruction[5] != 0); }
// W1 element type, W2 dimensions, W3:W4 length.
SM_HANDLER(sm_transform_unbounded_to_bounded) { return to_bounded(ctx, instruction, false); }
// W1 element type.
SM_HANDLER(sm_transform_bounded_to_unbounded) { return to_unbounded(ctx, instruction); }
SM_HANDLER(sm_transform_unbounded_to_unbounded) { return to_unbounded(ctx, instruction); }

// W1 element type, W2 dimensions, W3:W4 length.
SM_HANDLER(sm_transform_any_to_bounded) {
  const uint32_t length = arrays::operand32(instruction, 3);
  const std::vector<OB_ARRAY_DIM> bounds = pop_bounds(ctx, static_cast<int16_t>(instruction[2]), length);
  OT_DATA_NODE* value = &rt_stack_node(ctx, 1)->item;
  return any_to_array(ctx, instruction,
                      ot_convert_any_to_bounded(ctx, value, instruction[1], length,
                                                static_cast<uint16_t>(bounds.size()), bounds.data()));
}

// W1 element type.
SM_HANDLER(sm_transform_any_to_unbounded) {
  OT_DATA_NODE* value = &rt_stack_node(ctx, 1)->item;
  return any_to_array(ctx, instruction, ot_convert_any_to_unbounded(ctx, value, instruction[1]));
}

}  // extern "C"
