// A code block evaluated as an expression (the debugger's watches and
// expressions): the block runs in the given group on a level of its own
// and leaves its value on the expression stack.
#include "core/api/obinvoke.h"
#include "core/api/obmgr.h"
#include "core/api/obref.h"
#include "core/api/otarglist.h"
#include "core/api/rtloop.h"
#include "sysfunc_local.h"

OBEXPORT OT_STACK_NODE* OBAPI ot_eval_expr(obThis* ctx, OB_GROUP* group, OB_CLASS_DEF* def, OB_PCODE_BLK* block,
                                           OT_DATA_NODE* out) {
  ctx->stop = 0;
  ob_push_current_group(ctx, group);
  ++ctx->call_depth;
  // While debugging or watching, the expression sees the object of the
  // routine it stands in, on a running-instance entry (and return slot) of
  // its own: the current object, which is the stopped routine's, or the
  // caller's once the debugger selected the caller by popping frames. (A
  // frame records the object of its caller, not its own.)
  const bool with_object = ob_call_stack_top(ctx) && (ctx->debugging || ctx->watchpoints);
  // Without memory for that entry nothing is evaluated.
  if (with_object && !ob_set_curr_rtinst_and_return(ctx, ctx->curr_rtinst)) {
    --ctx->call_depth;
    ob_pop_current_group(ctx, 0);
    return nullptr;
  }
  // The stack may move while the block runs: its depth tells what the
  // block left.
  const uint32_t before = ctx->expr_base ? rt_stack_depth(ctx) : 0;
  const int32_t ran = rt_run_pcode_block(ctx, def, block);
  if (with_object) ob_unset_curr_rtinst_and_return(ctx);
  --ctx->call_depth;
  ob_pop_current_group(ctx, 0);
  const uint32_t after = ctx->expr_base ? rt_stack_depth(ctx) : 0;
  if (ran != RT_LOOP_DONE || after <= before) {
    // A failed block leaves nothing of its own on the stack: the data its
    // nodes own goes with them (shared data stays with its owner).
    while (ctx->expr_base && rt_stack_depth(ctx) > before) ot_free_val_ptr(ctx, &rt_stack_pop(ctx)->item);
    return nullptr;
  }
  OT_STACK_NODE* node = rt_stack_pop(ctx);
  sysfunc_room_to_block(ctx, node);
  if (out) *out = node->item;
  return node;
}
