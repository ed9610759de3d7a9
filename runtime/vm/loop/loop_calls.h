// A code block's run between the caller's state saved and given back, and
// the calls between compiled routines that the fast copy of the loop
// carries out in its own dispatch: the callee's frame is opened as the
// invoke path opens it, a run of the fast copy nested in the caller's runs
// the callee's block, and when that block returns or stops the frame is
// closed and the caller's block goes on, without a guard or a setjmp of the
// callee's own.
#pragma once

#include <stdint.h>

#include "obinvoke.h"
#include "rtloop.h"

namespace loopcall {

// The test after handlers and backward jumps: an error stopped execution
// (the error flag is the session's stop word), or another thread asked for
// a halt.
inline bool must_stop(const obThis* ctx) { return (ctx->stop | ctx->halt_request) != 0; }

// The session's trace has the category on; profiling is on; watchpoints
// are set.
bool traced(const obThis* ctx, int32_t category);
bool profiling_on(const obThis* ctx);
bool watching(const obThis* ctx);
// Whether a block entered now runs in the debug copy: a line or p-code
// trace, profiling, debugging or watchpoints.
bool wants_debug_copy(const obThis* ctx);

// What a block's run keeps of the level that runs it.
struct CallerState {
  uint32_t pc;
  uint16_t group;
  uint16_t cls;
  void* block;
  uint32_t depth;  // expression-stack nodes in use
};

// Saves the caller's state, clears the line caches and makes the group and
// class of the block's frame (the newest, or none) the running ones.
CallerState enter_block(obThis* ctx, const OB_ROUTINE_FRAME* frame);
// The caller's state of a call whose frame was pushed at the caller's
// program counter in its running block, as the frame recorded it, with
// depth expression-stack nodes in use.
CallerState frame_caller(const OB_ROUTINE_FRAME* frame, uint32_t depth);
// The caller's state back, the returning flag cleared.
void restore_caller(obThis* ctx, const CallerState& saved);
// Makes the block the running one from its start, with room on the
// expression stack for its maximum above the depth nodes in use (as
// enter_block or the call's level found them); false when the stack cannot
// grow.
bool start_block(obThis* ctx, const OB_PCODE_BLK* block, uint32_t depth);
// After the block's run (ran: 1 to its end or a return, 0 stopped): a halt
// another thread asked for becomes the session's halt state, so that every
// enclosing level unwinds as well, and the caller's state is back. The
// run's answer, RT_LOOP_DONE or RT_LOOP_STOPPED.
int32_t leave_block(obThis* ctx, const CallerState& saved, int32_t ran);
// Runs the session's running block under a guard of its own, in the debug
// copy when debug is set, else in the fast copy (loop_run.cpp): 1 when it
// ran to its end or a return, 0 when it stopped.
int32_t run_guarded(obThis* ctx, const OB_PCODE_BLK* block, bool debug);

// A call the loop carries out in its own dispatch. The caller's state is
// the one its frame records (frame_caller): only the stack depth is kept.
struct Level {
  OB_LOOP_CALL call;
  uint32_t depth;
  OT_STACK_NODE* caller_result;  // the calling level's call-result node
  OT_STACK_NODE result;          // the called level's own
};

// The calls one run of the loop has open, innermost last. A call nested
// deeper takes the handler's way, which runs its block in a loop of its own.
constexpr uint32_t kLevels = 16;
struct Levels {
  uint32_t count = 0;
  Level at[kLevels];
  // The run's guard is set (rt_push_loop_guard): until then the fast copy
  // hands back kNeedsGuard before a handler or a call.
  bool guarded = false;
};
// run_fast's answer when it stopped before an instruction that needs the
// run's guard, with the session's program counter and stack top at it.
constexpr int32_t kNeedsGuard = -1;

enum class Opened {
  kByHandler,  // nothing done: the instruction goes to its handler
  kEnded,      // the call ended: the handler's answer is given
};

// A run of the loop's fast copy over the session's running block and the
// calls it opens on top of levels, result its call-result node: 1 when the
// block ran to its end or a return, 0 when it stopped.
using RunBlock = int32_t (*)(obThis* ctx, OT_STACK_NODE* result, Levels* levels);

// A call of a routine of the current object (SM_EVENTCALL) at the session's
// program counter, which is past the instruction, with its arguments on top
// of the expression stack. It runs in the loop when its route is kept and
// leads to a script routine, nothing traces and nothing asks for the debug
// copy: then its level is opened on top of levels, run runs the callee's
// block and the level is closed again, or the call ends before its block
// runs. answer: the handler's answer when the call ended.
Opened call_in_loop(obThis* ctx, const uint16_t* instruction, Levels& levels, OT_STACK_NODE* caller_result,
                    RunBlock run, int32_t* answer);

// Closes the innermost level after its block's run (ran as for leave_block):
// the caller's state back, the callee's frame closed, the call's failure
// raised as the handler raises it and the return value moved into the
// caller's call-result node. The handler's answer (1 go on, 0 stop).
int32_t close_call(obThis* ctx, Levels& levels, int32_t ran);

}  // namespace loopcall
