// Pieces shared by the invoke operations of this folder.
#ifndef KV_INVOKE_LOCAL_H
#define KV_INVOKE_LOCAL_H

#include <stddef.h>
#include <stdint.h>

#include "core/instances/rtinst_calls.h"
#include "core/api/obgroup.h"
#include "core/api/obinvoke.h"
#include "core/api/obref.h"
#include "core/api/obmgr.h"
#include "core/api/obproto.h"
#include "core/api/obroutine.h"
#include "core/api/obtrace.h"
#include "core/api/obtypedef.h"
#include "shdbg.h"

// Debug-trace categories of the invoke path: routine frames, calls.
#define OB_TRACE_FRAMES OB_TRACE_GLBSYM
#define OB_TRACE_INVOKE 32

// The synchronous call's name in the debug trace.
constexpr const char* kInvokeTrace = "OB_RUNTIME_CLASS::invoke";

// When no routine of the session runs any more, nothing is left on the
// expression stack.
inline void invoke_leave_empty_stack(obThis* ctx) {
  if (ctx->call_depth == 0 && ctx->expr_top != ctx->expr_base) ctx->expr_top = ctx->expr_base;
}

// The leave line of an operation in the session's debug trace, when the
// trace is active.
// The Routine record of a call by slot of the runtime class on the
// instance, when the session's trace is begun with routines on: the class
// and group in the first word, the slot, the instance.
inline void invoke_trace_routine(obThis* ctx, const OB_RUNTIME_CLASS* rc, uint16_t vtable_id, const OB_OBJECT* inst,
                                 uint32_t sub_kind) {
  if (!ob_trace_wants(ctx, OB_ACT_ROUTINE) || !rc) return;
  const uint32_t group_id = rc->group ? rc->group->group_id : 0xFFFFu;
  const uint32_t words[3] = {(uint32_t(rc->class_id) << 16) | group_id, vtable_id,
                             static_cast<uint32_t>(reinterpret_cast<uintptr_t>(inst))};
  ob_trace_event_words(ctx, OB_ACT_ROUTINE, sub_kind, words, 3);
}

inline void invoke_trace_leave(obThis* ctx, long category, const char* name) {
  if (!ob_trace_active(ctx)) return;
  if (ctx->trace) sh_dbg_leave(ctx->trace, category, name);
}

// Enter and leave lines of one operation in the session's debug trace.
class TraceScope {
 public:
  // A trace that is not active writes nothing: no call then. A caller that
  // saw the trace off (may_be_on false) writes no enter line; the leave
  // line is still written when the trace is on by then.
  TraceScope(obThis* ctx, long category, const char* name, bool may_be_on = true)
      : ctx_(ctx), category_(category), name_(name) {
    if (!may_be_on || !ob_trace_active(ctx)) return;
    if (ctx->trace) sh_dbg_enter(ctx->trace, category, name);
  }
  ~TraceScope() { invoke_trace_leave(ctx_, category_, name_); }
  TraceScope(const TraceScope&) = delete;
  TraceScope& operator=(const TraceScope&) = delete;

 private:
  obThis* ctx_;
  long category_;
  const char* name_;
};

// The session's call stack's frame count read in place, for the exports and
// the frame operations of this folder (ob_call_stack_newest reads its newest
// frame).
inline uint32_t invoke_frame_count(const obThis* ctx) {
  const auto* stack = ctx->call_stack;
  return stack ? stack->count : 0;
}

// The call stack's first room, which it keeps when it shrinks again.
constexpr uint32_t kCallStackFirst = 32;

// ob_call_stack_push and ob_call_stack_pop, in line while the stack has room
// and needs no shrinking (every call passes here).
inline bool invoke_push_frame(obThis* ctx, OB_ROUTINE_FRAME* frame) {
  auto* stack = ctx->call_stack;
  if (!stack || stack->count == stack->capacity) return ob_call_stack_push(ctx, frame) != 0;
  stack->frames[stack->count++] = frame;
  return true;
}
// The pop takes the stack, known to hold a frame, and answers the newest
// frame; the one below it, which a return makes the caller's again, is
// then the newest (read in the same array: no second test of the stack),
// and its routine instance the caller's. No frame on the stack is null.
inline OB_ROUTINE_FRAME* invoke_pop_frame(obThis* ctx, OB_CALL_STACK* stack) {
  if (stack->capacity > kCallStackFirst) return ob_call_stack_pop(ctx);
  return stack->frames[--stack->count];
}
inline OB_ROUTINE* invoke_newest_routine(const OB_CALL_STACK* stack) {
  return stack->count ? stack->frames[stack->count - 1]->routine : nullptr;
}

// The words of a call's frame that say what is called: the same on every
// call of one routine by one route, so that a kept route holds them ready
// and the frame takes them in one copy. In the frame's own layout.
#pragma pack(push, 1)
struct FrameCallee {
  uint16_t group_id;
  uint16_t class_id;
  uint16_t routine_id;  // symbol index within its class
  uint32_t call_style;  // OB_STYLE_*
};
#pragma pack(pop)
static_assert(sizeof(FrameCallee) == offsetof(OB_ROUTINE_FRAME, arg_count) - offsetof(OB_ROUTINE_FRAME, group_id) &&
                  offsetof(FrameCallee, call_style) ==
                      offsetof(OB_ROUTINE_FRAME, call_style) - offsetof(OB_ROUTINE_FRAME, group_id),
              "the frame's callee words in the frame's layout");

// The prototype of a class definition's routine symbol when it has code,
// else null.
const OB_PROTOTYPE* invoke_symbol_proto(OB_CLASS_DEF* def, uint16_t symbol);

// The arguments a frame binds to its first locals: values stride bytes
// apart from the first (an argument array, or the items of the topmost
// expression-stack nodes), none when first is null; bit i of readonly
// marks argument i as the caller's data (passed read-only).
struct CallArgs {
  const uint8_t* first;
  uint32_t stride;
  uint32_t readonly;
  const OT_DATA_NODE& at(uint32_t i) const {
    return *reinterpret_cast<const OT_DATA_NODE*>(first + i * stride);
  }
};
inline CallArgs invoke_array_args(const OT_DATA_NODE* args) {
  return CallArgs{reinterpret_cast<const uint8_t*>(args), sizeof(OT_DATA_NODE), 0};
}
// The topmost count nodes of the expression stack.
inline CallArgs invoke_stack_args(const obThis* ctx, uint32_t count, uint32_t readonly) {
  const auto* node = ctx->expr_top - count;
  return CallArgs{reinterpret_cast<const uint8_t*>(&node->item), sizeof(OT_STACK_NODE), readonly};
}

// A routine name without the mark of an event's name.
inline const char* invoke_bare_name(const char* name) {
  if (!name) return "";
  return *name == '+' ? name + 1 : name;
}

// The NULL value of a type that a call answers when it returns no value.
inline OT_DATA_NODE invoke_null_of(uint16_t type) { return OT_DATA_NODE{0, OB_NULL_ANY_FLAGS, type}; }

// The instance made current for one call, held by a counted reference of
// the call's own so that it outlives the call (unless it is the caller's
// current instance, which the running-instance stack holds already). The
// holder word (0 when none was taken) is the reference: it stays where it
// is until invoke_release_instance, which lets go of it (the topmost
// arg_count + 1 expression-stack entries are the call's own, no
// references) and restores the caller's instance.
// A call level: the instance current with a return slot of the level's
// own (ob_set_curr_rtinst_and_return, in line while the running-instance
// stack has room). False with nothing changed when no memory was left for
// the level's running-instance entry: a call must not run then, as its
// return would take the caller's entry off.
inline bool invoke_enter_level(obThis* ctx, OB_OBJECT* inst) {
  return rtinst::push_in_place(ctx, inst) || rtinst::push(ctx, inst);
}

// As invoke_enter_level, the answer too; no reference is taken when the
// level could not be entered.
inline bool invoke_hold_instance(obThis* ctx, OB_OBJECT* inst, uint32_t* holder) {
  // A call on the caller's own instance takes no reference: the entry made
  // here saves that instance as the caller's, and the running-instance
  // stack keeps it alive for the collector and the release of its last
  // reference until the call has returned.
  const bool own = inst == ctx->curr_rtinst;
  const bool entered = invoke_enter_level(ctx, inst);
  *holder = 0;
  if (!entered) return false;
  if (!inst || own) return true;
  *holder = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(inst));
  if (ob_inst_reflist_add(inst, holder, 0) != 0) *holder = 0;
  return true;
}

// Only after a hold that entered the level: its entry comes off.
inline void invoke_release_instance(obThis* ctx, uint32_t* holder, uint32_t arg_count) {
  if (*holder) {
    ctx->call_entries = arg_count + 1;
    ob_clear_instance_ref(ctx, holder);
    ctx->call_entries = 0;
  }
  rtinst::pop_made(ctx);
}

// The call's return slot's item, when the call has a slot.
inline bool invoke_returned(const obThis* ctx, OT_DATA_NODE* out) {
  const auto* slot = ctx->return_slot;
  if (!slot) return false;
  *out = slot->item;
  return true;
}

// The two in one scope, undone in reverse order. The instance is held by
// a packet of the scope's own, which holds it as a counted reference does
// but is linked and let go of without the reference list's index: scopes
// nest, so that the packet let go of lies first among the instance's.
class InvokeScope {
 public:
  InvokeScope(obThis* ctx, OB_OBJECT* inst) : ctx_(ctx), open_(hold(inst)) {}
  // Whether the call's level was entered: a call whose level could not be
  // (no memory for its running-instance entry) must not run, as it would
  // run for the caller's instance and return into the caller's slot.
  bool open() const { return open_; }
  // The call's return slot's item, while the scope is open.
  bool returned(OT_DATA_NODE* out) const;
  void end(uint32_t arg_count);
  ~InvokeScope() { end(0); }
  InvokeScope(const InvokeScope&) = delete;
  InvokeScope& operator=(const InvokeScope&) = delete;

 private:
  // As invoke_hold_instance, with the packet for the reference.
  bool hold(OB_OBJECT* inst);

  obThis* ctx_;
  OT_REFPAK held_{};
  bool open_;
};

// The session's argument list replaced for a native call and restored after.
class ArglistScope {
 public:
  ArglistScope(obThis* ctx, OT_DATA_NODE* args, uint16_t* groups);
  ~ArglistScope() { ctx_->arglist = saved_; }
  ArglistScope(const ArglistScope&) = delete;
  ArglistScope& operator=(const ArglistScope&) = delete;

 private:
  obThis* ctx_;
  OT_ARGLIST* saved_;
  OT_ARGLIST list_;
};

// The native function of a runtime class's virtual-table slot, or null.
OB_NATIVE_FUNC invoke_native_slot(obThis* ctx, OB_RUNTIME_CLASS* rc, uint16_t vtable_id);

#endif
