// Running a class routine for a caller outside the virtual machine: the
// arguments are matched against the routine's parameters by the object
// manager's preparation, the routine runs through its invoke path, and the
// answer, the return value and the arguments' ownership are settled here.
#include <string.h>

#include "exec_local.h"
#include "core/api/obargprep.h"
#include "core/api/obgroup.h"
#include "core/api/obinvoke.h"
#include "core/api/obmgr.h"
#include "core/api/obproto.h"
#include "core/api/obref.h"
#include "core/api/otarglist.h"
#include "core/api/rterror.h"
#include "core/api/rtvmstate.h"

namespace {

// A value whose heap data the caller hands over with the call.
bool handed_over(const OT_DATA_NODE& a) {
  return (a.flags & OT_FLAG_REFMASK) == 0 && OT_STYLE(a.flags) == OT_STYLE_HEAP && a.value != 0 &&
         OB_CLASS_KIND(a.type) == OB_KIND_TYPE;
}

// The caller's arguments as the preparation sees them. A value handed over
// is offered as shared data: the preparation then copies what the routine
// keeps and never frees the caller's data, so that the call can consume the
// original exactly once, whatever the outcome.
class CallerArgs {
 public:
  CallerArgs(obThis* ctx, OT_DATA_NODE* args, uint32_t nargs, bool consume)
      : ctx_(ctx), count_(args ? nargs : 0), items_(count_, OT_DATA_NODE{}), owned_(count_, OT_DATA_NODE{}) {
    for (uint32_t i = 0; i < count_; ++i) {
      OT_DATA_NODE& a = items_[i] = args[i];
      if (consume && handed_over(a)) {
        owned_[owned_count_++] = a;
        a.flags |= OT_FLAG_REFMASK;
      }
    }
  }
  ~CallerArgs() {
    for (uint32_t i = 0; i < owned_count_; ++i) ot_free_out_node(ctx_, &owned_[i]);
  }
  CallerArgs(const CallerArgs&) = delete;
  CallerArgs& operator=(const CallerArgs&) = delete;
  OT_DATA_NODE* data() { return count_ ? items_.data() : nullptr; }

 private:
  obThis* ctx_;
  uint32_t count_;
  uint32_t owned_count_ = 0;
  ArgWords<OT_DATA_NODE> items_;
  ArgWords<OT_DATA_NODE> owned_;
};

// The arguments prepared for the routine; released after the call.
struct Prepared {
  obThis* ctx;
  OB_GROUP* group;
  uint16_t class_id;
  uint16_t slot;
  const char* name;
  uint32_t call_mode;
  uint32_t kind;
  OB_PROTO_ENTRY* routine;
  uint16_t count;
  OT_DATA_NODE* args;
  uint8_t* ownership;
  uint16_t* group_ids;
  // The arrays of a call with few arguments.
  OB_INVOKE_ROOM room;

  // The arguments the routine took over but that it never received.
  void free_unrun() {
    for (uint16_t i = 0; ownership && i < count; ++i)
      if (ownership[i] == OB_ARG_ADOPTED) {
        ot_free_out_node(ctx, &args[i]);
        ownership[i] = OB_ARG_CALLER;
      }
  }
  ~Prepared() {
    ob_free_invoke_args_in(&room, ctx, count, args, ownership);
    if (group_ids) kvstg_fee(ob_pool(ctx), group_ids);
  }
};

uint16_t return_type_of(const Prepared& p) { return p.routine && p.routine->record ? p.routine->record->ret_type : 0; }

void set_null_return(obThis* ctx, uint16_t type) {
  if (auto* slot = ctx->return_slot) {
    slot->item = OT_DATA_NODE{0, OB_NULL_ANY_FLAGS, type ? type : static_cast<uint16_t>(OT_ANY)};
    slot->group = OT_NO_GROUP;
  }
}

bool no_routine(int32_t code) {
  return code == OB_S_NO_SCRIPT || code == OB_E_NOT_FOUND || code == OB_E_EMPTY_SLOT;
}

// Runs the prepared routine on the target; RT_EXEC_*.
int32_t run(obThis* ctx, const ExecTarget& target, Prepared& p) {
  OT_DATA_NODE result{};
  int32_t code = ob_runtime_class_invoke(target.rc, ctx, target.inst, p.slot, nullptr, OB_CALL_UNKNOWN, p.count,
                                         p.args, 0, 0, &result);
  if (no_routine(code)) {
    // An event without script had its value arguments released by the
    // invoke path; a function without script leaves them to the caller.
    if (code != OB_S_NO_SCRIPT) p.free_unrun();
    set_null_return(ctx, return_type_of(p));
    return RT_EXEC_NO_SCRIPT;
  }
  ot_keep_call_return(ctx, ctx->last_return_slot, &result);
  if (code < 0 || ctx->stop) return RT_EXEC_FAILED;
  return RT_EXEC_RAN;
}

// A call from outside the machine: the external-call word and the error
// flag of its caller are set aside for it, and the caller's are back after
// it.
class ExternalEntry {
 public:
  ExternalEntry(obThis* ctx, uint32_t external)
      : ctx_(ctx), state_(rt_vm_state(ctx)), external_(state_->external_call), error_(ctx->stop) {
    state_->external_call = static_cast<int32_t>(external);
    ctx->stop = 0;
    state_->return_set = 0;
  }
  ~ExternalEntry() {
    if (!ctx_->stop) ctx_->stop = error_;
    state_->external_call = external_;
  }
  ExternalEntry(const ExternalEntry&) = delete;
  ExternalEntry& operator=(const ExternalEntry&) = delete;

 private:
  obThis* ctx_;
  RT_VM_STATE* state_;
  int32_t external_;
  int32_t error_;
};

// A call by slot whose route the object manager keeps and whose arguments
// its preparation would take as they are: the routine runs without a
// preparation here, on a call level of the host's with the instance
// current, which the object manager opens and closes around it. False with
// everything as it was when the call needs the preparation. The by-name
// mark as a host's slot needs no test of its own: routes are kept for calls
// by slot only, so that none is found for it.
bool run_kept(obThis* ctx, const ExecTarget& target, uint16_t slot, uint32_t external, OT_DATA_NODE* args,
              uint32_t nargs, uint32_t match, int32_t* answer) {
  ExternalEntry entry(ctx, external);
  int32_t code;
  if (!ob_invoke_kept_route(target.rc, ctx, target.inst, slot, nargs, args, static_cast<int>(match), &code))
    return false;
  *answer = code < 0 || ctx->stop ? RT_EXEC_FAILED : RT_EXEC_RAN;
  return true;
}

}  // namespace

bool exec_target(obThis* ctx, uint32_t class_handle, void* object, uint32_t mode, ExecTarget* out) {
  if (mode == RT_MODE_OBJECT) {
    out->inst = static_cast<OB_OBJECT*>(object);
    out->rc = ob_inst_runtime_class(out->inst);
    return out->rc != nullptr;
  }
  out->inst = mode == RT_MODE_CLASS ? nullptr : static_cast<OB_OBJECT*>(object);
  if (__builtin_expect(exec_known_class(ctx, class_handle, &out->rc), 1)) return true;
  OB_GROUP* group = ob_group_find(ctx, OB_HNDL_GROUP(class_handle));
  out->rc = group ? ob_get_runtime_class(ctx, group, OB_HNDL_CLASS(class_handle)) : nullptr;
  if (out->rc) exec_keep_class(ctx, class_handle, out->rc);
  return out->rc != nullptr;
}

namespace {

// The declared return type of the routine at the class's slot, 0 for none.
uint16_t slot_return_type(obThis* ctx, OB_RUNTIME_CLASS* rc, uint16_t slot) {
  OB_GROUP* group = rc->group;
  const OB_CLASS_DEF* def = ob_get_class_entry(ctx, &group, rc->class_id);
  if (!def || !def->header || !def->vtable || slot >= def->header->vtable_size) return 0;
  const OB_VTABLE_ENTRY& entry = def->vtable[slot];
  OB_GROUP* implementing = ob_group_find(ctx, entry.group_id);
  const OB_CLASS_DEF* owner = implementing ? ob_get_class_entry(ctx, &implementing, entry.class_id) : nullptr;
  if (!owner || !owner->header || !owner->proto_list || entry.proto >= owner->header->protos) return 0;
  const OB_PROTO_ENTRY& proto = owner->proto_list[entry.proto];
  return proto.record ? proto.record->ret_type : 0;
}

// The outcome of a call through the native table of a machine-code
// session (code: ob_invoke_runtime_class's). A slot without function is an
// event without script, with a NULL return of its declared type, or a
// failed function call; otherwise the return is kept as in run.
int32_t native_outcome(obThis* ctx, const ExecTarget& target, uint16_t slot, bool event, int32_t code,
                       const OT_DATA_NODE& result) {
  if (code == OB_S_NO_SCRIPT) {
    set_null_return(ctx, slot_return_type(ctx, target.rc, slot));
    return event ? RT_EXEC_NO_SCRIPT : RT_EXEC_FAILED;
  }
  ot_keep_call_return(ctx, ctx->last_return_slot, &result);
  return code < 0 || ctx->stop ? RT_EXEC_FAILED : RT_EXEC_RAN;
}

// Runs the prepared routine of a machine-code session: the function of
// its slot, with the prepared arguments; nothing runs the routine's p-code.
int32_t run_native(obThis* ctx, const ExecTarget& target, Prepared& p) {
  OT_DATA_NODE result{};
  const int32_t code = ob_invoke_runtime_class(target.rc, ctx, target.inst, p.slot, p.count, p.args, &result);
  if (code == OB_S_NO_SCRIPT) p.free_unrun();
  return native_outcome(ctx, target, p.slot, p.call_mode == OB_CALL_EVENT, code, result);
}

// A call by slot in a machine-code session: the slot's function, called
// with the caller's arguments as they are (nothing is converted for it).
__attribute__((noinline)) int32_t exec_native(obThis* ctx, const ExecTarget& target, uint16_t slot,
                                              uint32_t call_mode, uint32_t external, OT_DATA_NODE* args,
                                              uint32_t nargs, uint32_t match) {
  CallerArgs caller(ctx, args, nargs, match != 0);
  ExternalEntry entry(ctx, external);
  if (!ob_set_curr_rtinst_and_return(ctx, target.inst)) {
    ctx->last_return_slot = nullptr;
    return RT_EXEC_FAILED;
  }
  OT_DATA_NODE result{};
  const int32_t code =
      ob_invoke_runtime_class(target.rc, ctx, target.inst, slot, static_cast<uint16_t>(nargs), caller.data(), &result);
  const int32_t answer = native_outcome(ctx, target, slot, call_mode == OB_CALL_EVENT, code, result);
  ob_unset_curr_rtinst_and_return(ctx);
  return answer;
}

// A call of a routine given by name (slot OB_VTABLE_BY_NAME) or, without
// name, by slot, its arguments prepared: a call by name, and one by slot
// that its route does not take; RT_EXEC_*. A host's slot that is the
// by-name mark (the routine id of a search that found none) is a slot
// without routine. Kept out of the calls that inline the kept route's way.
__attribute__((noinline)) int32_t exec_prepared(obThis* ctx, const ExecTarget& target, uint16_t slot,
                                                const char* name, uint32_t call_mode, uint32_t external,
                                                OT_DATA_NODE* args, uint32_t nargs, uint32_t match) {
  if (ctx->native_binding && !name) return exec_native(ctx, target, slot, call_mode, external, args, nargs, match);
  const bool by_name = name != nullptr;
  const bool event = call_mode == OB_CALL_EVENT;
  CallerArgs caller(ctx, args, nargs, match != 0);
  Prepared p{ctx, target.rc->group, target.rc->class_id, slot, name, call_mode, 0, nullptr,
             static_cast<uint16_t>(nargs), nullptr, nullptr, nullptr, {}};
  // Ends before the prepared arguments are released.
  ExternalEntry entry(ctx, external);
  // Without memory for the call's running-instance entry nothing runs: the
  // caller's entry and return slot stay as they are, and no return value
  // of an earlier call is left to be read as this one's.
  if (!ob_set_curr_rtinst_and_return(ctx, target.inst)) {
    ctx->last_return_slot = nullptr;
    return RT_EXEC_FAILED;
  }
  int32_t code = OB_E_EMPTY_SLOT;
  if (by_name || slot != OB_VTABLE_BY_NAME)
    code = ob_prepare_invoke_in(&p.room, ctx, &p.group, &p.class_id, &p.slot, &p.name, &p.call_mode, &p.kind,
                                &p.routine, caller.data(), p.count, match != 0, 0, &p.args, &p.ownership,
                                &p.group_ids);
  int32_t answer;
  if (code == OB_S_OK) {
    answer = ctx->native_binding ? run_native(ctx, target, p) : run(ctx, target, p);
  } else if (!by_name && no_routine(code)) {
    set_null_return(ctx, return_type_of(p));
    answer = RT_EXEC_NO_SCRIPT;
  } else {
    if (by_name || !event) _rt_formatted_error(ctx, kErrorBadArgList, p.name ? p.name : (name ? name : ""));
    answer = RT_EXEC_BAD_ARGS;
  }

  ob_unset_curr_rtinst_and_return(ctx);
  return answer;
}

// A call by slot (kind RT_KIND_*), its arguments prepared.
int32_t exec_slot_prepared(obThis* ctx, const ExecTarget& target, uint16_t slot, uint32_t kind, uint32_t external,
                           OT_DATA_NODE* args, uint32_t nargs, uint32_t match) {
  return exec_prepared(ctx, target, slot, nullptr, kind == RT_KIND_EVENT ? OB_CALL_EVENT : OB_CALL_UNKNOWN, external,
                       args, nargs, match);
}

// A call by slot: on its kept route when it takes it, else prepared.
int32_t exec_by_slot(obThis* ctx, const ExecTarget& target, uint16_t slot, uint32_t kind, uint32_t external,
                     OT_DATA_NODE* args, uint32_t nargs, uint32_t match) {
  int32_t kept = RT_EXEC_RAN;
  if (run_kept(ctx, target, slot, external, args, nargs, match, &kept)) return kept;
  return exec_slot_prepared(ctx, target, slot, kind, external, args, nargs, match);
}

// A host's call without a class: its arguments consumed as the call would
// have consumed them.
__attribute__((noinline)) int32_t exec_without_target(obThis* ctx, OT_DATA_NODE* args, uint32_t nargs,
                                                      uint32_t match) {
  CallerArgs consumed(ctx, args, nargs, match != 0);
  return RT_EXEC_NO_SCRIPT;
}

// rtRoutineExec of a call that its kept route does not take: its target
// found again (by a class handle: the class found is the one called last
// now) and its arguments prepared. Out of line with rtRoutineExec's own
// arguments, which rtRoutineExec reads again where they lie on its stack:
// it keeps nothing for it over the kept route's call.
__attribute__((noinline)) int32_t exec_unrouted(obThis* ctx, uint32_t class_handle, void* object, uint32_t mode,
                                                uint32_t external, OT_DATA_NODE* args, uint32_t nargs,
                                                uint32_t routine_id, uint32_t kind, uint32_t match) {
  ExecTarget target;
  if (!exec_target(ctx, class_handle, object, mode, &target)) return exec_without_target(ctx, args, nargs, match);
  return exec_slot_prepared(ctx, target, static_cast<uint16_t>(routine_id & 0xFFFFu), kind, external, args, nargs,
                            match);
}

}  // namespace

// Run on every event from outside: the target's lookup and the kept
// route's way are inlined into it.
OBEXPORT __attribute__((flatten)) int32_t OBAPI rtRoutineExec(obThis* ctx, uint32_t class_handle, void* object,
                                                              uint32_t mode, uint32_t external, OT_DATA_NODE* args,
                                                              uint32_t nargs, uint32_t routine_id, uint32_t kind,
                                                              uint32_t match) {
  ExecTarget target;
  if (!exec_target(ctx, class_handle, object, mode, &target)) return exec_without_target(ctx, args, nargs, match);
  int32_t answer;
  if (__builtin_expect(
          run_kept(ctx, target, static_cast<uint16_t>(routine_id & 0xFFFFu), external, args, nargs, match, &answer), 1))
    return answer;
  return exec_unrouted(ctx, class_handle, object, mode, external, args, nargs, routine_id, kind, match);
}

// The window layer's entry for every event it fires on an object: the
// object gives the class, the call is no external one and its arguments
// have the event's declared types already.
__attribute__((flatten)) int32_t rt_exec_event(obThis* ctx, OB_OBJECT* object, uint16_t slot, OT_DATA_NODE* args,
                                               uint32_t nargs) {
  const ExecTarget target{ob_inst_runtime_class(object), object};
  if (!target.rc) return RT_EXEC_NO_SCRIPT;
  return exec_by_slot(ctx, target, slot, RT_KIND_EVENT, 0, args, nargs, 0);
}

OBEXPORT int32_t OBAPI rtRoutineExecByName(obThis* ctx, const char* name, uint32_t class_handle, void* object,
                                           uint32_t mode, uint32_t external, OT_DATA_NODE* args, uint32_t nargs,
                                           uint32_t event, uint32_t match) {
  ExecTarget target{};
  int32_t answer;
  if (!exec_target(ctx, class_handle, object, mode, &target)) {
    CallerArgs consumed(ctx, args, nargs, match != 0);
    _rt_formatted_error(ctx, kErrorBadArgList, name ? name : "");
    answer = RT_EXEC_BAD_ARGS;
  } else {
    // A missing name is one that no routine has.
    answer = exec_prepared(ctx, target, OB_VTABLE_BY_NAME, name ? name : "", event ? OB_CALL_EVENT : OB_CALL_FUNCTION,
                           external, args, nargs, match);
  }
  rt_vm_state(ctx)->external_call = 0;
  return answer;
}

OBEXPORT int32_t OBAPI rtRoutineSearch(obThis* ctx, uint32_t class_handle, void* object, uint32_t mode, uint32_t,
                                       const char* name, OT_DATA_NODE* args, uint32_t nargs, uint32_t event,
                                       uint32_t* routine_id) {
  *routine_id = RT_NO_ROUTINE;
  ExecTarget target{};
  // No routine has a missing name.
  if (!name || !exec_target(ctx, class_handle, object, mode, &target)) return 0;
  CallerArgs caller(ctx, args, nargs, false);
  Prepared p{ctx, target.rc->group, target.rc->class_id, OB_VTABLE_BY_NAME, name,
             event ? OB_CALL_EVENT : OB_CALL_FUNCTION, 0, nullptr, static_cast<uint16_t>(nargs), nullptr, nullptr,
             nullptr, {}};
  if (ob_prepare_invoke(ctx, &p.group, &p.class_id, &p.slot, &p.name, &p.call_mode, &p.kind, &p.routine,
                        caller.data(), p.count, 0, 0, &p.args, &p.ownership, &p.group_ids) != OB_S_OK)
    return 0;
  if (event && (!p.routine || !p.routine->record || p.routine->record->code == OB_NO_INDEX)) return 0;
  *routine_id = p.slot;
  return 1;
}

OBEXPORT int32_t OBAPI rtRoutineExecPosted(obThis*) { return RT_EXEC_FAILED; }
