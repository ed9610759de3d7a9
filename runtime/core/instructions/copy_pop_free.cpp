// Pop and free instructions: nodes leave the stack with or without their
// data; the pair forms and the counted pop then push the call-result node in
// their place. The release forms free what a node W1 deep holds (its data, a
// reference packet, the argument array of a dynamic method call) and pop
// nothing.
#include "push_shapes.h"
#include "core/api/obgroup.h"
#include "core/api/obnarray.h"
#include "core/api/obroutine.h"
#include "core/api/otvalue.h"
#include "core/api/rterror.h"
#include "core/api/rtloop.h"
#include "core/api/smopcode.h"

namespace {

// The W2/W3 offset of a method call without disposal list.
constexpr uint32_t kNoDisposalList = 0xFFFF;

inline void free_data(obThis* ctx, OT_STACK_NODE* node) { ot_free_val_ptr(ctx, &node->item); }

// Pops the two nodes, frees the top's and then the lower one's data as
// asked, and pushes the call-result node.
int32_t pop_pair(obThis* ctx, const OT_STACK_NODE* result, bool free_top, bool free_lower) {
  OT_STACK_NODE* top = rt_stack_pop(ctx);
  OT_STACK_NODE* lower = rt_stack_pop(ctx);
  if (free_top) free_data(ctx, top);
  if (free_lower) free_data(ctx, lower);
  rt_push_call_result(ctx, result);
  return 1;
}

template <typename T>
inline T* pointer_in(const OT_STACK_NODE* node) {
  return reinterpret_cast<T*>(static_cast<uintptr_t>(node->item.value));
}

}  // namespace

extern "C" {

SM_HANDLER(sm_pop) {
  rt_stack_pop(ctx);
  return 1;
}

SM_HANDLER(sm_free) {
  free_data(ctx, rt_stack_pop(ctx));
  return 1;
}

// In the pair names the first word stands for the top node.
SM_HANDLER(sm_pop_pop) { return pop_pair(ctx, result, false, false); }
SM_HANDLER(sm_pop_free) { return pop_pair(ctx, result, false, true); }
SM_HANDLER(sm_free_pop) { return pop_pair(ctx, result, true, false); }
SM_HANDLER(sm_free_free) { return pop_pair(ctx, result, true, true); }

// W1 nodes popped (0: none), then the call-result node pushed.
SM_HANDLER(sm_pop_n_times) {
  ctx->expr_top = rt_stack_node(ctx, instruction[1]);
  rt_push_call_result(ctx, result);
  return 1;
}

// Whatever the node owns: arrays with their items, heap data, a counted
// object reference.
SM_HANDLER(sm_free_node_n) {
  ot_free_out_node(ctx, &rt_stack_node(ctx, instruction[1])->item);
  return 1;
}

// The packet's object reference is released and the packet freed; the node
// keeps its value word, which the code pops next.
SM_HANDLER(sm_free_ref_pak_n) {
  ot_release_refpak(ctx, pointer_in<OT_REFPAK>(rt_stack_node(ctx, instruction[1])));
  return 1;
}

// W1 the depth, W2/W3 the constant offset of the disposal list (one code
// byte per argument) in the running routine's class group, or 0xFFFF.
SM_HANDLER(sm_free_inv_meth_args) {
  OT_STACK_NODE* node = rt_stack_node(ctx, instruction[1]);
  OB_NARRAY* array = pointer_in<OB_NARRAY>(node);
  if (!array) return rt_error(ctx, RT_ERR_NULL_OBJECT);
  const uint32_t offset = instruction[2] | (static_cast<uint32_t>(instruction[3]) << 16);
  const uint8_t* list = nullptr;
  if (offset != kNoDisposalList) {
    OB_GROUP* group = ob_group_find(ctx, ctx->run_group);
    list = group ? static_cast<const uint8_t*>(ob_get_const(ctx, group, offset)) : nullptr;
  }
  const int answer = ot_free_inv_meth_args(ctx, &array, list);
  node->item.value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(array));
  return answer;
}

}  // extern "C"
