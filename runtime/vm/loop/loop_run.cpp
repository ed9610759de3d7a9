// Runs one code block: saves and restores the caller's state, makes room on
// the expression stack, installs the level's guard and runs the fast or the
// debug copy of the instruction loop.
#include <setjmp.h>

#include "kvstg.h"
#include "loop_hot.h"
#include "obinvoke.h"
#include "opcode_hot.h"
#include "rtloop.h"
#include "shdbg.h"
#include "shlist.h"
#include "smopcode.h"

namespace {

RT_DEBUG_CHECK g_debug_check = nullptr;

// A number outside the opcode set: no operands, the never-emitted handler.
constexpr SM_OPCODE_INFO kUnknownOpcode = {0, 0, nullptr, sm_never_emitted};

inline const SM_OPCODE_INFO* row_of(uint16_t op) {
  return op < SM_OPCODE_COUNT ? &sm_opcode_rows[op] : &kUnknownOpcode;
}

// The one test after every instruction: an error stopped execution (the
// error flag is the session's stop word), or another thread asked for a
// halt.
inline bool must_stop(const obThis* ctx) { return (ctx->stop | ctx->halt_request) != 0; }

bool traced(const obThis* ctx, int32_t category) {
  return ctx->trace && sh_dbg_query(static_cast<SH_DBG_CONTEXT*>(ctx->trace), category);
}

bool profiling_on(const obThis* ctx) {
  return ctx->profiling && static_cast<const uint32_t*>(ctx->profiling)[0] != 0;
}

bool watching(const obThis* ctx) {
  return ctx->watchpoints && shlist_get_count(static_cast<SH_LIST*>(ctx->watchpoints)) != 0;
}

bool wants_debug_copy(const obThis* ctx) {
  return traced(ctx, RT_TRACE_LINES) || traced(ctx, RT_TRACE_PCODE) || profiling_on(ctx) || ctx->debugging ||
         watching(ctx);
}

// Room for the block's maximum on top of the nodes in use, grown in steps
// of the maximum (at least RT_STACK_STEP nodes); false when the pool has no
// memory left (the stack is then as it was).
bool make_room(obThis* ctx, const OB_PCODE_BLK* block) {
  const uint32_t depth = ctx->expr_base ? rt_stack_depth(ctx) : 0;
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

inline const uint16_t* instruction_at(const OB_PCODE_BLK* block, uint32_t pc) { return block->code + pc / 2; }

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
  kPushConstString, kCatString, kPushThis, kPushConstRef,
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
// never-emitted handler), so the lookup needs no test. Made by the fast
// copy from its forms' addresses, in the order of the Hot list.
struct FormMap {
  const void* of[0x10000];
  explicit FormMap(const void* const* forms) {
    for (const void*& form : of) form = forms[kByHandler];
    for (const HotOpcode& h : kHotOpcodes) of[h.op] = forms[h.hot];
  }
};

// GCC would merge the forms' identical ends, the dispatch of the next
// instruction, into one shared jump; apart, each form's jump has a history
// of its own for the processor's prediction.
#if defined(__GNUC__) && !defined(__clang__)
#define KV_DISPATCH_APART __attribute__((optimize("no-crossjumping")))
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
// handler call, which may change any text. Kept out of the function that
// calls setjmp, where the compiler keeps no variable in a register across
// calls. 1 when the block ended by itself, 0 when it was stopped.
__attribute__((noinline)) KV_DISPATCH_APART int32_t run_fast(obThis* ctx, const OB_PCODE_BLK* block, OT_STACK_NODE* result) {
  using namespace loophot;
  const uint16_t* const code = block->code;
  const uint16_t* const end = code + (block->code_length + 1) / 2;
  Regs r{static_cast<OT_STACK_NODE*>(ctx->expr_top), code + ctx->pc / 2, code, end};
  Scope scope = scope_of(ctx);
  RT_APPEND_CHAIN chain{};
  auto pc_of = [&r] { return static_cast<uint32_t>(r.ip - r.code) * 2; };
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
      &&push_const_string, &&cat_string, &&push_this, &&push_const_ref,
  };
  static_assert(sizeof kForm / sizeof kForm[0] == kHotCount, "a label for every inline form");
  static const FormMap map(kForm);
  // The instruction being carried out; r.ip is past it once its form has
  // begun.
  const uint16_t* instruction = r.ip;
#define NEXT_INSTRUCTION()          \
  do {                              \
    if (r.ip >= end) goto finished; \
    instruction = r.ip;             \
    goto* map.of[instruction[0]];   \
  } while (0)
  // The start of an inline form: past its instruction.
#define FORM(label, hot) \
  label:                 \
  r.ip = instruction + form_words(hot);
  // The form's common case done, or left to the handler.
#define DONE_OR_HANDLER(done)     \
  do {                            \
    if (done) NEXT_INSTRUCTION(); \
    goto by_handler;              \
  } while (0)
  // After a jump of the instruction at from: the stop test when it went
  // back (or to itself).
#define AFTER_JUMP(from)                              \
  do {                                                \
    if (r.ip <= (from) && must_stop(ctx)) goto stopped; \
    NEXT_INSTRUCTION();                               \
  } while (0)
  // A long comparison: with the conditional jump after it, the jump is
  // decided as well.
#define COMPARE_LONG(rel)                                                                          \
  do {                                                                                             \
    if (const uint16_t* conditional = compare_long(r, [](int32_t a, int32_t b) { return a rel b; })) \
      AFTER_JUMP(conditional);                                                                     \
    NEXT_INSTRUCTION();                                                                            \
  } while (0)

  NEXT_INSTRUCTION();
FORM(push_local_var, kPushLocalVar) DONE_OR_HANDLER(push_local_var(scope, instruction, r));
FORM(push_local_var_lv, kPushLocalVarLv) DONE_OR_HANDLER(push_local_var_lv(scope, instruction, r));
FORM(push_local_var_double, kPushLocalVarDouble) DONE_OR_HANDLER(push_local_var_double(scope, instruction, r));
FORM(push_const_long, kPushConstLong) push_long(instruction, r); fold_long_op(r); NEXT_INSTRUCTION();
FORM(push_const_double, kPushConstDouble) DONE_OR_HANDLER(push_const_double(scope, instruction, r));
FORM(push_const_string, kPushConstString) DONE_OR_HANDLER(push_const_string(scope, instruction, r));
FORM(push_this, kPushThis) push_this(ctx, r); NEXT_INSTRUCTION();
FORM(push_const_ref, kPushConstRef) push_const_ref(scope, instruction, r); NEXT_INSTRUCTION();
FORM(cat_string, kCatString) DONE_OR_HANDLER(append_in_place(ctx, instruction, r, chain, result));
FORM(add_long, kAddLong) long_op(r, add32); NEXT_INSTRUCTION();
FORM(sub_long, kSubLong) long_op(r, sub32); NEXT_INSTRUCTION();
FORM(mult_long, kMultLong) long_op(r, mult32); NEXT_INSTRUCTION();
FORM(mod_long, kModLong) DONE_OR_HANDLER(mod_long(r));
FORM(eq_long, kEqLong) COMPARE_LONG(==);
FORM(ne_long, kNeLong) COMPARE_LONG(!=);
FORM(gt_long, kGtLong) COMPARE_LONG(>);
FORM(lt_long, kLtLong) COMPARE_LONG(<);
FORM(ge_long, kGeLong) COMPARE_LONG(>=);
FORM(le_long, kLeLong) COMPARE_LONG(<=);
FORM(jump, kJump) jump(instruction, r); AFTER_JUMP(instruction);
FORM(jump_false, kJumpFalse) jump_false(instruction, r); AFTER_JUMP(instruction);
FORM(jump_true, kJumpTrue) jump_true(instruction, r); AFTER_JUMP(instruction);
FORM(incr_long, kIncrLong) DONE_OR_HANDLER(step_long(instruction, r, 1u));
FORM(decr_long, kDecrLong) DONE_OR_HANDLER(step_long(instruction, r, 0xFFFFFFFFu));
FORM(assign_long, kAssignLong) DONE_OR_HANDLER(assign_long(instruction, r));
FORM(assign_double, kAssignDouble) DONE_OR_HANDLER(assign_double(instruction, r));
FORM(unbounded_subscript, kUnboundedSubscript) DONE_OR_HANDLER(unbounded_subscript(r));
FORM(index, kIndex) DONE_OR_HANDLER(index_element<false>(ctx, r));
FORM(index_lv, kIndexLv) DONE_OR_HANDLER(index_element<true>(ctx, r));
FORM(add_double, kAddDouble) DONE_OR_HANDLER(double_op(r, [](double a, double b) { return a + b; }));
FORM(sub_double, kSubDouble) DONE_OR_HANDLER(double_op(r, [](double a, double b) { return a - b; }));
FORM(mult_double, kMultDouble) DONE_OR_HANDLER(double_op(r, [](double a, double b) { return a * b; }));
by_handler: {
    const SM_OPCODE_INFO* info = row_of(instruction[0]);
    ctx->pc = static_cast<uint32_t>(instruction - code) * 2 + instruction_bytes(info);
    ctx->expr_top = r.top;
    const int32_t ok = info->handler(ctx, instruction, ctx, result, 0);
    r.ip = code + ctx->pc / 2;
    r.top = static_cast<OT_STACK_NODE*>(ctx->expr_top);
    scope = scope_of(ctx);
    chain = RT_APPEND_CHAIN{};
    if (!ok || must_stop(ctx)) return 0;
    if (ctx->returning) goto finished;
    NEXT_INSTRUCTION();
  }
#undef COMPARE_LONG
#undef AFTER_JUMP
#undef DONE_OR_HANDLER
#undef FORM
#undef NEXT_INSTRUCTION
stopped:
  ctx->pc = pc_of();
  ctx->expr_top = r.top;
  return 0;
finished:
  ctx->pc = pc_of();
  ctx->expr_top = r.top;
  return 1;
}

inline uint32_t override_pc(const obThis* ctx) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ctx->next_instr)); }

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
      ctx->next_instr = reinterpret_cast<void*>(static_cast<uintptr_t>(RT_NO_OVERRIDE));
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

// Runs the chosen copy under this level's guard: an external halt on this
// thread resumes here, and the level then counts as stopped.
int32_t run_guarded(obThis* ctx, const OB_PCODE_BLK* block, bool debug) {
  OT_STACK_NODE result = {};
  RT_LOOP_GUARD guard;
  rt_push_loop_guard(&guard, ctx);
  int32_t ok;
  if (setjmp(guard.resume) == 0) {
    ok = debug ? run_debug(ctx, block, &result) : run_fast(ctx, block, &result);
  } else {
    ok = 0;
  }
  rt_pop_loop_guard(&guard);
  return ok;
}

// The group and class the block runs in: those of the newest frame (the
// caller pushed it); the group stays the current one when the frame names
// none.
void enter_routine(obThis* ctx) {
  SH_LIST* frames = static_cast<SH_LIST*>(ctx->call_stack);
  const auto* frame = frames ? static_cast<const OB_ROUTINE_FRAME*>(shlist_get_last(frames)) : nullptr;
  if (!frame) return;
  if (frame->group_id != OB_NO_GROUP) ctx->run_group = frame->group_id;
  ctx->run_class = frame->class_id;
}

}  // namespace

extern "C" {

OBEXPORT RT_DEBUG_CHECK OBAPI rt_set_debug_check(RT_DEBUG_CHECK check) {
  RT_DEBUG_CHECK previous = g_debug_check;
  g_debug_check = check;
  return previous;
}

OBEXPORT int32_t OBAPI rt_run_pcode_block(obThis* ctx, OB_CLASS_DEF* /*def*/,
                                                                OB_PCODE_BLK* block) {
  const uint32_t saved_pc = ctx->pc;
  const uint16_t saved_group = ctx->run_group;
  const uint16_t saved_class = ctx->run_class;
  void* const saved_block = ctx->code_block;
  const uint32_t saved_depth = ctx->expr_base ? rt_stack_depth(ctx) : 0;

  ctx->line_cache[0] = RT_NO_LINE;
  ctx->line_cache[1] = RT_NO_LINE;
  ctx->line_index = 0;
  enter_routine(ctx);

  int32_t answer = RT_LOOP_DONE;
  int32_t ok = 1;
  if (!ctx->halted && ctx->stop) {
    answer = RT_LOOP_ERROR_PENDING;
  } else {
    ctx->pc = 0;
    ctx->returning = 0;
    ctx->next_instr = reinterpret_cast<void*>(static_cast<uintptr_t>(RT_NO_OVERRIDE));
    ctx->code_block = block;
    if (!make_room(ctx, block)) {
      ok = 0;
    } else {
      // A block entered while the session is to stop (a halted session's
      // close event) runs its first instruction and stops: the debug copy
      // tests after every instruction, the fast copy only after jumps and
      // handlers.
      ok = run_guarded(ctx, block, wants_debug_copy(ctx) || must_stop(ctx));
    }
    // A halt another thread asked for becomes the session's halt state, so
    // that every enclosing level unwinds as well.
    if (ctx->halt_request) rt_take_halt_request(ctx);
    if (!ok) answer = RT_LOOP_STOPPED;
  }

  ctx->pc = saved_pc;
  ctx->run_group = saved_group;
  ctx->run_class = saved_class;
  ctx->code_block = saved_block;
  ctx->returning = 0;
  if (ok && answer == RT_LOOP_DONE && ctx->expr_base && rt_stack_depth(ctx) != saved_depth &&
      traced(ctx, RT_TRACE_CALLS)) {
    _sh_dbg_out(RT_TRACE_CALLS, "stack size changed during a routine call\n");
  }
  return answer;
}

}  // extern "C"
