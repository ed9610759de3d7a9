// Runs one code block (rt_run_pcode_block), in the fast or the debug copy
// of the instruction loop, under the level's guard once the run needs it,
// and the calls between compiled routines that the fast copy carries out
// in its own dispatch (the block's entry and exit around a run are in line
// in loop_calls.h). The entry and the calls lie in the loop's unit, so that
// the loop and they call each other directly.
#include <setjmp.h>

#include "loop_calls.h"
#include "loop_hot.h"
#include "native_stack.h"
#include "core/api/obgeneration.h"
#include "core/api/obinvoke.h"
#include "core/api/obpcode.h"
#include "opcode_hot.h"
#include "core/api/otarglist.h"
#include "core/instructions/rtdot.h"
#include "core/api/rtloop.h"
#include "core/api/rtvmstate.h"
#include "shdbg.h"
#include "shlist.h"
#include "core/api/smopcode.h"

namespace {

using loopcall::must_stop;
using loopcall::profiling_on;
using loopcall::traced;
using loopcall::watching;

RT_DEBUG_CHECK g_debug_check = nullptr;

// A number outside the opcode set: no operands, the never-emitted handler.
constexpr SM_OPCODE_INFO kUnknownOpcode = {0, 0, nullptr, sm_never_emitted};

inline const SM_OPCODE_INFO* row_of(uint16_t op) {
  return op < SM_OPCODE_COUNT ? &sm_opcode_rows[op] : &kUnknownOpcode;
}

inline const uint16_t* instruction_at(const OB_PCODE_BLK* block, uint32_t pc) { return block->code + pc / 2; }
// Whether the fast copy may run the block: its code is padded, or it has
// none (the fast copy then ends its run at once).
inline bool runs_fast(const OB_PCODE_BLK* block) { return !block->code_length || ob_pcode_padded(block); }
// One past the block's last word.
inline const uint16_t* block_end(const OB_PCODE_BLK* block) { return block->code + (block->code_length + 1) / 2; }

constexpr uint32_t instruction_bytes(const SM_OPCODE_INFO* info) { return 2 + 2 * info->operand_words; }

// The instructions the fast copy carries out inline, numbered densely so
// that the dispatch is one jump table.
enum Hot : uint8_t {
  kByHandler,
  kPushLocalVar, kPushLocalVarLv, kPushLocalVarDouble, kPushConstLong,
  kAddLong, kSubLong, kMultLong, kModLong,
  kEqLong, kNeLong, kGtLong, kLtLong, kGeLong, kLeLong,
  kJump, kJumpFalse, kJumpTrue,
  kIncrLong, kDecrLong, kAssignLong,
  kAddDouble, kSubDouble, kMultDouble,
  kPushConstDouble, kAssignDouble, kUnboundedSubscript, kIndex, kIndexLv,
  kPushConstString, kCatString, kPushThis, kPushConstRef, kEventCall, kReturn, kPopNTimes,
  kDot, kDotLv, kDotDouble,
  kHotCount
};

struct HotOpcode {
  uint16_t op;
  Hot hot;
  uint32_t operand_words;
};
// The opcodes with an inline form, as the instruction set's definition
// marks them.
#define SM_HOT_ROW(op, form, words) {op, form, words},
constexpr HotOpcode kHotOpcodes[] = {SM_HOT_OPCODES(SM_HOT_ROW)};
#undef SM_HOT_ROW

// Each inline form carries out one opcode, so its instruction's size is a
// constant of the form.
constexpr bool one_opcode_per_form() {
  for (const HotOpcode& a : kHotOpcodes) {
    for (const HotOpcode& b : kHotOpcodes) {
      if (&a != &b && a.hot == b.hot) return false;
    }
  }
  return true;
}
static_assert(one_opcode_per_form(), "an inline form for one opcode only");
// The words of the instruction that the inline form carries out.
constexpr uint32_t form_words(Hot form) {
  for (const HotOpcode& h : kHotOpcodes) {
    if (h.hot == form) return 1 + h.operand_words;
  }
  return 0;
}

// Per opcode word the address of its inline form in the fast copy, that of
// the handler call for none: the fast copy's one lookup per instruction.
// Every 16-bit word has an entry (those outside the opcode set take the
// never-emitted handler), so the lookup needs no test. The padding's end
// word, past the last instruction of a padded block (which is all the fast
// copy runs), has the form that ends the block's run, so that stepping to
// the next instruction needs no end test either. Filled from the fast
// copy's forms' addresses, in the order of the Hot list, and its end form,
// when the library is loaded (kFormsFilled): a run does not ask whether it
// is.
const void* g_form_of[0x10000];
static_assert(OB_PCODE_END >= SM_OPCODE_COUNT, "no opcode is the padding's end word");

void fill_forms(const void* const* forms, const void* end_form) {
  for (const void*& form : g_form_of) form = forms[kByHandler];
  for (const HotOpcode& h : kHotOpcodes) g_form_of[h.op] = forms[h.hot];
  g_form_of[OB_PCODE_END] = end_form;
}

int32_t run_fast(obThis* ctx, OT_STACK_NODE* result, loopcall::Levels* levels, const uint16_t* code,
                 const uint16_t* end, const uint16_t* start);
int32_t run_guarded(obThis* ctx, const OB_PCODE_BLK* block, bool debug, OT_STACK_NODE* result,
                    loopcall::Levels& levels);

// Every lazy level of levels made real, outermost first: what a handler,
// an error's report or the release of a closing call's locals may read is
// then there.
__attribute__((noinline)) void make_real(obThis* ctx, loopcall::Levels& levels) {
  uint32_t lazy = levels.lazy;
  if (levels.host) {
    ob_host_call_make_real(ctx, levels.host);
    levels.host = nullptr;
    --lazy;
  }
  // A lazy level's return slot is named by the session for the newest
  // level, else by the caller_slot of the level above it.
  for (uint32_t i = levels.count - lazy; i != levels.count; ++i) {
    OB_LOOP_CALL* call = &levels.at[i].call;
    if (i + 1 == levels.count) {
      ctx->return_slot = ob_loop_call_make_real(ctx, call, ctx->return_slot);
    } else {
      OB_LOOP_CALL* above = &levels.at[i + 1].call;
      above->caller_slot = ob_loop_call_make_real(ctx, call, above->caller_slot);
    }
  }
  levels.lazy = 0;
}

// ot_take_call_result from a call that returned into the caller's
// call-result node itself (a call closed lazily): the slot read is a copy
// of the node, which the take writes, and no slot is the last one after.
__attribute__((noinline)) int32_t take_own_result(obThis* ctx, OT_STACK_NODE* result) {
  OT_STACK_NODE slot;
  ot_move_node(&slot, result);
  ctx->last_return_slot = &slot;
  const int32_t ok = ot_take_call_result(ctx, result);
  ctx->last_return_slot = nullptr;
  return ok;
}

// The return value of the call that ended last moved into the caller's
// call-result node. Its common case, a value that the call set and that is
// no real (which may have overflowed), is done here as ot_take_call_result
// does it: the node takes the slot's item and group, a value in the slot's
// own room into the node's room (ot_move_node). A call that closed lazily
// returned into the node already: its slot is the node, left as it is, and
// none is the last slot after (the node is the caller's, which a reader of
// the last slot is not to change). A real's overflow raises an error, whose
// report reads the levels: they are made real first.
int32_t take_result(obThis* ctx, loopcall::Levels& levels, OT_STACK_NODE* result) {
  auto* slot = ctx->last_return_slot;
  RT_VM_STATE* state = rt_vm_state(ctx);
  if (__builtin_expect(!slot || !state->return_set || slot->item.type == OT_REAL, 0)) {
    if (slot && slot->item.type == OT_REAL && levels.lazy) make_real(ctx, levels);
    return slot == result ? take_own_result(ctx, result) : ot_take_call_result(ctx, result);
  }
  state->return_set = 0;
  if (slot == result) {
    ctx->last_return_slot = nullptr;
    return 1;
  }
  ot_move_node(result, slot);
  slot->item.value = 0;
  return 1;
}

// The level's call closed: a lazy one closes as such unless its locals hold
// data whose release may run scripts, which see every level real. True
// when it closed lazily under the group generation of its opening: the
// caller's routine is current again and its tables stayed where they were.
inline bool close_call(obThis* ctx, loopcall::Levels& levels, loopcall::Level& level) {
  if (__builtin_expect(level.call.lazy, 1)) {
    if (const int closed = ob_loop_call_close_lazy(ctx, &level.call); __builtin_expect(closed != 0, 1)) {
      levels.lazy--;
      return closed == 1;
    }
    make_real(ctx, levels);
  }
  ob_loop_call_close(ctx, &level.call);
  return false;
}

// The level, the innermost of levels, closed after the answer of its
// block's run: the caller's state is back already. A run's answer
// (RT_LOOP_*) is a failure of the call only when negative, which raises an
// error: its report reads the levels, which are made real first. Kept, when
// given, is close_call's answer.
int32_t finish_level(obThis* ctx, loopcall::Levels& levels, loopcall::Level& level, int32_t answer,
                     bool* kept = nullptr) {
  if (__builtin_expect(answer < 0, 0) && levels.lazy) make_real(ctx, levels);
  const bool lazily = close_call(ctx, levels, level);
  if (kept) *kept = lazily;
  levels.count--;
  int32_t ok = __builtin_expect(answer >= 0, 1) ? 1 : ot_settle_invoke(ctx, answer);
  if (__builtin_expect(ok == 1, 1)) ok = take_result(ctx, levels, level.call.result);
  return ok;
}

// Closes the level, the innermost of levels, after its block's run (ran as
// for leave_block): the caller's state back, the callee's frame closed, the
// call's failure raised as the handler raises it and the return value
// moved into the caller's call-result node; packets the callee's block left
// on the stack are let go of (ot_release_packets_left). The handler's answer (1 go on,
// 0 stop). A frame the call stack no longer holds went with the others when
// the run ended inside the call (the debugger stopped it, which stops the
// block): the session is to stop, and the state stays as it is until a block
// that saved its own gives it back. (The debugger ends the run only in a
// handler, before which every level is real.) Kept: as finish_level's.
int32_t close_level(obThis* ctx, loopcall::Levels& levels, loopcall::Level& level, int32_t ran,
                    bool* kept = nullptr) {
  loopcall::trace_call(ctx, level, OB_ACT_EXIT);
  const OB_ROUTINE_FRAME* frame = level.call.frame;
  const loopcall::CallerState caller =
      __builtin_expect(ran != 0, 1) || level.call.lazy || ob_call_stack_newest(ctx) == frame
          ? loopcall::frame_caller(frame, level.depth)
          : loopcall::CallerState{ctx->pc, loopcall::running_group_class(ctx), ctx->code_block, level.depth};
  const int32_t answer = loopcall::leave_block(ctx, caller, ran);
  ot_release_packets_left(ctx, level.depth);
  return finish_level(ctx, levels, level, answer, kept);
}

enum class Opened {
  kByHandler,     // nothing done: the instruction goes to its handler
  kStopped,       // the call ended and the caller's block stops
  kEnded,         // the call ended and the caller's block goes on
  kEndedInScope,  // as kEnded, with the caller's scope as it was
};

// How a call that ended with the handler's answer (1 go on, 0 stop) leaves
// the caller's block: stopped by the answer, an error or another thread's
// halt request, or going on, in the caller's scope as it was or not.
inline Opened ended(const obThis* ctx, int32_t answer, bool in_scope) {
  if (__builtin_expect(!answer || must_stop(ctx), 0)) return Opened::kStopped;
  return in_scope ? Opened::kEndedInScope : Opened::kEnded;
}

// The entry's full tests, when the one test of call_in_loop found one of
// their words set: whether the call takes the handler's way (a trace or a
// debug copy's reason, a stop or a halt asked for); else the level's words
// of the activity trace are taken when profiling writes routines.
__attribute__((noinline, cold)) bool entry_watched(obThis* ctx, loopcall::Levels& levels, loopcall::Level& level,
                                                  const uint16_t* instruction, uint32_t generation) {
  using namespace loopcall;
  // With a trace on, the call takes the whole way, which writes its lines.
  if (call_watched(ctx) || must_stop(ctx)) return true;
  if ((ob_watched(ctx) & OB_WATCH_PROFILING) != 0 && profiling_wants(ctx, OB_ACT_ROUTINE))
    trace_call_words(ctx, level, levels.traced_class, instruction[1], instruction[3], generation);
  return false;
}

// A call of a routine of the current object (SM_EVENTCALL) at the session's
// program counter, which is past the instruction, with its arguments on top
// of the expression stack. It runs in the loop when its route is kept and
// leads to a script routine, nothing traces and nothing asks for the debug
// copy: then its level is opened on top of levels, lazily when it can be
// (a call that cannot be with lazy levels open makes them real first), a
// nested run of the fast copy runs the callee's block and the level is
// closed again, or the call ends before its block runs. The caller's scope
// (its routine's locals and constant pool) stays as it was when the call
// closed with the caller's routine current again under the group
// generation of the call: only a group loaded anew moves a routine's
// tables.
__attribute__((noinline, flatten)) Opened call_in_loop(obThis* ctx, const uint16_t* instruction, loopcall::Levels& levels,
                                                       OT_STACK_NODE* caller_result) {
  using namespace loopcall;
  // A call nested past the last level takes the handler's way.
  if (__builtin_expect(levels.count == kLevels, 0)) return Opened::kByHandler;
  const OB_ROUTINE* caller = ctx->current_routine;
  const uint32_t generation = obgroup::generation_now();
  // The level's address, computed once: the compiler would otherwise work
  // it out again from the count (a multiplication) at each of its uses
  // rather than keep it.
  Level* at = &levels.at[levels.count];
  asm("" : "+r"(at));
  Level& level = *at;
  // The slot and the argument count, the instruction's first two operands,
  // read as one word.
  uint32_t slot_and_count;
  memcpy(&slot_and_count, instruction + 1, sizeof slot_and_count);
  level.traced[0] = 0;
  level.call.result = caller_result;
  // The session's watch word, its stop word and another thread's halt
  // request, told by one test while none of them can apply.
  if (__builtin_expect((ob_watched(ctx) | static_cast<uint32_t>(ctx->stop | ctx->halt_request)) != 0, 0) &&
      entry_watched(ctx, levels, level, instruction, generation))
    return Opened::kByHandler;
  const OB_PCODE_BLK* block =
      ob_loop_call_open(ctx, instruction[3], slot_and_count, &level.call, levels.lazy, generation);
  if (__builtin_expect(!block, 0)) {
    if (!levels.lazy) return Opened::kByHandler;
    make_real(ctx, levels);
    block = ob_loop_call_open(ctx, instruction[3], slot_and_count, &level.call, 0, generation);
    if (!block) return Opened::kByHandler;
  }
  levels.count++;
  levels.lazy += level.call.lazy;
  ot_clear_node(&level.result);
  // The frame, pushed at the session's program counter in the running
  // block, holds the caller's state for its return.
  level.depth = rt_stack_depth(ctx);
  trace_entry(ctx, level);
  clear_lines(ctx);
  run_in_frame(ctx, *level.call.frame);
  // What rt_run_pcode_block does when the error flag is set on entry, or
  // the stack cannot grow: the block does not run.
  if (__builtin_expect(ctx->stop != 0, 0) && !ctx->halted) {
    restore_caller(ctx, frame_caller(level.call.frame, level.depth));
    trace_call(ctx, level, OB_ACT_EXIT);
    return ended(ctx, finish_level(ctx, levels, level, RT_LOOP_ERROR_PENDING), false);
  }
  const int32_t ran = start_called_block(ctx, block, level.depth) &&
                      run_fast(ctx, &level.result, &levels, block->code, block_end(block), block->code);
  bool kept = false;
  const int32_t answer = close_level(ctx, levels, level, ran, &kept);
  return ended(ctx, answer, kept || (ctx->current_routine == caller && obgroup::generation_now() == generation));
}

// GCC would merge the forms' identical ends, the dispatch of the next
// instruction, into one shared jump; apart, each form's jump has a history
// of its own for the processor's prediction. Its global common
// subexpression pass, which GCC's manual advises against for computed
// jumps, costs the forms registers across the jumps.
#if defined(__GNUC__) && !defined(__clang__)
#define KV_DISPATCH_APART __attribute__((optimize("no-crossjumping", "no-gcse")))
#else
#define KV_DISPATCH_APART
#endif

// The fast copy keeps the instruction pointer and the stack top in locals
// and carries out the hottest instructions' common cases inline
// (loop_hot.h); every other instruction goes to its handler through the
// table, with the session's program counter and stack top written back
// before the call and read again after it (jumps and returns are handlers'
// changes of both). An inline form cannot raise an error, so the stop test
// follows the handlers and the backward jumps only: another thread's halt
// request is seen at the next backward jump or handler, and the code
// between them, straight-line or jumping forward, is finite. The length of
// the text that the last append in place grew is kept until the next
// handler call, which may change any text. A field lvalue that the dot's
// form left without a packet is made one before a handler, a call (which
// may take it as an argument by reference) or a stop, and at the end of a
// run entered from outside (rtdot.h). Kept out of the function that
// calls setjmp, where the compiler keeps no variable in a register across
// calls. Runs the session's running block from the instruction at start,
// that of the session's program counter, which the caller knows; a call
// that opens a level in levels runs the callee's block in a run of its own,
// nested in this one, then closes the level, and this block goes on as
// after a handler that answered (its returning flag is clear again). The
// block's code is padded (runs_fast): stepping to the next instruction
// needs no end test, only a jump forward and a handler do. The block's
// first word (code) and one past its last (end) are arguments: left
// unchanged, they are read from the arguments' own stack slots, as an
// operand of the instruction that uses them, where a local copy would take
// a load of its own from its spill slot before every end test and jump. 1
// when the block ran to its end or a return, 0 when it stopped.
__attribute__((noinline)) KV_DISPATCH_APART int32_t run_fast(obThis* ctx, OT_STACK_NODE* result,
                                                            loopcall::Levels* levels, const uint16_t* const code,
                                                            const uint16_t* const end, const uint16_t* start) {
  using namespace loophot;
  // One label per inline form, in the order of the Hot list: every form
  // ends by going straight to the next instruction's form.
  static const void* const kForm[] = {
      &&by_handler,
      &&push_local_var, &&push_local_var_lv, &&push_local_var_double, &&push_const_long,
      &&add_long, &&sub_long, &&mult_long, &&mod_long,
      &&eq_long, &&ne_long, &&gt_long, &&lt_long, &&ge_long, &&le_long,
      &&jump, &&jump_false, &&jump_true,
      &&incr_long, &&decr_long, &&assign_long,
      &&add_double, &&sub_double, &&mult_double,
      &&push_const_double, &&assign_double, &&unbounded_subscript, &&index, &&index_lv,
      &&push_const_string, &&cat_string, &&push_this, &&push_const_ref, &&event_call, &&return_top,
      &&pop_n_times,
      &&dot, &&dot_lv, &&dot_double,
  };
  static_assert(sizeof kForm / sizeof kForm[0] == kHotCount, "a label for every inline form");
  // An empty block has run at once; a run without a session fills the
  // forms' table.
  if (start >= end) {
    if (!ctx) fill_forms(kForm, &&end_word);
    return 1;
  }
  Regs r{ctx->expr_top, start, code};
  Scope scope = scope_of(ctx);
  // A chain without text knows no block: its length and room are read only
  // for the block it names, so forgetting it is clearing its text.
  RT_APPEND_CHAIN chain;
  chain.text = nullptr;
  int32_t ok;
  auto pc_of = [&r] { return static_cast<uint32_t>(r.ip - r.code) * 2; };
  // The padding past the block's last instruction ends the run (end_word).
#define NEXT_INSTRUCTION() goto* g_form_of[r.ip[0]]
  // Past the form's instruction (and any it carried out with it), to the
  // next one.
#define STEP(hot)                \
  do {                           \
    r.ip += form_words(hot);     \
    NEXT_INSTRUCTION();          \
  } while (0)
  // The form's common case done, or left to the handler.
#define DONE_OR_HANDLER(done, hot) \
  do {                             \
    if (done) STEP(hot);           \
    goto by_handler;               \
  } while (0)
  // After a jump of the instruction at from: the stop test when it went
  // back (or to itself), the end test when it went forward, past the
  // padding, maybe.
#define AFTER_JUMP(from)                \
  do {                                  \
    if (r.ip <= (from)) {               \
      if (must_stop(ctx)) goto stopped; \
    } else if (r.ip >= end) {           \
      goto finished;                    \
    }                                   \
    NEXT_INSTRUCTION();                 \
  } while (0)
  // A form on the session that answers the new stack top, or null for the
  // handler (rtdot.h).
#define IN_PLACE_OR_HANDLER(form, hot)                       \
  do {                                                       \
    if (OT_STACK_NODE* top = form(ctx, r.ip, r.top)) {       \
      r.top = top;                                           \
      STEP(hot);                                             \
    }                                                        \
    goto by_handler;                                         \
  } while (0)
  // A store into an item in place, else through a field packet in place,
  // else left to the handler.
#define ITEM_OR_FIELD_STORE(item_form, field_form, hot) \
  do {                                                  \
    if (item_form(r.ip, r)) STEP(hot);                  \
    IN_PLACE_OR_HANDLER(field_form, hot);               \
  } while (0)
  // A long comparison: with the conditional jump after it, the jump is
  // decided as well.
#define COMPARE_LONG(rel, hot)                                                                     \
  do {                                                                                             \
    if (const uint16_t* conditional = compare_long(r, [](int32_t a, int32_t b) { return a rel b; })) \
      AFTER_JUMP(conditional);                                                                     \
    STEP(hot);                                                                                     \
  } while (0)

  goto* g_form_of[r.ip[0]];
push_local_var: {
    const OT_DATA_NODE* item = local_item(scope, r.ip);
    if (!item) goto by_handler;
    if (const uint16_t* conditional = push_locals(ctx, scope, item, r)) AFTER_JUMP(conditional);
    STEP(kPushLocalVar);
  }
push_local_var_lv: DONE_OR_HANDLER(push_local_var_lv(scope, r.ip, r), kPushLocalVarLv);
push_local_var_double: DONE_OR_HANDLER(push_local_var_double(scope, r.ip, r), kPushLocalVarDouble);
push_const_long: push_long(r.ip, r); fold_long_op(r); STEP(kPushConstLong);
push_const_double: {
    double constant;
    if (!const_double(ctx, scope, r.ip, constant)) goto by_handler;
    // With the double operation after it, the operation at once.
    switch (next_opcode(r, form_words(kPushConstDouble))) {
      case SM_ADD_DOUBLE:
        if (fold_double_op(constant, r, add_double)) STEP(kPushConstDouble);
        break;
      case SM_SUB_DOUBLE:
        if (fold_double_op(constant, r, sub_double)) STEP(kPushConstDouble);
        break;
      case SM_MULT_DOUBLE:
        if (fold_double_op(constant, r, mult_double)) STEP(kPushConstDouble);
        break;
      default: break;
    }
    push_double(constant, r);
    STEP(kPushConstDouble);
  }
push_const_string: DONE_OR_HANDLER(push_const_string(ctx, scope, r.ip, r), kPushConstString);
push_this: push_this(ctx, r); STEP(kPushThis);
push_const_ref: push_const_ref(scope, r.ip, r); STEP(kPushConstRef);
cat_string: DONE_OR_HANDLER(append_in_place(ctx, r.ip, r, chain, result), kCatString);
add_long: long_op(r, add32); STEP(kAddLong);
sub_long: long_op(r, sub32); STEP(kSubLong);
mult_long: long_op(r, mult32); STEP(kMultLong);
mod_long: DONE_OR_HANDLER(mod_long(r), kModLong);
eq_long: COMPARE_LONG(==, kEqLong);
ne_long: COMPARE_LONG(!=, kNeLong);
gt_long: COMPARE_LONG(>, kGtLong);
lt_long: COMPARE_LONG(<, kLtLong);
ge_long: COMPARE_LONG(>=, kGeLong);
le_long: COMPARE_LONG(<=, kLeLong);
jump: {
    const uint16_t* from = r.ip;
    jump(from, r);
    AFTER_JUMP(from);
  }
jump_false: {
    const uint16_t* from = r.ip;
    jump_false(from, r);
    AFTER_JUMP(from);
  }
jump_true: {
    const uint16_t* from = r.ip;
    jump_true(from, r);
    AFTER_JUMP(from);
  }
incr_long: DONE_OR_HANDLER(step_long(r.ip, r, 1u), kIncrLong);
decr_long: DONE_OR_HANDLER(step_long(r.ip, r, 0xFFFFFFFFu), kDecrLong);
assign_long: ITEM_OR_FIELD_STORE(assign_long, rt_assign_field_long, kAssignLong);
assign_double: ITEM_OR_FIELD_STORE(assign_double, rt_assign_field_double, kAssignDouble);
unbounded_subscript: DONE_OR_HANDLER(unbounded_subscript(r), kUnboundedSubscript);
index: DONE_OR_HANDLER(index_element<false>(ctx, r), kIndex);
index_lv: DONE_OR_HANDLER(index_element<true>(ctx, r), kIndexLv);
add_double: DONE_OR_HANDLER(double_op(r, add_double), kAddDouble);
sub_double: DONE_OR_HANDLER(double_op(r, sub_double), kSubDouble);
mult_double: DONE_OR_HANDLER(double_op(r, mult_double), kMultDouble);
pop_n_times: pop_n_times(r.ip, r, result); STEP(kPopNTimes);
  // Field access in place (rtdot.h).
dot: IN_PLACE_OR_HANDLER(rt_dot_in_place, kDot);
dot_lv: IN_PLACE_OR_HANDLER(rt_dot_lv_in_place, kDotLv);
dot_double: IN_PLACE_OR_HANDLER(rt_dot_double_in_place, kDotDouble);
return_top:
  if (!return_top(ctx, r.ip, r)) goto by_handler;
  r.ip += form_words(kReturn);
  goto finished;
event_call: {
    if (!levels->guarded) goto unguarded;
    if (rt_field_lvalue_waits(ctx)) rt_field_lvalue_make_real(ctx, r.top);
    ctx->pc = pc_of() + 2 * form_words(kEventCall);
    ctx->expr_top = r.top;
    const Opened opened = call_in_loop(ctx, r.ip, *levels, result);
    // The common outcome is told first, by one test.
    if (opened != Opened::kEndedInScope) {
      if (opened == Opened::kByHandler) goto by_handler;
      if (opened == Opened::kStopped) return 0;
      scope = scope_of(ctx);
    }
    // The call's frame gave the program counter back past the call, with
    // the returning flag clear; the callee may have moved the stack.
    r.ip += form_words(kEventCall);
    r.top = ctx->expr_top;
    chain.text = nullptr;
    NEXT_INSTRUCTION();
  }
by_handler: {
    if (!levels->guarded) goto unguarded;
    if (levels->lazy) make_real(ctx, *levels);
    if (rt_field_lvalue_waits(ctx)) rt_field_lvalue_make_real(ctx, r.top);
    const SM_OPCODE_INFO* info = row_of(r.ip[0]);
    ctx->pc = pc_of() + instruction_bytes(info);
    ctx->expr_top = r.top;
    ok = info->handler(ctx, r.ip, ctx, result, 0);
  }
  // After a handler.
  r.ip = code + ctx->pc / 2;
  r.top = ctx->expr_top;
  scope = scope_of(ctx);
  chain.text = nullptr;
  if (!ok || must_stop(ctx)) return 0;
  // A handler may have set the program counter anywhere (a jump's does).
  if (ctx->returning || r.ip >= end) goto finished;
  NEXT_INSTRUCTION();
  // The padding's end word, or the same word inside the code, which no
  // opcode has.
end_word:
  if (r.ip < end) goto by_handler;
  goto finished;
#undef COMPARE_LONG
#undef ITEM_OR_FIELD_STORE
#undef IN_PLACE_OR_HANDLER
#undef AFTER_JUMP
#undef DONE_OR_HANDLER
#undef STEP
#undef NEXT_INSTRUCTION
stopped:
  if (rt_field_lvalue_waits(ctx)) rt_field_lvalue_make_real(ctx, r.top);
  ctx->pc = pc_of();
  ctx->expr_top = r.top;
  return 0;
  // A handler or a call is next, which may reach code outside the machine
  // that halts: the run goes on from this instruction under its guard, in
  // the running block, which no inline form changes.
unguarded:
  ctx->pc = pc_of();
  ctx->expr_top = r.top;
  return run_guarded(ctx, ctx->code_block, false, result, *levels);
  // The block's end or a return: whoever ran the block gives the session
  // the caller's program counter back at once, so only the stack top is
  // written.
finished:
  ctx->expr_top = r.top;
  return 1;
}

// The fast copy's table, filled before any block runs.
[[maybe_unused]] const bool kFormsFilled = run_fast(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);

inline uint32_t override_pc(const obThis* ctx) { return static_cast<uint32_t>(ctx->next_instr); }

__attribute__((noinline)) int32_t run_debug(obThis* ctx, const OB_PCODE_BLK* block, OT_STACK_NODE* result) {
  int32_t ok = 1;
  while (!ctx->returning && ok == 1 && ctx->pc < block->code_length) {
    const uint16_t* instruction = instruction_at(block, ctx->pc);
    if (traced(ctx, RT_TRACE_LINES) || traced(ctx, RT_TRACE_PCODE) || profiling_on(ctx)) {
      rt_trace_instruction(ctx, RT_TRACE_PCODE, instruction);
    }
    if ((ctx->debugging || watching(ctx)) && block->line_count && g_debug_check) {
      ok = g_debug_check(ctx, instruction);
    }
    if (override_pc(ctx) != RT_NO_OVERRIDE) {
      ctx->pc = override_pc(ctx);
      ctx->next_instr = RT_NO_OVERRIDE;
      continue;
    }
    const SM_OPCODE_INFO* info = row_of(instruction[0]);
    ctx->pc += instruction_bytes(info);
    ctx->instr_count += 1;
    if (ok == 1) {
      const uint16_t debug_line = ctx->line_cache[0];
      ok = info->handler(ctx, instruction, ctx, result, 0);
      ctx->line_cache[0] = debug_line;
      if (must_stop(ctx)) ok = 0;
    }
  }
  return ok == 1;
}

// The rest of a block's run under this level's guard, in the chosen copy,
// the result node and the levels those of the run so far: an external
// halt on this thread resumes here, and the level then counts as stopped,
// with the calls the fast copy had open in its dispatch: each is closed as
// its level stopped (the halt set the stop word, so no caller goes on).
__attribute__((noinline)) int32_t run_guarded(obThis* ctx, const OB_PCODE_BLK* block, bool debug,
                                              OT_STACK_NODE* result, loopcall::Levels& levels) {
  RT_LOOP_GUARD guard;
  rt_push_loop_guard(&guard, ctx);
  levels.guarded = true;
  int32_t ok;
  if (setjmp(guard.resume) == 0) {
    ok = debug ? run_debug(ctx, block, result)
               : run_fast(ctx, result, &levels, block->code, block_end(block), instruction_at(block, ctx->pc));
  } else {
    ok = 0;
    // The levels live in memory that the fast copy changed through their
    // address, never in a register of this function.
    while (levels.count) close_level(ctx, levels, levels.at[levels.count - 1], 0);
  }
  rt_pop_loop_guard(&guard);
  return ok;
}

}  // namespace

namespace {

// The entered block's run (saved: the caller's state, as enter_block kept
// it) in the debug copy or the fast one, and its exit. Host: the call from
// outside whose block it is, when it is lazy (only for the fast copy).
// Code that is not padded (put into the block by another writer) runs in
// the debug copy, which tests for the end at every instruction. Only a
// handler or a call can reach code outside the machine that halts
// (rt_external_halt), and the inline forms call neither: the fast copy runs
// without the guard until its first handler or call, and a block that
// needs neither (a short event) never sets it.
inline int32_t run_entered(obThis* ctx, OB_PCODE_BLK* block, const loopcall::CallerState& saved, bool debug,
                           OB_LOOP_CALL* host = nullptr) {
  using namespace loopcall;
  // Each run nests on the thread's stack (the fast copy's calls nest
  // within it up to its last level): a recursion that would spend the
  // stack is stopped by an error here.
  if (__builtin_expect(native_stack_spent(), 0)) {
    native_stack_spent_error(ctx);
    return leave_block(ctx, saved, 0);
  }
  if (!start_block(ctx, block, saved.depth)) return leave_block(ctx, saved, 0);
  if (debug) debug_from_start(ctx);
  OT_STACK_NODE result;
  ot_clear_node(&result);
  Levels levels;
  if (host) {
    levels.host = host;
    levels.lazy = 1;
  }
  const int32_t ran = debug ? run_guarded(ctx, block, true, &result, levels)
                            : run_fast(ctx, &result, &levels, block->code, block_end(block), block->code);
  if (rt_field_lvalue_waits(ctx)) rt_field_lvalue_make_real(ctx, ctx->expr_top);
  return leave_block(ctx, saved, ran);
}

// A block's run from outside the loop (frame as for run_block) while
// something is watched, an error is pending or a halt is asked for: a
// pending error runs nothing, and a block entered while the session is to
// stop (a halted session's close event) runs its first instruction and
// stops, since the debug copy tests after every instruction and the fast
// copy only after jumps and handlers.
__attribute__((noinline)) int32_t run_block_watched(obThis* ctx, const OB_ROUTINE_FRAME* frame, OB_PCODE_BLK* block) {
  using namespace loopcall;
  const CallerState saved = enter_block(ctx, frame);
  if (ctx->stop && !ctx->halted) {
    restore_caller(ctx, saved);
    return RT_LOOP_ERROR_PENDING;
  }
  return run_entered(ctx, block, saved, wants_debug_copy(ctx) || must_stop(ctx) || !runs_fast(block));
}

// Whether a block entered from outside the loop takes run_block_watched's
// way: something is watched, an error is pending or a halt is asked for.
// The common case, none of them, is one test of the three words together,
// which the block's entry does not change. A begun trace that writes no
// routines or lines is no reason (ob_call_watched): the fast copy runs.
inline bool enters_watched(const obThis* ctx) {
  const uint32_t stop = static_cast<uint32_t>(ctx->stop | ctx->halt_request);
  if (__builtin_expect((ob_watched(ctx) | stop) == 0, 1)) return false;
  return stop || ob_call_watched(ctx);
}

// A block's run from outside the loop, frame the newest on the call stack
// (null when there is none; Framed: a call's, which is there), with the
// block's entry and exit in line.
template <bool kFramed>
inline int32_t run_block(obThis* ctx, const OB_ROUTINE_FRAME* frame, OB_PCODE_BLK* block) {
  using namespace loopcall;
  if (kFramed && !frame) __builtin_unreachable();
  if (enters_watched(ctx)) return run_block_watched(ctx, frame, block);
  return run_entered(ctx, block, enter_block(ctx, frame), !runs_fast(block));
}

}  // namespace

// The common case of rt_run_lazy_call_block is run_block's; the others run
// the call made real.
__attribute__((flatten)) int32_t rt_run_lazy_call_block(obThis* ctx, OB_LOOP_CALL* call, OB_PCODE_BLK* block) {
  using namespace loopcall;
  const OB_ROUTINE_FRAME* frame = call->frame;
  if (enters_watched(ctx) || !runs_fast(block)) {
    ob_host_call_make_real(ctx, call);
    return run_block<true>(ctx, frame, block);
  }
  return run_entered(ctx, block, enter_block(ctx, frame), false, call);
}

extern "C" OBEXPORT __attribute__((flatten)) int32_t OBAPI rt_run_pcode_block(obThis* ctx, OB_CLASS_DEF* /*def*/,
                                                                              OB_PCODE_BLK* block) {
  return run_block<false>(ctx, ob_call_stack_newest(ctx), block);
}

// Run on every block of a script call opened outside the loop, which
// knows the frame it pushed.
__attribute__((flatten)) int32_t rt_run_frame_block(obThis* ctx, const OB_ROUTINE_FRAME* frame, OB_PCODE_BLK* block) {
  return run_block<true>(ctx, frame, block);
}

extern "C" {

OBEXPORT RT_DEBUG_CHECK OBAPI rt_set_debug_check(RT_DEBUG_CHECK check) {
  RT_DEBUG_CHECK previous = g_debug_check;
  g_debug_check = check;
  return previous;
}

}  // extern "C"
