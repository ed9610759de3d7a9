// Call-stack frames and routine instances: one frame and one routine
// instance per running script call, pushed before its code block runs and
// popped when it returns.
#include "frame_arena.h"
#include "invoke_local.h"
#include "obinvoke.h"
#include "oblookup.h"
#include "obgroup.h"
#include "obproto.h"
#include "obref.h"
#include "obroutlist.h"
#include "obtypedef.h"
#include "shgrwblk.h"
#include "obmgr.h"
#include "rtdebug.h"
#include "rtloop.h"

namespace {

// The local takes the argument over as it is: a reference packet or a
// read-only value stays the caller's (a routine instance's release passes
// such items over), a plain value's data belongs to the callee from now on.
// A local declared as any takes the argument's type as well. False when the
// routine has fewer locals than arguments: those that have one are bound
// all the same.
bool bind_args(OB_ROUTINE* inst, const CallArgs& args, uint32_t count) {
  const OB_LOOKUP* locals = inst->locals.lookup;
  uint32_t room = locals && locals->entries ? (locals->count < locals->capacity ? locals->count : locals->capacity) : 0;
  if (room > count) room = count;
  for (uint32_t i = 0; i < room; ++i) {
    OT_DATA_NODE& local = locals->entries[i].value;
    const OT_DATA_NODE& arg = args.at(i);
    local.value = arg.value;
    local.flags = (args.readonly & (1u << i)) ? static_cast<uint16_t>(arg.flags | OT_FLAG_REFMASK) : arg.flags;
    if (local.type == OT_ANY) local.type = arg.type;
  }
  return room == count;
}

// The current instance and argument array of the routine that makes a
// call. The invoke path makes the callee's instance current before it
// pushes the frame; the running-instance entry it pushed for the call keeps
// the caller's. Without an entry the session's current ones are the
// caller's.
struct CallerState {
  uint32_t instance;
  uint32_t args;
};
CallerState caller_state(const obThis* ctx) {
  const auto* entries = static_cast<const SH_GRWBLK*>(ctx->rtinst_stack);
  if (entries && entries->count && entries->data) {
    const OB_RTINST_ENTRY& top = static_cast<const OB_RTINST_ENTRY*>(entries->data)[entries->count - 1];
    return CallerState{top.saved_instance, top.saved_args};
  }
  return CallerState{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ctx->curr_rtinst)),
                     static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ctx->curr_args))};
}

// The locals of a routine instance from the first one not bound to an
// argument get values of their own, as a copied routine instance's do; the
// bound ones take their argument's value over it at once.
void init_unbound(obThis* ctx, OB_ROUTINE* inst, uint32_t bound) {
  OB_LOOKUP* locals = inst->locals.lookup;
  if (!locals || bound == 0) {
    ob_init_table_values(ctx, ctx->current_group, &inst->locals, inst);
    return;
  }
  if (!locals->entries || bound >= locals->count || bound >= locals->capacity) return;
  OB_LOOKUP rest = *locals;
  rest.entries += bound;
  rest.count -= bound;
  rest.capacity -= bound;
  OB_LOOKSYM view = inst->locals;
  view.lookup = &rest;
  ob_init_table_values(ctx, ctx->current_group, &view, inst);
}

// The frame and a routine instance of the record in the session's frame
// arena: the instance copies the record and its local table (the entries
// as the record holds them), and its locals beyond the first bound ones
// get values of their own. False when the arena has no room.
bool in_arena(obThis* ctx, const OB_ROUTINE* routine, KVSTG_SUBPOOL* sub, uint32_t bound, OB_ROUTINE_FRAME** frame) {
  const OB_LOOKUP* locals = routine->locals.lookup;
  ArenaFrame a;
  if (!frame_arena_take(ctx, locals ? locals->count : 0, &a)) return false;
  *a.routine = *routine;
  if (locals) {
    *a.lookup = *locals;
    a.lookup->sub = sub;
    a.lookup->capacity = locals->count;
    a.lookup->byte_size = static_cast<uint16_t>(locals->count * sizeof(OB_LOOKUP_ENTRY));
    a.lookup->entries = locals->count ? a.entries : nullptr;
    // Most routines have a few locals: copied here rather than through a
    // call of the C library.
    for (uint32_t i = 0; i < locals->count; ++i) a.entries[i] = locals->entries[i];
    a.routine->locals.lookup = a.lookup;
  }
  init_unbound(ctx, a.routine, bound);
  a.frame->routine = a.routine;
  *frame = a.frame;
  return true;
}

// The frame and the routine instance in blocks of the sub-pool; the
// instance, or null when no memory is left.
OB_ROUTINE* in_pool(obThis* ctx, OB_ROUTINE* routine, KVSTG_SUBPOOL* sub, OB_ROUTINE_FRAME** frame) {
  *frame = static_cast<OB_ROUTINE_FRAME*>(kvstg_alc(ob_pool(ctx), sizeof(OB_ROUTINE_FRAME), sub));
  if (!*frame) return nullptr;
  OB_ROUTINE* inst = ob_routine_inst_copy(ctx, ctx->current_group, routine, sub);
  if (!inst) {
    kvstg_fee(ob_pool(ctx), *frame);
    return nullptr;
  }
  (*frame)->routine = inst;
  return inst;
}

// The frame's blocks (the values are the caller's to release: only the
// table goes here).
void free_frame(obThis* ctx, OB_ROUTINE_FRAME* frame) {
  if (!frame || frame_arena_give_back(ctx, frame)) return;
  if (OB_ROUTINE* inst = frame->routine) {
    if (inst->locals.lookup) ob_del_lookup(ctx, inst->locals.lookup);
    kvstg_fee(ob_pool(ctx), inst);
  }
  kvstg_fee(ob_pool(ctx), frame);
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

// ob_push_routine whose caller binds the first `bound` locals to arguments.
OB_ROUTINE* push_frame(obThis* ctx, OB_ROUTINE* routine, KVSTG_SUBPOOL* sub, uint16_t group_id, uint16_t class_id,
                       uint16_t routine_id, uint32_t call_style, uint32_t arg_count, uint32_t bound) {
  if (ob_traced(ctx, OB_TRACE_FRAMES))
    _sh_dbg_out(OB_TRACE_FRAMES, "Pushing Group_id = %d, Class_id = %04x, Mod_id = %d\n", group_id, class_id,
                routine_id);
  if (!routine) return nullptr;
  OB_ROUTINE_FRAME* frame = nullptr;
  OB_ROUTINE* inst =
      in_arena(ctx, routine, sub, bound, &frame) ? frame->routine : in_pool(ctx, routine, sub, &frame);
  if (!inst) return nullptr;
  frame->routine = inst;
  frame->group_id = group_id;
  frame->class_id = class_id;
  frame->routine_id = routine_id;
  frame->call_style = call_style;
  frame->arg_count = arg_count;
  frame->caller = OB_HNDL(ctx->run_group, ctx->run_class);
  frame->caller_pc = ctx->pc;
  frame->caller_code = ctx->code_block ? static_cast<OB_PCODE_BLK*>(ctx->code_block) : inst->code;
  // The caller's current instance and argument array, which the debugger
  // makes current again when it selects the caller, and the caller's line
  // caches. Finding the current line searches the line table, so a call
  // outside debugging does not pay for it.
  const CallerState caller = caller_state(ctx);
  frame->state1 = caller.instance;
  frame->state2 = caller.args;
  frame->current_line = ctx->debugging ? static_cast<uint32_t>(rt_get_current_line(ctx)) : 0;
  frame->last_debug_line = rt_get_last_debug_line(ctx);
  frame->last_trace_line = rt_get_last_trace_line(ctx);
  if (!invoke_push_frame(ctx, frame)) {
    ob_looksym_free_values(ctx, &inst->locals);
    free_frame(ctx, frame);
    return nullptr;
  }
  ctx->call_depth++;
  return inst;
}

}  // namespace

OBEXPORT OB_ROUTINE* OBAPI ob_push_routine(obThis* ctx, OB_ROUTINE* routine, KVSTG_SUBPOOL* sub, uint16_t group_id,
                                           uint16_t class_id, uint16_t routine_id, uint32_t call_style,
                                           uint32_t arg_count) {
  return push_frame(ctx, routine, sub, group_id, class_id, routine_id, call_style, arg_count, 0);
}

// Run on every call: the frame's release is inlined into it.
OBEXPORT __attribute__((flatten)) OB_ROUTINE* OBAPI ob_pop_routine(obThis* ctx) {
  if (!invoke_frame_count(ctx)) return nullptr;
  // Watchpoints of the routine's locals go before the locals do.
  if (ctx->watchpoints) rt_drop_local_watchpoints(ctx);
  OB_ROUTINE_FRAME* frame = invoke_pop_frame(ctx);
  if (frame && ob_traced(ctx, OB_TRACE_FRAMES))
    _sh_dbg_out(OB_TRACE_FRAMES, "Popping Group_id = %d, Class_id = %04x, Mod_id = %d\n", frame->group_id,
                frame->class_id, frame->routine_id);
  if (ctx->call_depth) ctx->call_depth--;
  if (frame) {
    ob_looksym_free_values(ctx, &frame->routine->locals);
    free_frame(ctx, frame);
  }
  OB_ROUTINE_FRAME* caller = invoke_top_frame(ctx);
  return caller ? caller->routine : nullptr;
}

// Run on every call: the frame's push is inlined into it.
__attribute__((flatten)) bool invoke_open_routine(obThis* ctx, OB_GROUP* group, OB_CLASS_DEF* def, OB_ROUTINE* routine,
                                                  uint16_t symbol, const CallArgs& args, uint32_t arg_count,
                                                  uint32_t call_style) {
  if (!routine || !group || !def->record) return false;
  OB_ROUTINE* inst = push_frame(ctx, routine, group->subpool, group->group_id, def->record->class_id, symbol,
                                call_style, arg_count, args.first ? arg_count : 0);
  if (!inst) return false;
  if (arg_count && (!args.first || !bind_args(inst, args, arg_count))) {
    // The locals bound so far are released with the frame, as after a call.
    ob_pop_routine(ctx);
    return false;
  }
  ctx->current_routine = inst;
  return true;
}

OBEXPORT int OBAPI ob_open_routine_inst(obThis* ctx, OB_GROUP* group, OB_CLASS_DEF* def, uint16_t symbol,
                                        OT_DATA_NODE* args, uint32_t arg_count, uint32_t call_style) {
  const OB_PROTOTYPE* proto = invoke_symbol_proto(def, symbol);
  uint32_t external = 0;
  OB_ROUTINE* routine = proto ? ob_fetch_routine(ctx, def, proto->code, &external) : nullptr;
  return invoke_open_routine(ctx, group, def, routine, symbol, invoke_array_args(args), arg_count, call_style) ? 1
                                                                                                             : 0;
}

OBEXPORT void OBAPI ob_close_routine_inst(obThis* ctx) {
  int32_t returning = ctx->returning;
  ctx->current_routine = ob_pop_routine(ctx);
  ctx->returning = returning;
}
