// Frames taken off the call stack while the debugger looks at a caller, and
// put back before execution goes on. A pop keeps the frame itself (with its
// routine instance) in the saved state, so the push restores it unchanged.
#include <string.h>

#include "core/api/obinvoke.h"
#include "kvstg.h"
#include "core/api/obgroup.h"
#include "core/api/obmgr.h"
#include "rtdbgstack.h"
#include "core/api/rtdebug.h"
#include "core/api/rtloop.h"
#include "shgrwblk.h"
#include "shlist.h"

namespace {

// The list is created by the first pop. A push passes make as false, so a session that never
// popped a frame gets null here. As it hangs off the session's debug state, pops made by separate
// calls add up in one list, oldest pop first.
SH_LIST* saved_states(obThis* ctx, bool make) {
  if (!rt_debug_state(ctx)->debug_frames && make) rt_debug_state(ctx)->debug_frames = shlist_new(ob_pool(ctx), nullptr);
  return static_cast<SH_LIST*>(rt_debug_state(ctx)->debug_frames);
}

SH_GRWBLK* rtinst_stack(obThis* ctx) { return ctx->rtinst_stack; }

// The newest entry sits at count - 1: with three entries this answers index 2. Null when there is
// no stack or it is empty, so callers have to test the answer.
OB_RTINST_ENTRY* rtinst_top(obThis* ctx) {
  SH_GRWBLK* stack = rtinst_stack(ctx);
  if (!stack || !stack->count || !stack->data) return nullptr;
  return static_cast<OB_RTINST_ENTRY*>(stack->data) + (stack->count - 1);
}

// Frames hold pointers as 32-bit words; going through uintptr_t zero-extends the word to pointer
// width before the cast.
template <typename T>
T* pointer_of(uint32_t word) {
  return reinterpret_cast<T*>(static_cast<uintptr_t>(word));
}

// Has to run before the frame is popped, while the session still describes the innermost routine.
// The frame is kept by pointer, not copied. Each session field stored here needs its counterpart
// in restore, or a push would leave the caller's value in it.
void save(obThis* ctx, OB_ROUTINE_FRAME* frame, RT_DBG_SAVED_STATE* state) {
  memset(state, 0, sizeof *state);
  state->frame = frame;
  state->current_group = ctx->current_group;
  state->current_instance = ctx->curr_rtinst;
  state->current_args = ctx->curr_args;
  state->current_arg_count = ctx->curr_arg_count;
  state->arglist = ctx->arglist;
  state->current_routine = ctx->current_routine;
  state->pc = ctx->pc;
  state->code_block = ctx->code_block;
  state->returning = ctx->returning;
  state->run_group = ctx->run_group;
  state->run_class = ctx->run_class;
  state->line_cache[0] = ctx->line_cache[0];
  state->line_cache[1] = ctx->line_cache[1];
  state->line_index = ctx->line_index;
  // The entry is copied by value; the zeroed record otherwise leaves has_rtinst_entry at 0, which
  // tells restore to leave the stack top alone.
  if (const OB_RTINST_ENTRY* top = rtinst_top(ctx)) {
    state->has_rtinst_entry = 1;
    state->rtinst_entry = *top;
  }
}

// Counterpart of save. The frame and the call depth are not handled here: push_one puts both back
// before it calls this.
void restore(obThis* ctx, const RT_DBG_SAVED_STATE& state) {
  ctx->current_group = state.current_group;
  ctx->curr_rtinst = state.current_instance;
  ctx->curr_args = state.current_args;
  ctx->curr_arg_count = state.current_arg_count;
  ctx->arglist = state.arglist;
  ctx->current_routine = state.current_routine;
  ctx->pc = state.pc;
  ctx->code_block = state.code_block;
  ctx->returning = state.returning;
  ctx->run_group = state.run_group;
  ctx->run_class = state.run_class;
  ctx->line_cache[0] = state.line_cache[0];
  ctx->line_cache[1] = state.line_cache[1];
  ctx->line_index = state.line_index;
  // The top entry is overwritten in place, so the number of entries stays the same.
  if (state.has_rtinst_entry)
    if (OB_RTINST_ENTRY* top = rtinst_top(ctx)) *top = state.rtinst_entry;
}

// The caller's state as the frame recorded it at the call: its program
// counter, block, group and class, current-instance pair and line words;
// the caller's routine instance is that of the frame below.
void enter_caller(obThis* ctx, const OB_ROUTINE_FRAME* frame) {
  ctx->pc = frame->caller_pc;
  ctx->code_block = frame->caller_code;
  ctx->run_group = OB_HNDL_GROUP(frame->caller);
  ctx->run_class = OB_HNDL_CLASS(frame->caller);
  // When the caller has no group, or its group is not found, current_group keeps the value it had
  // for the popped routine.
  if (OB_GROUP* group = ctx->run_group != OB_NO_GROUP ? ob_group_find(ctx, ctx->run_group) : nullptr)
    ctx->current_group = group;
  ctx->curr_rtinst = pointer_of<OB_OBJECT>(frame->state1);
  ctx->curr_args = pointer_of<OT_DATA_NODE>(frame->state2);
  // The flag belonged to the popped routine; its old value is in the saved state and comes back
  // with the push.
  ctx->returning = 0;
  ctx->line_cache[0] = static_cast<uint16_t>(frame->last_debug_line);
  ctx->line_cache[1] = static_cast<uint16_t>(frame->last_trace_line);
  // The answer is dropped: the call is made for its effect on the session, so it comes after the
  // caller's counter, block and line words are in place.
  rt_get_current_line(ctx);
  // The callee's frame is already off the stack, so the top is the caller's own frame. Popping the
  // bottom frame leaves none, and the current routine becomes null.
  const OB_ROUTINE_FRAME* below = ob_call_stack_top(ctx);
  ctx->current_routine = below ? below->routine : nullptr;
}

// Steps that can fail come first: a false answer means the frame is still on the stack and the
// execution state is unchanged. The frame is still read after the pop, by enter_caller, and stays
// referenced by the saved state.
bool pop_one(obThis* ctx) {
  SH_LIST* states = saved_states(ctx, true);
  if (!ob_call_stack_count(ctx) || !states) return false;
  auto* state = static_cast<RT_DBG_SAVED_STATE*>(kvstg_alc(ob_pool(ctx), sizeof(RT_DBG_SAVED_STATE), nullptr));
  if (!state) return false;
  OB_ROUTINE_FRAME* frame = ob_call_stack_top(ctx);
  save(ctx, frame, state);
  if (!shlist_insert(states, state)) {
    kvstg_fee(ob_pool(ctx), state);
    return false;
  }
  ob_call_stack_pop(ctx);
  // The test keeps the depth from going below zero.
  if (ctx->call_depth) ctx->call_depth--;
  enter_caller(ctx, frame);
  return true;
}

// Takes the most recently saved state, so frames return in the reverse order of their popping. If
// the stack refuses the frame, the state stays in the list.
bool push_one(obThis* ctx) {
  SH_LIST* states = saved_states(ctx, false);
  auto* state = states ? static_cast<RT_DBG_SAVED_STATE*>(shlist_get_last(states)) : nullptr;
  if (!state || !ob_call_stack_push(ctx, state->frame)) return false;
  // shlist_remove takes out the item at the list's current position, so the position is set on the
  // last item again right before it.
  shlist_get_last(states);
  shlist_remove(states);
  ctx->call_depth++;
  restore(ctx, *state);
  // Only the record is freed; the frame it pointed to is in use on the call stack again.
  kvstg_fee(ob_pool(ctx), state);
  return true;
}

}  // namespace

extern "C" {

// Stops at the first failure without undoing earlier pops: with two frames and n = 3, both come
// off and the answer is 0. Zero for n answers 1.
OBEXPORT int32_t OBAPI ob_dbg_pop_call_stack_ntimes(obThis* ctx, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i)
    if (!pop_one(ctx)) return 0;
  return 1;
}

// After popping inner and then outer, two pushes bring back outer and then inner. Asking for more
// than was saved restores what there is and answers 0.
OBEXPORT int32_t OBAPI ob_dbg_push_call_stack_ntimes(obThis* ctx, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i)
    if (!push_one(ctx)) return 0;
  return 1;
}

// The record comes from the session pool and belongs to the receiver. Its line is the session's
// current line rather than a frame field; after a pop the two agree because enter_caller has moved
// the session to the caller.
OBEXPORT RT_DEBUG_EVENT* OBAPI ob_get_current_stack_location(obThis* ctx) {
  const OB_ROUTINE_FRAME* frame = ob_call_stack_top(ctx);
  if (!frame) return nullptr;
  auto* record = static_cast<RT_DEBUG_EVENT*>(kvstg_alc(ob_pool(ctx), sizeof(RT_DEBUG_EVENT), nullptr));
  if (!record) return nullptr;
  // Leaves id at 0 and condition and watchpoint null, which rt_debug_notify relies on when it
  // fills in only the id.
  memset(record, 0, sizeof *record);
  record->class_handle = OB_HNDL(frame->group_id, frame->class_id);
  record->routine_id = frame->routine_id;
  record->line = static_cast<uint32_t>(rt_get_current_line(ctx));
  return record;
}

}  // extern "C"
