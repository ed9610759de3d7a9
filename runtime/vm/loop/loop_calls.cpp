// A code block's run between the caller's state saved and given back (the
// loop's entry, rt_run_pcode_block), and the calls that the fast copy runs
// in its own dispatch (loop_calls.h).
#include "loop_calls.h"

#include "kvstg.h"
#include "obgroup.h"
#include "obmgr.h"
#include "otarglist.h"
#include "rtrunctl.h"
#include "rtvmstate.h"
#include "shdbg.h"
#include "shlist.h"

namespace loopcall {

bool traced(const obThis* ctx, int32_t category) {
  return ob_trace_active(ctx) && sh_dbg_query(static_cast<SH_DBG_CONTEXT*>(ctx->trace), category);
}

bool profiling_on(const obThis* ctx) {
  return ctx->profiling && static_cast<const uint32_t*>(ctx->profiling)[0] != 0;
}

bool watching(const obThis* ctx) {
  return ctx->watchpoints && shlist_get_count(static_cast<SH_LIST*>(ctx->watchpoints)) != 0;
}

namespace {

// Profiling, debugging or watchpoints: the debug copy's reasons beside a
// trace.
bool debug_state_on(const obThis* ctx) { return profiling_on(ctx) || ctx->debugging || watching(ctx); }

// A trace or any of the debug copy's reasons, which make a call take the
// whole way: the session's watch word answers the common case, none of
// them attached.
bool call_watched(const obThis* ctx) { return ob_watched(ctx) && (ob_trace_active(ctx) || debug_state_on(ctx)); }

// Room for the block's maximum on top of the depth nodes in use, grown in steps
// of the maximum (at least RT_STACK_STEP nodes); false when the pool has no
// memory left (the stack is then as it was).
bool make_room(obThis* ctx, const OB_PCODE_BLK* block, uint32_t depth) {
  if (ctx->expr_base && depth + block->max_stack <= ctx->expr_capacity) return true;
  const uint32_t step = block->max_stack > RT_STACK_STEP ? block->max_stack : RT_STACK_STEP;
  const uint32_t capacity = ctx->expr_capacity + step;
  void* grown = kvstg_realc(static_cast<KVSTG_POOL*>(ctx->pool), ctx->expr_base,
                            capacity * static_cast<uint32_t>(sizeof(OT_STACK_NODE)), nullptr);
  if (!grown) return false;
  ctx->expr_base = grown;
  ctx->expr_capacity = capacity;
  ctx->expr_top = static_cast<OT_STACK_NODE*>(grown) + depth;
  return true;
}

// The return value of the call that ended last moved into the caller's
// call-result node. Its common case, a value that the call set and that is
// no real (which may have overflowed), is done here as ot_take_call_result
// does it: the node takes the slot whole, a value in the slot's own room
// into the node's room.
int32_t take_result(obThis* ctx, OT_STACK_NODE* result) {
  auto* slot = static_cast<OT_STACK_NODE*>(ctx->last_return_slot);
  RT_VM_STATE* state = rt_vm_state(ctx);
  if (!slot || !state->return_set || slot->item.type == OT_REAL) return ot_take_call_result(ctx, result);
  *result = *slot;
  if (slot->item.value == static_cast<uint32_t>(reinterpret_cast<uintptr_t>(slot->room)))
    result->item.value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(result->room));
  state->return_set = 0;
  slot->item.value = 0;
  return 1;
}

// The innermost level closed after the answer of its block's run: the
// caller's state is back already.
int32_t finish_level(obThis* ctx, Levels& levels, int32_t answer) {
  Level& level = levels.at[levels.count - 1];
  ob_close_loop_call(ctx, &level.call);
  levels.count--;
  // A run's answer (RT_LOOP_*) is a failure of the call only when negative.
  int32_t ok = answer >= 0 ? 1 : ot_settle_invoke(ctx, answer);
  if (ok == 1) ok = take_result(ctx, level.caller_result);
  return ok;
}

}  // namespace

bool wants_debug_copy(const obThis* ctx) {
  // The common case, no trace on and no debug state at all, in one test.
  if (!ob_watched(ctx)) return false;
  return traced(ctx, RT_TRACE_LINES) || traced(ctx, RT_TRACE_PCODE) || debug_state_on(ctx);
}

namespace {

// Clears the line caches and makes the group and class of the block's frame
// (the newest, or none) the running ones.
void enter_frame(obThis* ctx, const OB_ROUTINE_FRAME* frame) {
  ctx->line_cache[0] = RT_NO_LINE;
  ctx->line_cache[1] = RT_NO_LINE;
  ctx->line_index = 0;
  // The group and class the block runs in: those of its frame (the caller
  // pushed it); the group stays the current one when the frame names none.
  if (frame) {
    if (frame->group_id != OB_NO_GROUP) ctx->run_group = frame->group_id;
    ctx->run_class = frame->class_id;
  }
}

uint32_t stack_depth(const obThis* ctx) { return ctx->expr_base ? rt_stack_depth(ctx) : 0; }

}  // namespace

CallerState enter_block(obThis* ctx, const OB_ROUTINE_FRAME* frame) {
  const CallerState saved{ctx->pc, ctx->run_group, ctx->run_class, ctx->code_block, stack_depth(ctx)};
  enter_frame(ctx, frame);
  return saved;
}

CallerState frame_caller(const OB_ROUTINE_FRAME* frame, uint32_t depth) {
  return CallerState{frame->caller_pc, OB_HNDL_GROUP(frame->caller), OB_HNDL_CLASS(frame->caller),
                     frame->caller_code, depth};
}

void restore_caller(obThis* ctx, const CallerState& saved) {
  ctx->pc = saved.pc;
  ctx->run_group = saved.group;
  ctx->run_class = saved.cls;
  ctx->code_block = saved.block;
  ctx->returning = 0;
}

bool start_block(obThis* ctx, const OB_PCODE_BLK* block, uint32_t depth) {
  ctx->pc = 0;
  ctx->returning = 0;
  ctx->next_instr = reinterpret_cast<void*>(static_cast<uintptr_t>(RT_NO_OVERRIDE));
  ctx->code_block = const_cast<OB_PCODE_BLK*>(block);
  return make_room(ctx, block, depth);
}

int32_t leave_block(obThis* ctx, const CallerState& saved, int32_t ran) {
  if (ctx->halt_request) rt_take_halt_request(ctx);
  restore_caller(ctx, saved);
  if (ran && ob_trace_active(ctx) && ctx->expr_base && rt_stack_depth(ctx) != saved.depth &&
      traced(ctx, RT_TRACE_CALLS))
    _sh_dbg_out(RT_TRACE_CALLS, "stack size changed during a routine call\n");
  return ran ? RT_LOOP_DONE : RT_LOOP_STOPPED;
}

namespace {

// Opens a call that runs in the loop: kEnded when it ended before its block
// ran, kRunBlock when its level is open and its block the running one.
enum class Opening { kByHandler, kRunBlock, kEnded };
Opening open_call(obThis* ctx, const uint16_t* instruction, Levels& levels, OT_STACK_NODE* caller_result,
                  int32_t* answer) {
  // With a trace on, the call takes the whole way, which writes its lines.
  if (levels.count == kLevels || call_watched(ctx) || must_stop(ctx)) return Opening::kByHandler;
  Level& level = levels.at[levels.count];
  const OB_PCODE_BLK* block = ob_open_loop_call(ctx, instruction[3], instruction[1], instruction[2], &level.call);
  if (!block) return Opening::kByHandler;
  levels.count++;
  level.caller_result = caller_result;
  level.result = OT_STACK_NODE{};
  // The frame, pushed at the session's program counter in the running
  // block, holds the caller's state for its return.
  level.depth = stack_depth(ctx);
  enter_frame(ctx, level.call.frame);
  // What rt_run_pcode_block does when the error flag is set on entry, or
  // the stack cannot grow: the block does not run.
  if (ctx->stop && !ctx->halted) {
    restore_caller(ctx, frame_caller(level.call.frame, level.depth));
    *answer = finish_level(ctx, levels, RT_LOOP_ERROR_PENDING);
    return Opening::kEnded;
  }
  if (!start_block(ctx, block, level.depth)) {
    *answer = close_call(ctx, levels, 0);
    return Opening::kEnded;
  }
  return Opening::kRunBlock;
}

}  // namespace

// Run on every call: the block's entry and exit are inlined into it.
__attribute__((flatten)) Opened call_in_loop(obThis* ctx, const uint16_t* instruction, Levels& levels,
                                             OT_STACK_NODE* caller_result, RunBlock run, int32_t* answer) {
  switch (open_call(ctx, instruction, levels, caller_result, answer)) {
    case Opening::kByHandler:
      return Opened::kByHandler;
    case Opening::kEnded:
      return Opened::kEnded;
    case Opening::kRunBlock:
      break;
  }
  const int32_t ran = run(ctx, &levels.at[levels.count - 1].result, &levels);
  *answer = close_call(ctx, levels, ran);
  return Opened::kEnded;
}

int32_t close_call(obThis* ctx, Levels& levels, int32_t ran) {
  const Level& level = levels.at[levels.count - 1];
  return finish_level(ctx, levels, leave_block(ctx, frame_caller(level.call.frame, level.depth), ran));
}

}  // namespace loopcall

// Run on every block that a call from outside the loop runs: the block's
// entry and exit are inlined into it.
extern "C" OBEXPORT __attribute__((flatten)) int32_t OBAPI rt_run_pcode_block(obThis* ctx, OB_CLASS_DEF* /*def*/,
                                                                              OB_PCODE_BLK* block) {
  using namespace loopcall;
  const CallerState saved = enter_block(ctx, ob_call_stack_top(ctx));
  if (ctx->stop && !ctx->halted) {
    restore_caller(ctx, saved);
    return RT_LOOP_ERROR_PENDING;
  }
  // A block entered while the session is to stop (a halted session's close
  // event) runs its first instruction and stops: the debug copy tests after
  // every instruction, the fast copy only after jumps and handlers.
  const int32_t ran =
      start_block(ctx, block, saved.depth) && run_guarded(ctx, block, wants_debug_copy(ctx) || must_stop(ctx));
  return leave_block(ctx, saved, ran);
}
