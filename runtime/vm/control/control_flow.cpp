// Control-flow handlers: return, the jumps, the breakpoint marker and the
// opcodes a compiled library never holds.
#include "otarglist.h"
#include "rterror.h"
#include "rtloop.h"
#include "smopcode.h"

namespace {

// A truth value: the 16-bit value word, NULL flag apart.
inline uint16_t truth_of(const OT_STACK_NODE* node) { return static_cast<uint16_t>(node->item.value); }
inline bool is_null(const OT_STACK_NODE* node) { return (node->item.flags & OT_FLAG_NULL) != 0; }

}  // namespace

extern "C" {

// W1 a value is returned, W2 the compiler found no value where the routine
// owes one.
SM_HANDLER(sm_return) {
  if (instruction[2] != 0) {
    if (!rt_error(ctx, RT_ERR_NO_RETURN_VALUE)) return 0;
  } else if (instruction[1] != 0) {
    const OT_STACK_NODE* node = rt_stack_pop(ctx);
    ot_set_return_node(ctx, node, node->group);
  } else {
    ot_no_return_val(ctx);
  }
  ctx->returning = 1;
  return 1;
}

SM_HANDLER(sm_jump) {
  ctx->pc = instruction[1];
  return 1;
}

// NULL takes the false branch: JUMPFALSE jumps on NULL or 0, JUMPTRUE only
// on a non-NULL 1.
SM_HANDLER(sm_jumpfalse) {
  const OT_STACK_NODE* node = rt_stack_pop(ctx);
  if (is_null(node) || truth_of(node) == 0) ctx->pc = instruction[1];
  return 1;
}

SM_HANDLER(sm_jumptrue) {
  const OT_STACK_NODE* node = rt_stack_pop(ctx);
  if (!is_null(node) && truth_of(node) == 1) ctx->pc = instruction[1];
  return 1;
}

// Breakpoints are found by the debugger's check of the debug copy.
SM_HANDLER(sm_breakpoint) { return 1; }

SM_HANDLER(sm_never_emitted) {
  rt_error(ctx, RT_ERR_INTERNAL);
  return 0;
}

}  // extern "C"
