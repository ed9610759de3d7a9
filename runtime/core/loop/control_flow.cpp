// Control-flow handlers: return, the jumps, halt, destroy, the breakpoint
// marker and the opcodes a compiled library never holds.
#include "core/api/obconpool.h"
#include "core/api/obinst.h"
#include "core/api/obgroup.h"
#include "core/api/obroutlist.h"
#include "core/api/otarglist.h"
#include "core/api/rterror.h"
#include "core/api/rtloop.h"
#include "core/api/rtrunctl.h"
#include "core/api/smopcode.h"

namespace {

// A truth value: the 16-bit value word, NULL flag apart.
inline uint16_t truth_of(const OT_STACK_NODE* node) { return static_cast<uint16_t>(node->item.value); }
inline bool is_null(const OT_STACK_NODE* node) { return (node->item.flags & OT_FLAG_NULL) != 0; }

// The return slot holds a double or decimal in its own room: a block of the
// stack's own that held the value (a copy instruction made it) is freed.
// Shared data (a variable's block, pushed with the shared bits) and a
// value in a node's room stay as they are.
void free_returned_block(obThis* ctx, const OT_STACK_NODE* node) {
  OT_DATA_NODE item = node->item;
  const bool number = (item.type == OT_DOUBLE || item.type == OT_DECIMAL) && !(item.flags & OT_FLAG_ARRAY);
  if (!number || is_null(node) || OT_STYLE(item.flags) != OT_STYLE_HEAP || (item.flags & OT_FLAG_REFMASK) ||
      item.value == static_cast<uint32_t>(reinterpret_cast<uintptr_t>(node->room)))
    return;
  ot_free_val_ptr(ctx, &item);
}

// Whether the address lies in the data of the pool.
bool in_pool(const OB_CONPOOL* pool, uintptr_t at) {
  if (!pool || !pool->data) return false;
  const auto start = reinterpret_cast<uintptr_t>(pool->data);
  return at >= start && at - start < pool->data_used;
}

}  // namespace

int rt_pool_constant(const obThis* ctx, const OT_DATA_NODE* item) {
  const uint16_t type = item->type;
  if (type != OT_STRING && type != OT_DATE && type != OT_TIME && type != OT_DATETIME) return 0;
  if ((item->flags & (OT_FLAG_ARRAY | OT_FLAG_NULL | OT_FLAG_REFMASK)) || OT_STYLE(item->flags) != OT_STYLE_HEAP ||
      !item->value)
    return 0;
  const uintptr_t at = item->value;
  const OB_ROUTINE* routine = ctx->current_routine;
  return in_pool(routine ? routine->consts : nullptr, at) ||
         in_pool(ctx->current_group ? ctx->current_group->conpool : nullptr, at);
}

extern "C" {

// W1 a value is returned, W2 the compiler found no value where the routine
// owes one.
SM_HANDLER(sm_return) {
  if (instruction[2] != 0) {
    if (!rt_error(ctx, RT_ERR_NO_RETURN_VALUE)) return 0;
  } else if (instruction[1] != 0) {
    const OT_STACK_NODE* node = rt_stack_pop(ctx);
    if (rt_pool_constant(ctx, &node->item)) {
      // A constant returned as it was pushed: the slot takes a copy, as of
      // a variable's data, and the pool keeps its own.
      OT_STACK_NODE shared = *node;
      shared.item.flags |= OT_PASS_SHARED;
      ot_set_return_node(ctx, &shared, node->group);
    } else {
      ot_set_return_node(ctx, node, node->group);
      free_returned_block(ctx, node);
    }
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

// W1 = 0 runs the application object's close event first. The loop always
// stops; the halt state decides what follows.
SM_HANDLER(sm_halt) {
  ot_halt(ctx, instruction[1] == 0 ? 1 : 0);
  return 0;
}

// Pops an object reference and destroys its instance; a zero reference
// destroys nothing (the NULL flag is not consulted).
SM_HANDLER(sm_destroy) {
  const OT_STACK_NODE* node = rt_stack_pop(ctx);
  if (!node->item.value) return 1;
  return ob_destroy_rtinst(ctx, reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(node->item.value)));
}

// Breakpoints are found by the debugger's check of the debug copy.
SM_HANDLER(sm_breakpoint) { return 1; }

SM_HANDLER(sm_never_emitted) {
  rt_error(ctx, RT_ERR_INTERNAL);
  return 0;
}

}  // extern "C"
