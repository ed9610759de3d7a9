// Built-in functions on any-typed values: the operators on any-typed
// values compute into the (left) node, which is pushed again. A double or
// decimal result is also copied into the node's inline room; the value
// word keeps pointing at the operator's block.
#include <cstring>

#include "builtins_local.h"
#include "core/api/otany.h"

namespace {

void result_into_room(OT_STACK_NODE* node) {
  const void* data = reinterpret_cast<const void*>(static_cast<uintptr_t>(node->item.value));
  if (!data) return;
  if (node->item.type == OT_DECIMAL) std::memcpy(node->room, data, sizeof(SH_DEC));
  if (node->item.type == OT_DOUBLE) std::memcpy(node->room, data, sizeof(double));
}

using Unary = int(OBAPI*)(obThis*, OT_DATA_NODE*, OT_DATA_NODE*);
using Binary = int(OBAPI*)(obThis*, OT_DATA_NODE*, OT_DATA_NODE*, OT_DATA_NODE*);

int32_t unary_any(obThis* ctx, Unary op) {
  OT_STACK_NODE* node = rt_stack_pop(ctx);
  if (op(ctx, &node->item, &node->item) != 1) return 0;
  result_into_room(node);
  rt_stack_push(ctx);
  return 1;
}

// An operator that writes no result (a non-numeric operand) leaves the
// left node as it was.
int32_t binary_any(obThis* ctx, Binary op) {
  OT_STACK_NODE* right = rt_stack_pop(ctx);
  OT_STACK_NODE* left = rt_stack_pop(ctx);
  if (op(ctx, &left->item, &left->item, &right->item) != 1) return 0;
  result_into_room(left);
  rt_stack_push(ctx);
  return 1;
}

}  // namespace

extern "C" {

SM_HANDLER(sm_abs_any) { return unary_any(ctx, ot_abs_any); }
SM_HANDLER(sm_ceiling_any) { return unary_any(ctx, ot_ceiling_any); }
SM_HANDLER(sm_mod_any) { return binary_any(ctx, ot_mod_any); }
SM_HANDLER(sm_min_any) { return binary_any(ctx, ot_min_any); }
SM_HANDLER(sm_max_any) { return binary_any(ctx, ot_max_any); }

}  // extern "C"
