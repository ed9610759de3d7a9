// Conversions between strings, characters and character arrays in place on
// the node W1 deep (W2, where there is one, marks a temporary text to
// free), and the concatenations of strings and of blobs into the
// call-result node.
#include <string.h>

#include "convert_local.h"
#include "core/api/obfield.h"
#include "core/api/obnarray.h"
#include "core/api/otvalue.h"
#include "rtappend.h"
#include "core/api/rterror.h"
#include "core/api/rtloop.h"
#include "core/api/smopcode.h"

namespace {

using cnv::is_null;
using cnv::kHeapFlags;
using cnv::set_result;

const char* text_of(obThis* ctx, const OT_DATA_NODE& item) {
  return is_null(item) || !item.value ? nullptr : static_cast<const char*>(ot_get_valptr(ctx, &item));
}

// Frees a temporary text of the item the node held before (a constant of
// the pool is no storage of its own).
void free_text(obThis* ctx, const uint16_t* instruction, const OT_DATA_NODE& before, const char* text) {
  if (instruction[2] && text && OT_STYLE(before.flags) == OT_STYLE_HEAP) ob_free_value(ctx, const_cast<char*>(text));
}

void set_string(OT_STACK_NODE* node, const char* text, bool null) {
  node->item.value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(text));
  set_result(node, kHeapFlags, OT_STRING, null);
}

// A node becomes a character array of the text, unbounded or within the
// bounds.
int32_t to_chararray(obThis* ctx, const uint16_t* instruction, OT_STACK_NODE* node, const OB_ARRAY_DIM* bounds) {
  const OT_DATA_NODE before = node->item;
  const char* text = text_of(ctx, before);
  if (bounds)
    ot_create_bounded_chararray_from_string(ctx, text, bounds, &node->item);
  else
    ot_create_chararray_from_string(ctx, text, &node->item);
  free_text(ctx, instruction, before, text);
  return 1;
}

// Joins the bodies of the two operands (left below, right on top; neither
// popped) into the call-result node; NULL when either is.
template <typename Join>
int32_t concatenate(obThis* ctx, OT_STACK_NODE* result, uint16_t type, Join join) {
  const OT_DATA_NODE& left = rt_stack_node(ctx, 2)->item;
  const OT_DATA_NODE& right = rt_stack_node(ctx, 1)->item;
  if (is_null(left) || is_null(right)) {
    result->item = OT_DATA_NODE{0, static_cast<uint16_t>(kHeapFlags | OT_FLAG_NULL), type};
    return 1;
  }
  const void* joined = join(ot_get_valptr(ctx, &left), ot_get_valptr(ctx, &right));
  result->item = OT_DATA_NODE{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(joined)), kHeapFlags, type};
  return 1;
}

}  // namespace

extern "C" {

// The first byte of the text (0 for an empty text or a NULL node).
SM_HANDLER(sm_cnv_string_to_char) {
  OT_STACK_NODE* node = cnv::target_node(ctx, instruction);
  const OT_DATA_NODE before = node->item;
  const char* text = text_of(ctx, before);
  node->item.value = text ? static_cast<uint8_t>(text[0]) : 0u;
  free_text(ctx, instruction, before, text);
  set_result(node, RT_FLAGS_WORD16, OT_CHARACTER, is_null(before));
  return 1;
}

// A one-character text (the empty text for character 0).
SM_HANDLER(sm_cnv_char_to_string) {
  OT_STACK_NODE* node = cnv::target_node(ctx, instruction);
  const bool null = is_null(node->item);
  set_string(node, null ? nullptr : ot_get_string_from_char(ctx, static_cast<char>(node->item.value)), null);
  return 1;
}

SM_HANDLER(sm_cnv_string_to_chararray) {
  return to_chararray(ctx, instruction, cnv::target_node(ctx, instruction), nullptr);
}

// The bounds are the two top nodes (the lower bound on top); both are
// popped, the node W1 deep counted before the pops.
SM_HANDLER(sm_cnv_string_to_bounded_chararray) {
  OT_STACK_NODE* node = cnv::target_node(ctx, instruction);
  const OB_ARRAY_DIM bounds{static_cast<int32_t>(rt_stack_pop(ctx)->item.value),
                            static_cast<int32_t>(rt_stack_pop(ctx)->item.value)};
  return to_chararray(ctx, instruction, node, &bounds);
}

// The array's storage stays with the caller.
SM_HANDLER(sm_cnv_chararray_to_string) {
  OT_STACK_NODE* node = cnv::target_node(ctx, instruction);
  const bool null = is_null(node->item);
  set_string(node, null ? nullptr : ot_get_string_from_chararray(ctx, &node->item), null);
  return 1;
}

// A missing text counts as empty; no text at all (two missing texts, or a
// length past the limit) is runtime error 20516.
SM_HANDLER(sm_cat_string) {
  RT_APPEND_CHAIN unknown{};
  if (rt_append_in_place(ctx, instruction, ctx->expr_top, &unknown, result)) return 1;
  concatenate(ctx, result, OT_STRING, [ctx](const void* a, const void* b) {
    return ot_string_cat(ctx, static_cast<const char*>(a), static_cast<const char*>(b));
  });
  if (!result->item.value && !is_null(result->item)) return rt_error(ctx, RT_ERR_STRING_TOO_LONG);
  return 1;
}

SM_HANDLER(sm_cat_binary) {
  return concatenate(ctx, result, OT_BLOB, [ctx](const void* a, const void* b) { return ot_binary_cat(ctx, a, b); });
}

}  // extern "C"
