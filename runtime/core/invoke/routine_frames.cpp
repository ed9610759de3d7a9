// Call-stack frames and routine instances: one frame and one routine
// instance per running script call, pushed before its code block runs and
// popped when it returns; and a script call's two halves around the run of
// its block, those of the synchronous call, of a call from outside whose
// route is kept and of a call that the loop runs in its own dispatch (one
// unit, so that every call's steps are inlined).
#include <ctype.h>
#include <emmintrin.h>
#include <strings.h>

#include <algorithm>

#include <string>

#include "core/api/obgeneration.h"
#include "core/types/overload_local.h"
#include "core/types/routines_local.h"
#include "call_route.h"
#include "frame_arena.h"
#include "invoke_dispatch.h"
#include "invoke_local.h"
#include "core/api/obinvoke.h"
#include "core/api/oblookup.h"
#include "core/api/obgroup.h"
#include "core/api/obpcode.h"
#include "core/api/obproto.h"
#include "core/api/obref.h"
#include "core/api/obroutlist.h"
#include "core/api/obtypedef.h"
#include "core/api/otarglist.h"
#include "core/api/otvalue.h"
#include "shgrwblk.h"
#include "core/api/obmgr.h"
#include "core/api/rtdebug.h"
#include "core/api/rtloop.h"
#include "core/api/rtvmstate.h"
#include "core/instructions/otpacketstore.h"

namespace {

// Whether a by-value argument's data is still the caller's: a variable's
// text, double, decimal, date, time or datetime pushed as shared data, a
// double or decimal in the room of an expression-stack node, which moves
// when the stack grows while the callee runs, or a text, date or time
// constant pushed as the constant pool holds it (the pool keeps its own).
// Most arguments are of other types: one test of a bit of the type's low
// five bits tells them (a class id whose low bits name such a type is
// told by the full type after).
constexpr uint32_t kHeldTypes = 1u << OT_DOUBLE | 1u << OT_DECIMAL | 1u << OT_STRING | 1u << OT_DATE |
                                1u << OT_TIME | 1u << OT_DATETIME;
bool held_by_caller(const obThis* ctx, const OT_DATA_NODE& arg) {
  if (!(kHeldTypes >> (arg.type & 31u) & 1u) || arg.type >= 32) return false;
  const bool number = arg.type == OT_DOUBLE || arg.type == OT_DECIMAL;
  if ((arg.flags & (OT_FLAG_NULL | OT_FLAG_ARRAY)) || !arg.value) return false;
  if (ot_data_lent(&arg)) return OT_STYLE(arg.flags) == OT_STYLE_HEAP;
  if (!number) return rt_pool_constant(ctx, &arg);
  const auto* data = reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(arg.value));
  const auto* stack = reinterpret_cast<const uint8_t*>(ctx->expr_base);
  return stack && data >= stack && data < stack + ctx->expr_capacity * sizeof(OT_STACK_NODE);
}

// Whether a bound local holds an object reference that it is to register
// as a holder of the instance: an object's item held on the heap, no NULL,
// array, class reference constant or reference packet. The class type is
// told first by one test of the type word: most arguments are of others.
inline bool holds_object(uint32_t words, uint32_t value) {
  if ((words >> 16) < 0x4000u || !value) return false;
  constexpr uint32_t kTold = OT_FLAG_NULL | OT_FLAG_CONST_CLASSREF | OT_FLAG_ARRAY | OT_STYLE_MASK;
  return (words & kTold) == OT_STYLE_HEAP << OT_STYLE_SHIFT && (words & OT_FLAG_REFMASK) != OT_PASS_REFPAK;
}

// The local, declared of type declared, takes the argument over as it is: a
// reference packet or a read-only value stays the caller's (a routine
// instance's release passes such items over), a plain value's data belongs
// to the callee from now on; data the caller still holds is copied for the
// local. A local declared as any takes the argument's type as well. Bit 0
// of readonly marks the argument as passed read-only (the other bits are
// the next arguments').
inline void bind_arg(obThis* ctx, OT_DATA_NODE& local, uint16_t declared, const OT_DATA_NODE& arg,
                     uint32_t readonly) {
  // The flag and type words changed in a register and stored as one word
  // beside the value word (ot_copy_item): a store of the type word over
  // them would keep the callee's first read of the local waiting.
  uint32_t words = ot_word_at(&arg.flags);
  if (readonly & 1u) words |= OT_FLAG_REFMASK;
  if (declared != OT_ANY) words = (words & 0xFFFFu) | uint32_t{declared} << 16;
  local.value = arg.value;
  memcpy(&local.flags, &words, sizeof words);
  // Past the type codes, no data is the caller's. An object parameter is
  // one of the instance's holders, as any local that an object is assigned
  // to: the instance's destruction while the routine runs clears it, and
  // its release lets go of the instance.
  if (arg.type >= 32) {
    if (holds_object(words, arg.value))
      ob_inst_reflist_add(reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(arg.value)), &local.value, 1);
    return;
  }
  if (!held_by_caller(ctx, arg)) return;
  // A variable's data passed read-only stays the caller's: the variable
  // outlives the call and the callee does not change it.
  if ((readonly & 1u) && ot_data_lent(&arg)) return;
  local.flags = static_cast<uint16_t>(OT_WITH_STYLE(arg.flags & ~OT_FLAG_REFMASK, OT_STYLE_HEAP));
  ot_dup_heap_value(ctx, &local);
}

// The locals of a pushed frame's routine instance as the push found them,
// so that the binding does not read them again from the instance it
// wrote: their values, their count and the entries of the record's local
// table that declare them.
struct FrameLocals {
  OB_LOOKUP_ENTRY* slots;
  uint32_t count;
  const OB_LOOKUP_ENTRY* declared;
};

// The first n locals bound to the arguments, bit i of readonly marking
// argument i as passed read-only. Without kReadonly no argument is (most
// calls): the loop then neither tests nor shifts the bits. The arguments'
// places are read once: the locals written may lie anywhere for the
// compiler.
template <bool kReadonly>
void bind_each(obThis* ctx, const FrameLocals& locals, const CallArgs& args, uint32_t n) {
  const OB_LOOKUP_ENTRY* declared = locals.declared;
  const uint8_t* at = args.first;
  const uint32_t stride = args.stride;
  uint32_t readonly = kReadonly ? args.readonly : 0;
  for (OB_LOOKUP_ENTRY *slot = locals.slots, *end = slot + n; slot != end;
       ++slot, ++declared, at += stride, readonly >>= 1)
    bind_arg(ctx, slot->value, declared->value.type, *reinterpret_cast<const OT_DATA_NODE*>(at), readonly);
}

// The locals of a routine instance bound to the arguments: each is written
// here whole, with the type its record declares (the frame left the bound
// ones unset). False when the routine has fewer locals than arguments:
// those that have one are bound all the same. Fits: the caller saw that
// the routine has a local for every argument.
template <bool kFits = false>
bool bind_args(obThis* ctx, const FrameLocals& locals, const CallArgs& args, uint32_t count) {
  const uint32_t n = kFits || count <= locals.count ? count : locals.count;
  if (args.readonly)
    bind_each<true>(ctx, locals, args, n);
  else
    bind_each<false>(ctx, locals, args, n);
  return n == count;
}

// The current instance and argument array of the routine that makes a
// call, which its frame records.
struct CallerState {
  uint32_t instance;
  uint32_t args;
};
// The session's current ones, read before the call's running-instance
// entry makes the callee's instance current.
CallerState current_state(const obThis* ctx) {
  return CallerState{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ctx->curr_rtinst)),
                     static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ctx->curr_args))};
}
// For a frame pushed after the invoke path made the callee's instance
// current: the running-instance entry it pushed for the call keeps the
// caller's. Without an entry the session's current ones are the caller's.
CallerState caller_state(const obThis* ctx) {
  const auto* entries = ctx->rtinst_stack;
  if (entries && entries->count && entries->data) {
    const OB_RTINST_ENTRY& top = static_cast<const OB_RTINST_ENTRY*>(entries->data)[entries->count - 1];
    return CallerState{top.saved_instance, top.saved_args};
  }
  return current_state(ctx);
}

// A record's locals: the entries of its local table.
inline OB_LOCALS record_locals(const OB_ROUTINE* routine) {
  const OB_LOOKUP* table = routine->locals.lookup;
  return table && table->entries ? OB_LOCALS{table->entries, table->count} : OB_LOCALS{nullptr, 0};
}

// The words of a routine record before its values (value_slots), in
// three moves of 16, 16 and 8 bytes, the last overlapping the second.
inline void copy_record_head(OB_ROUTINE* to, const OB_ROUTINE* from) {
  static_assert(offsetof(OB_ROUTINE, value_slots) == 38, "the record's head is 38 bytes");
  const auto* src = reinterpret_cast<const uint8_t*>(from);
  auto* dst = reinterpret_cast<uint8_t*>(to);
  const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
  const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 16));
  const __m128i last = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(src + 30));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), first);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 16), second);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + 30), last);
}

// The frame and a routine instance of the record in the session's frame
// arena: the instance takes the record's words and shares its local table,
// and its locals beyond the first bound ones take the record's values and
// get values of their own (the binding writes the bound ones whole at
// once), their constants read from the routine's group, which the call
// has not made current yet. False when the arena has no room.
bool in_arena(obThis* ctx, OB_GROUP* group, const OB_ROUTINE* routine, uint32_t bound, OB_ROUTINE_FRAME** frame,
              FrameLocals* locals) {
  const OB_LOCALS record = record_locals(routine);
  ArenaFrame a;
  if (!frame_arena_take(ctx, record.count, &a)) return false;
  copy_record_head(a.routine, routine);
  a.routine->value_slots = a.value_slots;
  a.routine->value_count = record.count;
  // Most routines have a few locals: copied here rather than through a
  // call of the C library, only the values, and only those of the locals
  // that no argument binds (the binding writes the others whole).
  for (uint32_t i = bound; i < record.count; ++i) a.value_slots[i].value = record.slots[i].value;
  // Most calls bind all their locals: then nothing is left to do.
  if (bound < record.count) routines_init_values(ctx, group, a.routine, bound, record.count);
  a.frame->routine = a.routine;
  *frame = a.frame;
  *locals = FrameLocals{a.value_slots, record.count, record.slots};
  return true;
}

// The frame and the routine instance in blocks of the sub-pool (mostly the
// group's, which sessions on other threads share), the locals' constants
// read from the routine's group; the instance, or null when no memory is
// left.
OB_ROUTINE* in_pool(obThis* ctx, OB_GROUP* group, OB_ROUTINE* routine, KVSTG_SUBPOOL* sub,
                    OB_ROUTINE_FRAME** frame) {
  *frame = static_cast<OB_ROUTINE_FRAME*>(ob_group_pool_alc(ctx, sub, sizeof(OB_ROUTINE_FRAME)));
  if (!*frame) return nullptr;
  OB_ROUTINE* inst = ob_routine_inst_copy(ctx, group, routine, sub);
  if (!inst) {
    ob_group_pool_fee(ctx, *frame);
    return nullptr;
  }
  (*frame)->routine = inst;
  return inst;
}

// The frame's blocks (the values are the caller's to release: only the
// table goes here).
void free_frame(obThis* ctx, OB_ROUTINE_FRAME* frame) {
  if (!frame || frame_arena_give_back(ctx, frame)) return;
  ob_group_pool_lock();
  if (frame->routine) kvstg_fee(ob_pool(ctx), frame->routine);
  kvstg_fee(ob_pool(ctx), frame);
  ob_group_pool_unlock();
}

}  // namespace

OBEXPORT void OBAPI ob_free_routine_frame(obThis* ctx, OB_ROUTINE_FRAME* frame) { free_frame(ctx, frame); }

const OB_PROTOTYPE* invoke_symbol_proto(OB_CLASS_DEF* def, uint16_t symbol) {
  OB_LOOKUP* symbols = def ? def->routine_names.lookup : nullptr;
  if (!symbols || !symbols->entries || symbol >= symbols->count || symbol >= symbols->capacity) return nullptr;
  const OT_DATA_NODE& entry = symbols->entries[symbol].value;
  if (!(entry.flags & OT_FLAG_INUSE) || !def->header || entry.value >= def->header->protos) return nullptr;
  const OB_PROTOTYPE* proto = def->proto_list[entry.value].record;
  return proto && proto->code != OB_NO_INDEX ? proto : nullptr;
}

namespace {

// The words of a frame that only the readers beside the loop read (the
// debugger makes the caller's current instance and argument array current
// again when it selects the caller; current_line is the caller's line
// there), and the frame on the call stack, the call depth grown by it;
// false with the frame on no stack when no memory is left.
inline bool stack_frame(obThis* ctx, OB_ROUTINE_FRAME* frame, const CallerState& caller, uint32_t current_line) {
  frame->state1 = caller.instance;
  frame->state2 = caller.args;
  frame->current_line = current_line;
  if (!invoke_push_frame(ctx, frame)) return false;
  ctx->call_depth++;
  return true;
}

// ob_push_routine whose caller binds the first `bound` locals to arguments,
// for a call made in the caller's state, of a routine of the group: the
// pushed frame, its instance's locals in locals. A failed push leaves the
// arguments and the routine record as they were. Unwatched: the caller saw
// that nothing traces and no debug state is on (the loop's calls), so the
// push is not traced and records no line of the caller. Lazy: a lazy call
// of the loop, whose frame is made but not stacked (ob_loop_call_make_real
// stacks it). In the loop: a call of the loop's own, made from the block
// the loop runs.
template <bool kUnwatched = false, bool kLazy = false, bool kInLoop = false>
OB_ROUTINE_FRAME* push_frame(obThis* ctx, OB_GROUP* group, OB_ROUTINE* routine, KVSTG_SUBPOOL* sub,
                             const FrameCallee& callee, uint32_t arg_count, uint32_t bound, const CallerState& caller,
                             FrameLocals* locals) {
  const uint32_t watched = kUnwatched ? 0u : ob_watched(ctx);
  if (watched && ob_traced(ctx, OB_TRACE_FRAMES))
    _sh_dbg_out(OB_TRACE_FRAMES, "Pushing Group_id = %d, Class_id = %04x, Mod_id = %d\n", callee.group_id,
                callee.class_id, callee.routine_id);
  if (!routine) return nullptr;
  OB_ROUTINE_FRAME* frame = nullptr;
  OB_ROUTINE* inst = nullptr;
  if (in_arena(ctx, group, routine, bound, &frame, locals)) {
    inst = frame->routine;
  } else {
    inst = in_pool(ctx, group, routine, sub, &frame);
    if (!inst) return nullptr;
    const OB_LOOKUP* table = inst->locals.lookup;
    *locals = FrameLocals{inst->value_slots, inst->value_count, table ? table->entries : nullptr};
    // Every local of a pool copy has a value of its own: those the
    // arguments take over go now.
    routines_free_values(ctx, inst, 0, bound);
  }
  memcpy(&frame->group_id, &callee, sizeof callee);
  frame->arg_count = arg_count;
  frame->caller = OB_HNDL(ctx->run_group, ctx->run_class);
  frame->caller_pc = ctx->pc;
  frame->caller_code = kInLoop || ctx->code_block ? ctx->code_block : inst->code;
  // The caller's line, and its line caches. Finding the current line
  // searches the line table, so a call outside debugging does not pay for
  // it.
  const uint32_t current_line = watched && ctx->debugging ? static_cast<uint32_t>(rt_get_current_line(ctx)) : 0;
  frame->last_debug_line = ctx->line_cache[0];
  frame->last_trace_line = ctx->line_cache[1];
  if (kLazy) return frame;
  if (!stack_frame(ctx, frame, caller, current_line)) {
    // Only the unbound locals have values of their own.
    routines_free_values(ctx, inst, bound, inst->value_count);
    free_frame(ctx, frame);
    return nullptr;
  }
  return frame;
}

}  // namespace

OBEXPORT OB_ROUTINE* OBAPI ob_push_routine(obThis* ctx, OB_ROUTINE* routine, KVSTG_SUBPOOL* sub, uint16_t group_id,
                                           uint16_t class_id, uint16_t routine_id, uint32_t call_style,
                                           uint32_t arg_count) {
  const FrameCallee callee{group_id, class_id, routine_id, call_style};
  FrameLocals locals;
  // The routine's group is loaded while its routine is pushed: looked up
  // without a load or a change of the session's group status, the current
  // group standing in for an id the table does not hold complete.
  OB_GROUP* group = ob_group_complete(ctx, group_id);
  OB_ROUTINE_FRAME* frame = push_frame(ctx, group ? group : ctx->current_group, routine, sub, callee, arg_count, 0,
                                       caller_state(ctx), &locals);
  return frame ? frame->routine : nullptr;
}

namespace {

// The first local of the instance that may have a block to let go (held
// on the heap, not NULL: one test of the flags), the count when none has:
// most calls' locals have none, and their release is then no call; the
// release starts at the first that has.
uint32_t first_on_heap(const OB_ROUTINE* inst) {
  constexpr uint32_t kTold = OT_FLAG_NULL | OT_STYLE_MASK;
  constexpr uint32_t kHeld = OT_STYLE_HEAP << OT_STYLE_SHIFT;
  const OB_LOOKUP_ENTRY* slots = inst->value_slots;
  const uint32_t count = inst->value_count;
  for (uint32_t i = 0; i != count; ++i)
    if ((slots[i].value.flags & kTold) == kHeld) return i;
  return count;
}

// The locals from the first on the heap on released. A call's closing
// (kClose) tells the collector that the topmost entries of the expression
// stack are the call's own (the arguments of the call, when given, else
// those the session says), and keeps the session's returning flag across
// the release (which may run scripts): only a release pays for either, so
// only a release reads the call's record.
template <bool kClose>
void release_locals(obThis* ctx, OB_ROUTINE* inst, uint32_t first, const OB_LOOP_CALL* call) {
  if (!kClose) {
    routines_free_values(ctx, inst, first, inst->value_count);
    return;
  }
  const int32_t returning = ctx->returning;
  const uint32_t held = ctx->call_entries;
  ctx->call_entries = call ? call->arg_count : held;
  routines_free_values(ctx, inst, first, inst->value_count);
  ctx->call_entries = held;
  ctx->returning = returning;
}

// ob_pop_routine, run on every call; for a call's closing, the call as
// release_locals's.
template <bool kClose = false>
OB_ROUTINE* pop_frame(obThis* ctx, const OB_LOOP_CALL* call = nullptr) {
  auto* stack = ctx->call_stack;
  // A call's closing finds the call stack that its opening pushed the
  // frame on (it stays until the session ends).
  if ((!kClose || !call) && !stack) return nullptr;
  if (!stack->count) return nullptr;
  // Watchpoints of the routine's locals go before the locals do.
  const uint32_t watched = ob_watched(ctx);
  if ((watched & OB_WATCH_WATCHPOINTS) && ctx->watchpoints) rt_drop_local_watchpoints(ctx);
  // The locals go while the frame is still on the call stack: their release
  // may run destroy events, and a collection that one of them starts marks
  // what the routine's other locals and the session's stacks hold. A
  // release that ended the run (the debugger stopped it) took the frame
  // with the others.
  OB_ROUTINE_FRAME* const frame = stack->frames[stack->count - 1];
  OB_ROUTINE* inst = frame->routine;
  const uint32_t first = first_on_heap(inst);
  if (first != inst->value_count) {
    release_locals<kClose>(ctx, inst, first, call);
    if (!stack->count) return nullptr;
  }
  invoke_pop_frame(ctx, stack);
  if (watched && ob_traced(ctx, OB_TRACE_FRAMES))
    _sh_dbg_out(OB_TRACE_FRAMES, "Popping Group_id = %d, Class_id = %04x, Mod_id = %d\n", frame->group_id,
                frame->class_id, frame->routine_id);
  ctx->call_depth -= ctx->call_depth != 0;
  free_frame(ctx, frame);
  return invoke_newest_routine(stack);
}

// ob_close_routine_inst, run on every call: the call as release_locals's.
void close_routine(obThis* ctx, const OB_LOOP_CALL* call) { ctx->current_routine = pop_frame<true>(ctx, call); }

}  // namespace

OBEXPORT OB_ROUTINE* OBAPI ob_pop_routine(obThis* ctx) { return pop_frame(ctx); }

namespace {

// ob_open_routine_inst with the routine record already fetched, for a call
// made in the caller's state: the frame it pushed, null when it failed. The
// routine, its group and its class definition's record are there (a kept
// route's are; open_routine tests them first for the other calls).
// Unwatched, lazy and in the loop: as push_frame's. Given: the arguments
// are there whenever the call has any (a kept route's call: the loop's lie
// on the expression stack, one from outside has them tested first); else a
// call without them fails. A lazy call whose routine has fewer locals than
// arguments fails before its frame is made: its binding would fail, and
// the release of what it bound needs the records it skipped.
template <bool kUnwatched = false, bool kGiven = false, bool kLazy = false, bool kInLoop = false>
OB_ROUTINE_FRAME* open_found_routine(obThis* ctx, OB_GROUP* group, OB_ROUTINE* routine, const FrameCallee& callee,
                                     const CallArgs& args, uint32_t arg_count, const CallerState& caller) {
  const bool given = kGiven || args.first;
  if (kLazy && record_locals(routine).count < arg_count) return nullptr;
  FrameLocals locals;
  OB_ROUTINE_FRAME* frame = push_frame<kUnwatched, kLazy, kInLoop>(ctx, group, routine, group->subpool, callee,
                                                                   arg_count, given ? arg_count : 0, caller, &locals);
  if (!frame) return nullptr;
  if (arg_count && (!given || !bind_args<kLazy>(ctx, locals, args, arg_count))) {
    // The locals bound so far are released with the frame, as after a call
    // (never a lazy call's: its routine has a local for every argument).
    pop_frame(ctx);
    return nullptr;
  }
  ctx->current_routine = frame->routine;
  return frame;
}

OB_ROUTINE_FRAME* open_routine(obThis* ctx, OB_GROUP* group, OB_CLASS_DEF* def, OB_ROUTINE* routine, uint16_t symbol,
                               const CallArgs& args, uint32_t arg_count, uint32_t call_style,
                               const CallerState& caller) {
  if (!routine || !group || !def->record) return nullptr;
  const FrameCallee callee{group->group_id, def->record->class_id, symbol, call_style};
  return open_found_routine(ctx, group, routine, callee, args, arg_count, caller);
}

// The routine record of a class definition's routine symbol, or null.
OB_ROUTINE* symbol_routine(obThis* ctx, OB_CLASS_DEF* def, uint16_t symbol) {
  const OB_PROTOTYPE* proto = invoke_symbol_proto(def, symbol);
  uint32_t external = 0;
  return proto ? ob_fetch_routine(ctx, def, proto->code, &external) : nullptr;
}

}  // namespace

OBEXPORT int OBAPI ob_open_routine_inst(obThis* ctx, OB_GROUP* group, OB_CLASS_DEF* def, uint16_t symbol,
                                        OT_DATA_NODE* args, uint32_t arg_count, uint32_t call_style) {
  OB_ROUTINE* routine = symbol_routine(ctx, def, symbol);
  return open_routine(ctx, group, def, routine, symbol, invoke_array_args(args), arg_count, call_style,
                      caller_state(ctx))
             ? 1
             : 0;
}

OBEXPORT void OBAPI ob_close_routine_inst(obThis* ctx) { close_routine(ctx, nullptr); }

namespace {

// The class definition that has the routine's script, when it has one.
OB_CLASS_DEF* script_of(obThis* ctx, OB_GROUP** group, uint16_t class_id, const OB_PROTOTYPE* proto) {
  if (!proto || !ob_class_indirect(ctx, group, &class_id)) return nullptr;
  OB_CLASS_DEF* def = ob_get_class_entry(ctx, group, class_id);
  return invoke_symbol_proto(def, proto->symbol) ? def : nullptr;
}

// The name of an opened call's event.
const char* event_name(const ScriptOpen& open) {
  return open.name || !open.name_proto ? open.name : overload::proto_name(open.name_group, open.name_proto);
}

// Whether the call runs for the application object.
bool for_application(const obThis* ctx, const OB_RUNTIME_CLASS* rc) {
  // The class ids are told first: most calls are for other classes.
  const uint32_t app = ctx->app_class;
  return OB_HNDL_CLASS(app) == rc->class_id && rc->group && OB_HNDL_GROUP(app) == rc->group->group_id;
}

// An event of the application object: a halted session still runs its
// close event, with the stop flag cleared while the outermost such call
// runs; its destroy event ends debugger stepping.
bool enter_application_event(obThis* ctx, const char* name) {
  const char* bare = invoke_bare_name(name);
  if (ctx->halted && strcasecmp(bare, "close") == 0) {
    ctx->stop = 0;
    rt_vm_state(ctx)->close_nesting++;
    return true;
  }
  if (strcasecmp(bare, "destroy") == 0) rt_debug_state(ctx)->step_mode = 0;
  return false;
}

void leave_application_event(obThis* ctx) {
  if (--rt_vm_state(ctx)->close_nesting == 0) ctx->stop = 1;
}

// The caller's group, current, kept for the call as enter_group keeps it.
void keep_caller_group(const obThis* ctx, OB_LOOP_CALL* run, uint32_t generation) {
  OB_GROUP* caller = ctx->current_group;
  run->group = caller;
  run->group_id = caller->group_id;
  run->generation = generation;
}

// The routine's group made current for its run, the caller's restored
// after it. Over a current group the caller's takes no group-stack entry:
// while the group generation (the one read before the routine's group was
// found) stands it is still loaded and becomes current again as it is;
// otherwise it is looked up again by its id, as the group of an entry is.
// With none current, or none to make current, the group stack keeps what
// is current after the call.
void enter_group(obThis* ctx, OB_GROUP* group, OB_LOOP_CALL* run, uint32_t generation) {
  OB_GROUP* caller = ctx->current_group;
  run->group_pushed = !group || !caller;
  if (run->group_pushed) {
    ob_push_current_group(ctx, group);
    return;
  }
  keep_caller_group(ctx, run, generation);
  ctx->current_group = group;
}

// The caller's group current again after a call that took no group-stack
// entry.
void leave_kept_group(obThis* ctx, const OB_LOOP_CALL* run) {
  ctx->group_status = 0;
  ctx->current_group =
      obgroup::generation_now() == run->generation ? run->group : ob_group_data_srch(ctx, run->group_id);
}

void leave_group(obThis* ctx, const OB_LOOP_CALL* run) {
  if (run->group_pushed) {
    ob_pop_current_group(ctx, 1);
    return;
  }
  leave_kept_group(ctx, run);
}

}  // namespace

namespace {

std::string upper_case(const char* text) {
  std::string out(text ? text : "");
  for (char& c : out) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  return out;
}

// The call trace's line for an event whose script is about to run: the
// event, the class of the object it runs for and the entry of the
// script's group.
void trace_event(obThis* ctx, const ScriptOpen& open) {
  ob_trace_call_line(ctx, "Executing event", invoke_bare_name(event_name(open)), open.rc ? open.rc->name : nullptr,
                     open.group ? open.group->group_id : static_cast<uint16_t>(OB_NO_GROUP));
}

}  // namespace

OBEXPORT void OBAPI ob_trace_call_line(obThis* ctx, const char* what, const char* routine, const char* class_name,
                                       uint16_t group_id) {
  const OB_GROUP_ENTRY* entry = group_id != OB_NO_GROUP ? ob_group_entry(ctx, group_id) : nullptr;
  _sh_dbg_out(RT_TRACE_CALLS, "%s %s for class %s, lib entry %s\n", what ? what : "", upper_case(routine).c_str(),
              upper_case(class_name).c_str(), upper_case(entry ? entry->entry_name : nullptr).c_str());
}

namespace {

// How a call opens: whole, lazily as a call of the loop
// (ob_loop_call_open) or lazily as a call from outside whose route is kept
// (ob_invoke_kept_route).
enum class Opening { kWhole, kInLoop, kFromHost };

// The opening of a call. Tested: the script's group, class definition
// record and routine record are known to be there (a kept route's are);
// else the routine record is fetched when not given, and a call without
// one of the three fails. Entry: the call makes the callee's instance
// current on a running-instance entry of its own; without, the caller
// made it current on the entry of a call level it opened for the call
// (which then is the call's: its return slot takes the routine's return).
// Unwatched: as push_frame's. In the loop: a lazy call of the loop, on the
// current instance, in the current group and no event of the application
// object (ob_loop_call_open), with `pending` lazy calls open below it: its
// running-instance entry's place lies in the stack's room, which takes its
// return slot. From the host: a lazy call from outside, without an entry
// of the caller's, no event of the application object, while the
// running-instance and call stacks have room for its records: so too, but
// its own instance is made current, the caller's kept in the record, and
// its group is entered.
template <bool kTested, bool kEntry = true, bool kUnwatched = false, Opening kOpening = Opening::kWhole>
int32_t open_found(obThis* ctx, const ScriptOpen& open, OB_LOOP_CALL* run, uint32_t pending = 0) {
  constexpr bool kLazy = kOpening != Opening::kWhole;
  constexpr bool kInLoop = kOpening == Opening::kInLoop;
  // What the call's running-instance entry saves is what its frame records:
  // the instance current before it, which the caller's level made the
  // callee's when the call makes no entry. Read, and the instance held,
  // before the record's first word is written: a call on the current
  // instance (every call in the loop) is then told from the words read
  // already, without reading them again.
  const CallerState caller = current_state(ctx);
  if (kLazy) {
    run->caller_slot = ctx->return_slot;
    run->caller_routine = ctx->current_routine;
    // A call of the loop returns straight into its caller's call-result
    // node; one from outside into the place of its entry.
    if (kInLoop)
      rtinst::reserve_into(ctx, run->result);
    else
      rtinst::reserve(ctx, pending);
    if (!kInLoop) {
      run->caller_instance = caller.instance;
      ctx->curr_rtinst = open.inst;
    }
  } else if (!kEntry) {
    run->holder = 0;
  } else if (!invoke_hold_instance(ctx, open.inst, &run->holder)) {
    return OB_E_FAIL;
  }
  // Every word of the record that the closing reads is written here or by
  // the steps below; of a lazy call's in the loop, only those its lazy
  // closing reads (ob_loop_call_make_real writes the others).
  if (!kInLoop) run->arg_count = open.arg_count;
  OB_ROUTINE* script = open.script;
  if (!kTested && !script) script = symbol_routine(ctx, open.def, open.symbol);
  run->frame = kTested ? open_found_routine<kUnwatched, true, kLazy, kInLoop>(ctx, open.group, script,
                                                                                  *open.callee, open.args,
                                                                                  open.arg_count, caller)
                       : open_routine(ctx, open.group, open.def, script, open.symbol, open.args, open.arg_count,
                                      open.event ? OB_STYLE_EVENT : OB_STYLE_FUNCTION, caller);
  if (!run->frame) {
    if (kLazy) {
      rtinst::leave_reserved(ctx, run->caller_slot);
      if (!kInLoop) ctx->curr_rtinst = reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(run->caller_instance));
    } else if (kEntry) {
      invoke_release_instance(ctx, &run->holder, open.arg_count);
    }
    return OB_E_FAIL;
  }
  if (open.event && !kUnwatched && ob_traced(ctx, RT_TRACE_CALLS)) trace_event(ctx, open);
  // A lazy call of the loop runs in the current group, which takes no entry
  // and stays current while the call is lazy: only the generation is kept.
  if (kInLoop) {
    run->generation = open.generation;
    return OB_S_OK;
  }
  run->closing =
      !kLazy && open.event && for_application(ctx, open.rc) && enter_application_event(ctx, event_name(open));
  enter_group(ctx, open.group, run, open.generation);
  return OB_S_OK;
}

}  // namespace

int32_t invoke_open_found(obThis* ctx, const ScriptOpen& open, OB_LOOP_CALL* run) {
  return open_found<false>(ctx, open, run);
}

namespace {

// The opening half of the synchronous call.
int32_t open_script(InvokeCall& call, OB_LOOP_CALL* run) {
  obThis* ctx = call.ctx;
  OB_GROUP* group = call.script_group;
  OB_CLASS_DEF* def = call.script_def;
  if (!def) {
    group = call.group;
    def = script_of(ctx, &group, call.class_id, call.proto);
  }
  if (!def) return call.event() ? OB_S_NO_SCRIPT : OB_E_NOT_FOUND;
  const ScriptOpen open{group,     def,       call.script, call.proto->symbol, call.rc, call.inst,
                        call.name, nullptr,   nullptr,      call.event(),      invoke_array_args(call.args),
                        call.arg_count,
                        obgroup::generation_now(),
                        nullptr};
  return invoke_open_found(ctx, open, run);
}

}  // namespace

namespace {

// The closing half of a call opened with or without an entry of its own
// (open_found's kEntry). Whether the call has a return slot, whose item
// goes to returned when given. Own: the call was on the caller's current
// instance (as every call the loop runs in its own dispatch), which it took
// no reference on.
template <bool kEntry, bool kOwn = false>
bool close_script(obThis* ctx, OB_LOOP_CALL* run, OT_DATA_NODE* returned) {
  leave_group(ctx, run);
  close_routine(ctx, run);
  if (run->closing) leave_application_event(ctx);
  const bool has_return = returned && invoke_returned(ctx, returned);
  if (kEntry && kOwn) rtinst::pop_made(ctx);
  if (kEntry && !kOwn) invoke_release_instance(ctx, &run->holder, run->arg_count);
  return has_return;
}

}  // namespace

// The closing half of a call, the synchronous call's or one the loop ran in
// its own dispatch: every step is inlined into it.
__attribute__((flatten)) bool invoke_close_script(obThis* ctx, OB_LOOP_CALL* run, OT_DATA_NODE* returned) {
  return close_script<true>(ctx, run, returned);
}

namespace {

// The opened call's block run, the packets it left on the stack let go of
// (ot_release_packets_left) and the call closed: the run's code, the
// opening's when it failed.
template <bool kEntry = true>
int32_t run_opened(obThis* ctx, int32_t code, OB_LOOP_CALL* run, OT_DATA_NODE* returned, bool* has_return) {
  if (code != OB_S_OK) return code;
  const uint32_t depth = rt_stack_depth(ctx);
  code = rt_run_frame_block(ctx, run->frame, run->frame->routine->code);
  ot_release_packets_left(ctx, depth);
  *has_return = kEntry ? invoke_close_script(ctx, run, returned) : close_script<false>(ctx, run, returned);
  return code;
}

// The opening of a call whose route is kept, with its script's record, from
// the route alone: the route's generation is the one that stands, so the
// group it names is still loaded. Entry, unwatched, opening and pending:
// as open_found's.
template <bool kEntry = true, bool kUnwatched = false, Opening kOpening = Opening::kWhole>
int32_t open_routed(obThis* ctx, const CallRoute& route, OB_ROUTINE* script, OB_RUNTIME_CLASS* rc,
                    OB_OBJECT* inst, const CallArgs& args, uint16_t arg_count, OB_LOOP_CALL* run,
                    uint32_t pending = 0) {
  const OB_PROTOTYPE* proto = route.routine->record;
  const bool event = route.call_mode == OB_CALL_EVENT;
  const ScriptOpen open{route.script_group,
                        route.script_def,
                        script,
                        proto->symbol,
                        rc,
                        inst,
                        nullptr,
                        route.group,
                        proto,
                        event,
                        args,
                        arg_count,
                        route.generation,
                        &route.callee};
  return open_found<true, kEntry, kUnwatched, kOpening>(ctx, open, run, pending);
}

}  // namespace

// The synchronous call of a script routine: its opening, the run of its
// block and its closing in one unit, every step inlined.
__attribute__((flatten)) int32_t invoke_script(InvokeCall& call) {
  OB_LOOP_CALL run;
  return run_opened(call.ctx, open_script(call, &run), &run, &call.returned, &call.has_return);
}

namespace {

// Whether the records of a call by the route, with `pending` lazy calls
// open below it, may wait until a handler runs: it is no event of the
// application object (whose opening may change the session's stop state or
// end stepping) and the running-instance and call stacks have room for the
// records of every lazy call, so that making them real needs no memory.
bool records_may_wait(const obThis* ctx, const CallRoute& route, const OB_RUNTIME_CLASS* rc, uint32_t pending) {
  const auto* stack = ctx->call_stack;
  return !(route.call_mode == OB_CALL_EVENT && for_application(ctx, rc)) && stack &&
         stack->count + pending < stack->capacity && rtinst::has_room(ctx, pending);
}

// The lazy records that the running-instance and call stacks both have room
// for, at most 255 (0 when either is not made yet).
uint8_t records_room(const obThis* ctx) {
  const auto* calls = ctx->call_stack;
  const auto* entries = ctx->rtinst_stack;
  if (!calls || !entries || calls->count >= calls->capacity || entries->count >= entries->capacity) return 0;
  const uint32_t room = std::min(static_cast<uint32_t>(calls->capacity - calls->count),
                                 static_cast<uint32_t>(entries->capacity - entries->count));
  return static_cast<uint8_t>(std::min<uint32_t>(room, 0xFF));
}

// records_may_wait for a call of the loop, with `pending` lazy calls open
// below it. The call just above the oldest lazy call measures the room the
// stacks have for lazy records and keeps it in the table: while it is open,
// no record is made (the lazy calls are made real first), so the calls
// above it are told by that count alone.
bool loop_records_may_wait(const obThis* ctx, CallRouteTable& table, const CallRoute& route,
                           const OB_RUNTIME_CLASS* rc, uint32_t pending) {
  if (__builtin_expect(pending > 1, 1)) {
    return pending < table.lazy_room && !(route.call_mode == OB_CALL_EVENT && for_application(ctx, rc));
  }
  if (pending == 1) table.lazy_room = records_room(ctx);
  return records_may_wait(ctx, route, rc, pending);
}

// The closing steps that every lazy call still lazy at its end shares: the
// caller's routine current again, the frame's storage given back and the
// caller's return slot the return slot again. False with nothing done when
// the call's locals hold data whose release may run scripts, which see
// every call real.
bool leave_lazy_frame(obThis* ctx, OB_LOOP_CALL* run) {
  auto* frame = const_cast<OB_ROUTINE_FRAME*>(run->frame);
  const OB_ROUTINE* inst = frame->routine;
  if (first_on_heap(inst) != inst->value_count) return false;
  ctx->current_routine = run->caller_routine;
  free_frame(ctx, frame);
  rtinst::leave_reserved(ctx, run->caller_slot);
  return true;
}

// A call from outside opened lazily, still lazy after its block's run,
// closed as such (leave_lazy_frame), its group left and the caller's
// instance current again; false with nothing changed.
bool close_lazily(obThis* ctx, OB_LOOP_CALL* run) {
  if (!leave_lazy_frame(ctx, run)) return false;
  leave_group(ctx, run);
  ctx->curr_rtinst = reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(run->caller_instance));
  return true;
}

// A call from outside that its route takes, started with nothing watched
// and opened lazily: the loop runs its block, making it real before a
// handler runs, and it closes lazily when it still is. Else it closes as
// kept_route closes a call, with the trace's leave line when a handler
// turned the trace on (a call still lazy ran none). Packets its block left
// on the stack are let go of first (ot_release_packets_left).
void run_lazily(obThis* ctx, const CallRoute& route, OB_ROUTINE* script, OB_RUNTIME_CLASS* rc, OB_OBJECT* inst,
                OT_DATA_NODE* args, int32_t* code) {
  OB_LOOP_CALL run;
  const CallArgs bound{reinterpret_cast<const uint8_t*>(args), sizeof(OT_DATA_NODE), route.readonly};
  *code = open_routed<false, true, Opening::kFromHost>(ctx, route, script, rc, inst, bound, route.arg_count, &run);
  if (*code == OB_S_OK) {
    run.lazy = 1;
    const uint32_t depth = rt_stack_depth(ctx);
    *code = rt_run_lazy_call_block(ctx, &run, script->code);
    ot_release_packets_left(ctx, depth);
    if (!run.lazy || !close_lazily(ctx, &run)) {
      if (run.lazy) ob_host_call_make_real(ctx, &run);
      close_script<false>(ctx, &run, nullptr);
      invoke_leave_empty_stack(ctx);
      invoke_trace_leave(ctx, OB_TRACE_INVOKE, kInvokeTrace);
      rtinst::pop_made(ctx);
      return;
    }
  }
  invoke_leave_empty_stack(ctx);
}

// A call from outside that its route takes: the call opens its script from
// the route, binding the caller's arguments where they lie, as a call in
// the loop does, on the host's call level, whose running-instance entry is
// the call's own (its slot takes the routine's return as it is).
// Unwatched: nothing traced and no debug state on when the call starts, as
// push_frame's; such a call opens lazily when its records may wait.
template <bool kUnwatched>
int kept_route(OB_RUNTIME_CLASS* rc, obThis* ctx, OB_OBJECT* inst, uint16_t vtable_id, uint32_t count,
               OT_DATA_NODE* args, int matched, int32_t* code) {
  if (ctx->native_binding || (count && !args)) return 0;
  // A route is kept for at most kRouteArgs arguments: its count stands for
  // the bound of the host's count too.
  const CallRoute* route = call_route_find(ctx, rc, vtable_id, count);
  if (!route) return 0;
  // The route's address kept as found: the compiler would otherwise work it
  // out again from its index at each of its uses.
  asm("" : "+r"(route));
  const uint16_t arg_count = route->arg_count;
  if (matched && !route_takes_as_they_are(*route, args, arg_count)) return 0;
  OB_ROUTINE* script = route_script(*route);
  if (!script) return 0;
  if (kUnwatched && records_may_wait(ctx, *route, rc, 0)) {
    run_lazily(ctx, *route, script, rc, inst, args, code);
    return 1;
  }
  // Without memory for the call level's entry the call takes the whole
  // way, which fails it.
  if (!invoke_enter_level(ctx, inst)) return 0;
  {
    TraceScope trace(ctx, OB_TRACE_INVOKE, kInvokeTrace, !kUnwatched);
    OB_LOOP_CALL run;
    bool has_return = false;
    const CallArgs bound{reinterpret_cast<const uint8_t*>(args), sizeof(OT_DATA_NODE), route->readonly};
    if (!kUnwatched) invoke_trace_routine(ctx, rc, vtable_id, inst, OB_ACT_ENTRY);
    *code = run_opened<false>(
        ctx, open_routed<false, kUnwatched>(ctx, *route, script, rc, inst, bound, arg_count, &run), &run, nullptr,
        &has_return);
    if (!kUnwatched) invoke_trace_routine(ctx, rc, vtable_id, inst, OB_ACT_EXIT);
    invoke_leave_empty_stack(ctx);
  }
  rtinst::pop_made(ctx);
  return 1;
}

}  // namespace

// Run on every call from outside that its route takes; every step is
// inlined into it. A call that starts with nothing watched (the common
// case, and a begun trace that writes no routines or lines) opens its frame
// without the tests of the trace and the debugger.
OBEXPORT __attribute__((flatten)) int OBAPI ob_invoke_kept_route(OB_RUNTIME_CLASS* rc, obThis* ctx, OB_OBJECT* inst,
                                                                 uint16_t vtable_id, uint32_t arg_count,
                                                                 OT_DATA_NODE* args, int matched, int32_t* code) {
  return ob_call_watched(ctx) ? kept_route<false>(rc, ctx, inst, vtable_id, arg_count, args, matched, code)
                         : kept_route<true>(rc, ctx, inst, vtable_id, arg_count, args, matched, code);
}

namespace {

// Whether a call of the loop by the route, with `pending` lazy calls open,
// may open lazily (ob_loop_call_open): its script runs in the current
// group, and its records may wait.
bool may_open_lazily(const obThis* ctx, CallRouteTable& table, const CallRoute& route, const OB_RUNTIME_CLASS* rc,
                     uint32_t pending) {
  return route.script_group == ctx->current_group && loop_records_may_wait(ctx, table, route, rc, pending);
}

// A call that the loop runs in its own dispatch: the runtime class and the
// route are inlined into it, read under one group generation, and the frame
// binds the arguments where they lie on the expression stack. Unwatched: as
// push_frame's; only an unwatched call may open lazily, with `pending` lazy
// calls open (ob_loop_call_open).
template <bool kUnwatched>
OB_PCODE_BLK* open_loop_call(obThis* ctx, uint16_t class_id, uint32_t slot_and_count, OB_LOOP_CALL* run,
                             uint32_t generation, uint32_t pending = 0) {
  auto* group = static_cast<OB_GROUP*>(ctx->current_group);
  // Only a kept route stands for the preparation here: a first call, and
  // one that has to convert, goes the whole way and keeps its route.
  // A route is kept for at most kRouteArgs arguments: a call with more
  // finds none.
  if (ctx->native_binding || !group) return nullptr;
  CallRouteTable& table = call_route_table(ctx);
  OB_RUNTIME_CLASS* rc = nullptr;
  // With lazy calls open, a class other than the one named last is not
  // looked up: the loop makes them real and opens the call again.
  const CallRoute* route =
      pending ? call_route_of_loop<false>(ctx, table, group, class_id, slot_and_count, generation, &rc)
              : call_route_of_loop(ctx, table, group, class_id, slot_and_count, generation, &rc);
  OB_ROUTINE* script = route ? route_script(*route) : nullptr;
  // The loop runs padded code only (the whole way runs any).
  if (!script || !script->code || !ob_pcode_padded(script->code)) return nullptr;
  const bool lazy = kUnwatched && may_open_lazily(ctx, table, *route, rc, pending);
  if (!lazy && pending) return nullptr;
  auto* inst = ctx->curr_rtinst;
  const uint16_t arg_count = count_of(slot_and_count);
  const CallArgs args = invoke_stack_args(ctx, arg_count, route->readonly);
  if ((lazy ? open_routed<true, kUnwatched, Opening::kInLoop>(ctx, *route, script, rc, inst, args, arg_count, run,
                                                             pending)
            : open_routed<true, kUnwatched>(ctx, *route, script, rc, inst, args, arg_count, run)) != OB_S_OK)
    return nullptr;
  run->lazy = lazy;
  // The routine instance that the call made current has the record's code.
  return script->code;
}

}  // namespace

// Run on every call that the loop runs in its own dispatch, which it makes
// only when nothing traces and no debug state is on: every step is inlined
// into it.
__attribute__((flatten)) OB_PCODE_BLK* OB_LOOP_CALL_REGS ob_loop_call_open(obThis* ctx, uint16_t class_id,
                                                                           uint32_t slot_and_count,
                                                                           OB_LOOP_CALL* run, uint32_t pending,
                                                                           uint32_t generation) {
  return open_loop_call<true>(ctx, class_id, slot_and_count, run, generation, pending);
}

// The loop's call is on the caller's current instance (open_loop_call's).
__attribute__((flatten)) void OB_LOOP_CALL_REGS ob_loop_call_close(obThis* ctx, OB_LOOP_CALL* run) {
  close_script<true, true>(ctx, run, nullptr);
}

// The caller's instance and arguments are still current: the entry saves
// them and the frame records them, as the call's opening would have. So is
// the caller's group, which the call kept, and the record takes the words
// that the lazy opening left to the closing of a real call: the call took
// no reference and no group-stack entry, and is no event of the
// application object. The return slot, the caller's call-result node until
// now, moves into the entry, where the collector and an instance's
// destruction see what it holds and the entry's removal finds it; the node
// is left NULL any, so that it owns nothing twice.
OT_STACK_NODE* OB_LOOP_CALL_REGS ob_loop_call_make_real(obThis* ctx, OB_LOOP_CALL* run, OT_STACK_NODE* slot) {
  const CallerState caller = current_state(ctx);
  run->holder = 0;
  run->arg_count = static_cast<uint16_t>(run->frame->arg_count);
  run->group_pushed = 0;
  run->closing = 0;
  keep_caller_group(ctx, run, run->generation);
  OB_RTINST_ENTRY* entry = rtinst::make_reserved(ctx);
  rtinst::fill_slot(entry);
  ot_move_node(&entry->return_slot, slot);
  rtinst::fill_node(slot);
  // The stack's room was there at the opening, and no frame has come off
  // since; the opening was unwatched, so the frame records no line.
  stack_frame(ctx, const_cast<OB_ROUTINE_FRAME*>(run->frame), caller, 0);
  run->lazy = 0;
  return &entry->return_slot;
}

// The entry saves the caller's instance, which the opening kept, and the
// arguments current; the frame records the instance and arguments current
// then, the callee's, as a call on a host's call level records them. The
// stacks' room was there at the opening, and no record has come off since;
// the opening was unwatched, so the frame records no line.
void OB_LOOP_CALL_REGS ob_host_call_make_real(obThis* ctx, OB_LOOP_CALL* run) {
  rtinst::make_reserved_of(ctx, run->caller_instance);
  stack_frame(ctx, const_cast<OB_ROUTINE_FRAME*>(run->frame), current_state(ctx), 0);
  run->lazy = 0;
}

// The steps of close_script that a lazy call took at its opening: the
// group (never pushed) and the caller's routine, the frame's storage and
// the caller's return slot. Its instance was the caller's, and the
// caller's instance and arguments stayed current; so did the caller's
// group, which is current again as it is while the group generation of
// the opening stands (leave_kept_group's).
__attribute__((flatten)) int OB_LOOP_CALL_REGS ob_loop_call_close_lazy(obThis* ctx, OB_LOOP_CALL* run) {
  if (!leave_lazy_frame(ctx, run)) return 0;
  ctx->group_status = 0;
  if (obgroup::generation_now() == run->generation) return 1;
  ctx->current_group = ob_group_data_srch(ctx, ctx->current_group->group_id);
  return 2;
}

OBEXPORT OB_PCODE_BLK* OBAPI ob_open_loop_call(obThis* ctx, uint16_t class_id, uint16_t vtable_id,
                                               uint16_t arg_count, OB_LOOP_CALL* run) {
  return open_loop_call<false>(ctx, class_id, vtable_id | uint32_t{arg_count} << 16, run, obgroup::generation_now());
}

OBEXPORT void OBAPI ob_close_loop_call(obThis* ctx, OB_LOOP_CALL* run) { ob_loop_call_close(ctx, run); }
