// A code block's run between the caller's state saved and given back, and
// the calls between compiled routines that the fast copy of the loop
// carries out in its own dispatch: the callee's frame is opened as the
// invoke path opens it (or lazily, its records for the readers beside the
// loop written only before a handler runs), a run of the fast copy nested
// in the caller's runs the callee's block, and when that block returns or
// stops the frame is closed and the caller's block goes on, without a
// guard or a setjmp of the callee's own.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "core/api/obinvoke.h"
#include "core/api/obmgr.h"
#include "core/api/obtrace.h"
#include "core/api/rtloop.h"
#include "core/api/rtrunctl.h"

// The functions of the loop's own units are called without the address
// table of the library: a block's entry then sets no register to it, since
// only its rare paths call out.
#pragma GCC visibility push(hidden)
namespace loopcall {

// The test after handlers and backward jumps: an error stopped execution
// (the error flag is the session's stop word), or another thread asked for
// a halt.
inline bool must_stop(const obThis* ctx) { return (ctx->stop | ctx->halt_request) != 0; }

// The session's trace has the category on; the activity trace is begun
// with lines on (only lines need the debug copy); watchpoints are set.
bool traced(const obThis* ctx, int32_t category);
bool profiling_on(const obThis* ctx);
// The attached profiling options' answer for the kind: begun with it on.
inline bool profiling_wants(const obThis* ctx, uint32_t kind) {
  const uint32_t* options = ctx->profiling;
  return options && options[OB_PROFILE_BEGUN] && (options[OB_PROFILE_KINDS] & (1u << kind));
}
bool watching(const obThis* ctx);
// Lines profiled, debugging or watchpoints: the debug copy's reasons
// beside a trace.
bool debug_state_on(const obThis* ctx);
// A line or p-code trace, or one of the debug copy's other reasons.
bool debug_copy_reason(const obThis* ctx);
// Whether a block entered now runs in the debug copy: a line or p-code
// trace, profiling, debugging or watchpoints. The common case, no trace on
// and no debug state at all, is the session's watch word alone.
inline bool wants_debug_copy(const obThis* ctx) { return ob_watched(ctx) && debug_copy_reason(ctx); }
// A trace or any of the debug copy's reasons, which make a call take the
// whole way: the session's watch word answers the common case, none of
// them attached. A word of the profiling bit alone, an activity trace open
// and nothing else attached, leaves only the lines profiled to ask: each of
// the other reasons has its bit.
inline bool call_watched(const obThis* ctx) {
  const uint32_t watched = ob_watched(ctx);
  if (__builtin_expect(watched == 0, 1)) return false;
  if (watched == OB_WATCH_PROFILING) return profiling_on(ctx);
  return ob_trace_active(ctx) || debug_state_on(ctx);
}

// The running group and class words, which lie side by side, as one word:
// the group in the low half. Read and written whole, they take one load
// and one store, where apart the compiler merges the two stores into one
// through an address that it keeps aside.
static_assert(offsetof(obThis, run_class) == offsetof(obThis, run_group) + 2, "class word after the group");
inline uint32_t running_group_class(const obThis* ctx) {
  uint32_t word;
  memcpy(&word, &ctx->run_group, sizeof word);
  return word;
}

// What a block's run keeps of the level that runs it.
struct CallerState {
  uint32_t pc;
  uint32_t group_class;  // the running group (low half) and class (high half), as a frame records them
  OB_PCODE_BLK* block;
  uint32_t depth;  // expression-stack nodes in use
};

// Clears the line caches. Both are cleared in one store of an immediate
// word: apart, the compiler merges the two stores into one of a word that
// it loads from its constants.
inline void clear_lines(obThis* ctx) {
  static_assert(sizeof ctx->line_cache == sizeof(uint32_t), "two line caches in one word");
  const uint32_t no_lines = RT_NO_LINE | RT_NO_LINE << 16;
  memcpy(ctx->line_cache, &no_lines, sizeof no_lines);
  ctx->line_index = 0;
}

// The group and class the block runs in: those of its frame (the caller
// pushed it); the group stays the current one when the frame names none.
// The frame's two words are read, and the session's written, as one.
static_assert(offsetof(OB_ROUTINE_FRAME, class_id) == offsetof(OB_ROUTINE_FRAME, group_id) + 2,
              "the frame's class word after its group word");
inline void run_in_frame(obThis* ctx, const OB_ROUTINE_FRAME& frame) {
  uint32_t group_class;
  memcpy(&group_class, &frame.group_id, sizeof group_class);
  if (static_cast<uint16_t>(group_class) == OB_NO_GROUP) group_class = (group_class & 0xFFFF0000u) | ctx->run_group;
  memcpy(&ctx->run_group, &group_class, sizeof group_class);
}

// Saves the caller's state, clears the line caches and makes the group and
// class of the block's frame (the newest, or none) the running ones. Before
// the stack is made its base and top are both null: no node is in use.
inline CallerState enter_block(obThis* ctx, const OB_ROUTINE_FRAME* frame) {
  const CallerState saved{ctx->pc, running_group_class(ctx), ctx->code_block, rt_stack_depth(ctx)};
  clear_lines(ctx);
  if (frame) run_in_frame(ctx, *frame);
  return saved;
}

// The caller's state of a call whose frame was pushed at the caller's
// program counter in its running block, as the frame recorded it, with
// depth expression-stack nodes in use.
inline CallerState frame_caller(const OB_ROUTINE_FRAME* frame, uint32_t depth) {
  return CallerState{frame->caller_pc, frame->caller, frame->caller_code, depth};
}

// The caller's state back, the returning flag cleared.
inline void restore_caller(obThis* ctx, const CallerState& saved) {
  ctx->pc = saved.pc;
  memcpy(&ctx->run_group, &saved.group_class, sizeof saved.group_class);
  ctx->code_block = saved.block;
  ctx->returning = 0;
}

// The expression stack grown so that the block's maximum fits above the
// depth nodes in use (loop_calls.cpp); false when the pool has no memory
// left (the stack is then as it was).
bool grow_stack(obThis* ctx, const OB_PCODE_BLK* block, uint32_t depth);

// Makes the block the running one, with room on the expression stack for
// its maximum above the depth nodes in use (as enter_block found them);
// false when the stack cannot grow. The returning flag is cleared: a block
// may be run while a closing call keeps the flag of its caller's return.
// The program counter and the next-instruction override are the debug
// copy's (debug_from_start): the fast copy takes the instruction it starts
// at as an argument, writes the program counter before whatever reads it
// and never reads the override.
inline bool start_block(obThis* ctx, const OB_PCODE_BLK* block, uint32_t depth) {
  ctx->returning = 0;
  ctx->code_block = const_cast<OB_PCODE_BLK*>(block);
  if (ctx->expr_base && depth + block->max_stack <= ctx->expr_capacity) return true;
  return grow_stack(ctx, block, depth);
}
// The debug copy's start of the running block at its first instruction,
// with no override.
inline void debug_from_start(obThis* ctx) {
  ctx->pc = 0;
  ctx->next_instr = RT_NO_OVERRIDE;
}
// The same for the block of a call that the fast copy runs in its own
// dispatch: the stack is made, the caller's nodes are on it, and the
// returning flag is clear, since the fast copy ends a block's run at a
// handler that sets it.
inline bool start_called_block(obThis* ctx, const OB_PCODE_BLK* block, uint32_t depth) {
  ctx->code_block = const_cast<OB_PCODE_BLK*>(block);
  return depth + block->max_stack <= ctx->expr_capacity || grow_stack(ctx, block, depth);
}

// rt_take_halt_request (loop_calls.cpp).
void take_halt_request(obThis* ctx);

// The line of the call trace when a call left the stack deeper or shallower
// than it found it (loop_calls.cpp).
void trace_stack_change(const obThis* ctx, uint32_t depth);

// After the block's run (ran: 1 to its end or a return, 0 stopped): a halt
// another thread asked for becomes the session's halt state, so that every
// enclosing level unwinds as well, and the caller's state is back. The
// run's answer, RT_LOOP_DONE or RT_LOOP_STOPPED. The common case, no halt
// asked for and nothing watched (a trace is watched), is one test of the
// two words together.
inline int32_t leave_block(obThis* ctx, const CallerState& saved, int32_t ran) {
  if (__builtin_expect((static_cast<uint32_t>(ctx->halt_request) | ob_watched(ctx)) != 0, 0)) {
    if (ctx->halt_request) take_halt_request(ctx);
    restore_caller(ctx, saved);
    if (ran && ob_trace_active(ctx)) trace_stack_change(ctx, saved.depth);
  } else {
    restore_caller(ctx, saved);
  }
  return ran ? RT_LOOP_DONE : RT_LOOP_STOPPED;
}

// A call the loop carries out in its own dispatch. The caller's state is
// the one its frame records (frame_caller): only the stack depth is kept.
struct Level {
  OB_LOOP_CALL call;
  uint32_t depth;
  OT_STACK_NODE result;  // the called level's own call-result node (the caller's is call.result)
  // The words of the call's Routine records when the activity trace writes
  // them (the class and group word 0 when it does not): its entry is
  // written once the call opened, its exit when the level closes.
  uint32_t traced[3];
};

// The first word of the Routine records of the calls through one class id
// of one group (the runtime class's class and group), as a run found it
// under a group generation: the runtime class that a class id names stays
// the same until a group loads.
struct TracedClass {
  const void* group = nullptr;  // none found yet
  uint32_t generation;
  uint32_t word;
  uint16_t class_id;
};

// Takes the words of the Routine records of a call of the current object
// by slot through the class (W1 and W3 of SM_EVENTCALL), for a level left
// untraced until then, when the trace writes routines (the caller asked
// profiling_wants); the class word is the run's known one when the call
// goes through the same class of the same group under the same generation.
// The level stays untraced when the class has no runtime class.
void trace_call_words(obThis* ctx, Level& level, TracedClass& known, uint16_t slot, uint16_t class_id,
                      uint32_t generation);
// The entry record of a traced level, once its call opened: the trace
// still writes routines, since nothing ran since its words were taken.
void trace_call_entry(obThis* ctx, const Level& level);
inline void trace_entry(obThis* ctx, const Level& level) {
  if (__builtin_expect(level.traced[0] != 0, 0)) trace_call_entry(ctx, level);
}
// A record of a traced level when the trace still writes routines (a
// script the call ran may have ended or closed it).
void trace_call_record(obThis* ctx, const Level& level, uint32_t sub_kind);
inline void trace_call(obThis* ctx, const Level& level, uint32_t sub_kind) {
  if (__builtin_expect(level.traced[0] != 0, 0)) trace_call_record(ctx, level, sub_kind);
}

// The calls one run of the loop has open, innermost last. A call nested
// deeper takes the handler's way, which runs its block in a loop of its own.
// A recursion's calls lie mostly at its deepest levels: with room for fewer
// levels than it goes deep, the calls at the level past the last take the
// handler's way, a tenth of the calls of a recursive fib(27) with 16. The
// levels live in the frame of the run that opens them (84 bytes each).
constexpr uint32_t kLevels = 64;
struct Levels {
  uint32_t count = 0;
  // The run's guard is set (rt_push_loop_guard): until then the fast copy
  // sets it before a handler or a call and goes on under it.
  bool guarded = false;
  // The innermost `lazy` levels are lazy (ob_loop_call_open): before the
  // run leaves its inline forms for a handler, which may read the records
  // they skipped, they are made real (make_real in loop_run.cpp). A byte
  // beside the guard's, so that a run's start clears both in one store.
  // The count includes the host's call while it is lazy.
  uint8_t lazy = 0;
  // The call from outside whose block the run runs, while it is lazy
  // (rt_run_lazy_call_block): the oldest lazy call, below every level.
  OB_LOOP_CALL* host = nullptr;
  Level at[kLevels];
  // The class word of the calls the run traced last (trace_call_words).
  TracedClass traced_class;
};
static_assert(kLevels <= 0xFF, "the lazy levels counted in a byte");

}  // namespace loopcall
#pragma GCC visibility pop
