// What a code block's run asks of the session beside the loop: whether a
// trace or the debug state is on, the expression stack grown, the trace of
// a changed stack. The block's entry and exit, which the loop's entry
// (rt_run_pcode_block) and the calls that the fast copy runs in its own
// dispatch share, are in line in loop_calls.h; the entry and those calls
// are in loop_run.cpp beside the loop.
#include "loop_calls.h"

#include "kvstg.h"
#include "core/api/obmgr.h"
#include "core/api/obgroup.h"
#include "core/api/obtrace.h"
#include "core/api/obtypedef.h"
#include "core/api/rtloop.h"
#include "shdbg.h"
#include "shlist.h"

namespace loopcall {

bool traced(const obThis* ctx, int32_t category) {
  return ob_trace_active(ctx) && sh_dbg_query(ctx->trace, category);
}

bool profiling_on(const obThis* ctx) { return profiling_wants(ctx, OB_ACT_LINE); }

// The class word of a class id of the group: that of the runtime class the
// handler's way calls through (ot_invoke_runtime_routine); 0 when the class
// has none, which is looked up again at the next call.
__attribute__((noinline)) uint32_t look_up_class_word(obThis* ctx, TracedClass& known, OB_GROUP* group,
                                                      uint16_t class_id, uint32_t generation) {
  const OB_RUNTIME_CLASS* rc = ob_get_runtime_class(ctx, group, class_id);
  if (!rc || !rc->group) return 0;
  const uint32_t word = (uint32_t(rc->class_id) << 16) | rc->group->group_id;
  known.group = group;
  known.generation = generation;
  known.class_id = class_id;
  known.word = word;
  return word;
}

__attribute__((noinline)) void trace_call_words(obThis* ctx, Level& level, TracedClass& known, uint16_t slot, uint16_t class_id,
                      uint32_t generation) {
  OB_GROUP* group = ctx->current_group;
  if (!group) return;
  const uint32_t word = known.group == group && known.class_id == class_id && known.generation == generation
                            ? known.word
                            : look_up_class_word(ctx, known, group, class_id, generation);
  if (!word) return;
  level.traced[0] = word;
  level.traced[1] = slot;
  level.traced[2] = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ctx->curr_rtinst));
}

void trace_call_entry(obThis* ctx, const Level& level) { ob_trace_routine_words(ctx, OB_ACT_ENTRY, level.traced); }

void trace_call_record(obThis* ctx, const Level& level, uint32_t sub_kind) {
  if (ob_trace_wants(ctx, OB_ACT_ROUTINE)) ob_trace_routine_words(ctx, sub_kind, level.traced);
}

bool watching(const obThis* ctx) {
  return ctx->watchpoints && shlist_get_count(ctx->watchpoints) != 0;
}

bool debug_state_on(const obThis* ctx) { return profiling_on(ctx) || ctx->debugging || watching(ctx); }

bool debug_copy_reason(const obThis* ctx) {
  return traced(ctx, RT_TRACE_LINES) || traced(ctx, RT_TRACE_PCODE) || debug_state_on(ctx);
}

// Grown in steps of the maximum (at least RT_STACK_STEP nodes).
bool grow_stack(obThis* ctx, const OB_PCODE_BLK* block, uint32_t depth) {
  const uint32_t step = block->max_stack > RT_STACK_STEP ? block->max_stack : RT_STACK_STEP;
  const uint32_t capacity = ctx->expr_capacity + step;
  auto* grown = static_cast<OT_STACK_NODE*>(
      kvstg_realc(ctx->pool, ctx->expr_base, capacity * static_cast<uint32_t>(sizeof(OT_STACK_NODE)), nullptr));
  if (!grown) return false;
  ctx->expr_base = grown;
  ctx->expr_capacity = capacity;
  ctx->expr_top = static_cast<OT_STACK_NODE*>(grown) + depth;
  return true;
}

void take_halt_request(obThis* ctx) { rt_take_halt_request(ctx); }

void trace_stack_change(const obThis* ctx, uint32_t depth) {
  if (ctx->expr_base && rt_stack_depth(ctx) != depth && traced(ctx, RT_TRACE_CALLS))
    _sh_dbg_out(RT_TRACE_CALLS, "stack size changed during a routine call\n");
}

}  // namespace loopcall
