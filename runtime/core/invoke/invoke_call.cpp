// Synchronous calls of class routines: by virtual-table slot or by name,
// through the p-code worker or, in a machine-code session, straight through
// the runtime class's native table.
#include "core/types/overload_local.h"
#include "argprep_local.h"
#include "call_route.h"
#include "invoke_dispatch.h"
#include "core/api/obargprep.h"
#include "core/api/obinst.h"
#include "core/api/obreqqueue.h"
#include "core/api/obref.h"
#include "core/api/rtexec.h"
#include "core/api/obconpool.h"
#include "core/api/obgroup.h"
#include "osfile.h"
#include "core/api/otvalue.h"
#include "core/api/obmgr.h"
#include "core/api/obroutine.h"
#include "core/api/obtypedef.h"

namespace {


void free_prepared(InvokeCall& call) {
  if (!call.borrowed) ob_free_invoke_args(call.ctx, call.arg_count, call.args, call.ownership);
  if (call.group_ids && !call.borrowed) kvstg_fee(ob_pool(call.ctx), call.group_ids);
  call.args = nullptr;
  call.ownership = nullptr;
  call.group_ids = nullptr;
}

// The caller's buffers that a call whose route is kept uses instead of the
// preparation's blocks: its arguments and, for a native routine, their
// groups.
struct RouteBuffers {
  OT_DATA_NODE args[kRouteArgs];
  uint16_t groups[kRouteArgs];
};

// A kept route stands for the preparation: the arguments are copied from
// the caller's array or the expression stack into the caller's buffer,
// those of read-only parameters marked as the caller's data; a native
// routine gets each argument's group as the preparation gives it (the
// stack entry's, or the class of the value in the implementing group).
// False when the route leads to neither a script nor a native routine.
bool take_route(InvokeCall& call, const CallRoute& route, const OT_DATA_NODE* args, RouteBuffers* buffers) {
  const uint32_t kind = OB_PROTO_KIND(route.routine->record->flags);
  OB_ROUTINE* script = kind == OB_PKIND_SCRIPT ? route_script(route) : nullptr;
  if (!script && kind != OB_PKIND_NATIVE) return false;
  call.group = route.group;
  call.class_id = route.class_id;
  call.name = overload::proto_name(route.group, route.routine->record);
  call.call_mode = route.call_mode;
  call.kind = kind;
  call.routine = route.routine;
  call.proto = route.routine->record;
  call.script_def = route.script_def;
  call.script_group = route.script_group;
  call.script = script;
  const uint16_t count = call.arg_count;
  if (!count) return true;
  // Arguments not given lie on the expression stack (which may not be there
  // otherwise).
  const auto* stack = args ? nullptr : call.ctx->expr_top - count;
  const bool native = kind == OB_PKIND_NATIVE;
  if (stack) {
    for (uint16_t i = 0; i < count; ++i) buffers->args[i] = stack[i].item;
    if (native)
      for (uint16_t i = 0; i < count; ++i) buffers->groups[i] = stack[i].group;
  } else {
    for (uint16_t i = 0; i < count; ++i) buffers->args[i] = args[i];
  }
  for (uint32_t readonly = route.readonly; readonly; readonly &= readonly - 1) {
    OT_DATA_NODE& arg = buffers->args[__builtin_ctz(readonly)];
    arg.flags = static_cast<uint16_t>(arg.flags | OT_FLAG_REFMASK);
  }
  call.args = buffers->args;
  call.borrowed = true;
  if (!native) return true;
  if (args) {
    const uint16_t impl_group = route.group ? route.group->group_id : static_cast<uint16_t>(OB_NO_GROUP);
    for (uint16_t i = 0; i < count; ++i) {
      uint16_t type;
      int is_array;
      // A plain value's group is told in place.
      if (argprep::is_plain_value(&buffers->args[i]))
        buffers->groups[i] = OB_NO_GROUP;
      else
        ob_get_value_class(call.ctx, &buffers->args[i], impl_group, &buffers->groups[i], &type, &is_array);
    }
  }
  call.group_ids = buffers->groups;
  return true;
}

// After a preparation by slot without conversion: the route of a script
// routine is kept, its script found once here, and so is the route of a
// native routine.
void keep_route(InvokeCall& call, uint32_t generation) {
  const OB_PROTOTYPE* proto = call.proto;
  if (!proto || !call.group) return;
  const bool native = OB_PROTO_KIND(proto->flags) == OB_PKIND_NATIVE;
  if (!native && OB_PROTO_KIND(proto->flags) != OB_PKIND_SCRIPT) return;
  OB_GROUP* group = nullptr;
  OB_CLASS_DEF* def = nullptr;
  const OB_PROTOTYPE* own = nullptr;
  OB_ROUTINE* script = nullptr;
  if (!native) {
    group = call.group;
    uint16_t class_id = call.class_id;
    if (!ob_class_indirect(call.ctx, &group, &class_id)) return;
    def = ob_get_class_entry(call.ctx, &group, class_id);
    own = def ? invoke_symbol_proto(def, proto->symbol) : nullptr;
    if (!group || !own || !def->record) return;
    script = ob_fetch_routine(call.ctx, def, own->code, nullptr);
    if (!script) return;
  }
  CallRoute route{};
  route.generation = generation;
  route.rc = call.rc;
  route.vtable_id = call.vtable_id;
  route.arg_count = call.arg_count;
  route.group = call.group;
  route.class_id = call.class_id;
  route.call_mode = call.call_mode;
  route.routine = call.routine;
  const OB_PARAM_DESC* params = ob_proto_params(call.group, proto);
  const uint32_t param_count = params ? OB_PROTO_PARMS(proto->flags) : 0;
  for (uint32_t i = 0; i < call.arg_count && i < param_count; ++i) {
    const uint32_t mode = OB_PARM_MODE(params[i].flags);
    if (mode == OB_PASS_READONLY) route.readonly |= 1u << i;
    if ((mode == OB_PASS_VALUE || mode == OB_PASS_READONLY) && !(params[i].flags & OB_PARM_ARRAY) &&
        OB_CLASS_KIND(params[i].type) == OB_KIND_TYPE)
      route.plain |= 1u << i;
    route.param_types[i] = params[i].type;
  }
  route.script_group = group;
  route.script_def = def;
  route.script = script;
  if (!native)
    route.callee = FrameCallee{group->group_id, def->record->class_id, proto->symbol,
                               call.event() ? OB_STYLE_EVENT : OB_STYLE_FUNCTION};
  call_route_keep(call.ctx, route);
  call.script_def = def;
  call.script_group = group;
  call.script = script;
}

// buffers: used when the call's route is kept.
int32_t prepare(InvokeCall& call, const OT_DATA_NODE* args, int convert, int posted, RouteBuffers* buffers) {
  const bool routable = buffers && !convert && !posted && call.vtable_id != OB_VTABLE_BY_NAME &&
                        call.arg_count <= kRouteArgs;
  if (routable) {
    const CallRoute* route = call_route_find(call.ctx, call.rc, call.vtable_id, call.arg_count);
    if (route && take_route(call, *route, args, buffers)) return OB_S_OK;
  }
  const uint32_t generation = ob_group_generation();
  int32_t code = ob_prepare_invoke(call.ctx, &call.group, &call.class_id, &call.vtable_id, &call.name,
                                   &call.call_mode, &call.kind, &call.routine, args, call.arg_count, convert, posted,
                                   &call.args, &call.ownership, &call.group_ids);
  call.proto = call.routine ? call.routine->record : nullptr;
  if (code == OB_S_OK && routable) keep_route(call, generation);
  return code;
}

InvokeCall start(OB_RUNTIME_CLASS* rc, obThis* ctx, OB_OBJECT* inst, uint16_t vtable_id, const char* name,
                 uint32_t call_mode, uint16_t arg_count) {
  InvokeCall call{};
  call.ctx = ctx;
  call.rc = rc;
  call.inst = inst;
  call.group = rc->group;
  call.class_id = rc->class_id;
  call.vtable_id = vtable_id;
  call.name = name;
  call.call_mode = call_mode;
  call.arg_count = arg_count;
  return call;
}

// A routine that has no script receives its arguments all the same: the
// data of those passed by value is released here, and the caller's return
// slot gets a NULL value of the routine's return type.
void release_unrun(InvokeCall& call) {
  if (call.proto && call.args && call.group && call.group->type_table && call.group->type_table->proto_args) {
    uint32_t params = OB_PROTO_PARMS(call.proto->flags);
    const auto* desc =
        reinterpret_cast<const OB_PARAM_DESC*>(OB_CONST_ADDR(call.group->type_table->proto_args, call.proto->params));
    for (uint32_t i = 0; i < call.arg_count && i < params; ++i) {
      OT_DATA_NODE& arg = call.args[i];
      if (OB_PARM_MODE(desc[i].flags) == OB_PASS_VALUE && (arg.flags & OT_FLAG_REFMASK) == 0) {
        ot_free_out_node(call.ctx, &arg);
        arg = invoke_null_of(arg.type);
      }
    }
  }
  uint16_t ret_type = call.proto ? call.proto->ret_type : 0;
  auto* slot = call.ctx->return_slot;
  if ((ret_type || !call.proto) && slot) slot->item = invoke_null_of(ret_type);
  if (ret_type) {
    call.has_return = true;
    call.returned = invoke_null_of(ret_type);
  }
}

int32_t dispatch(InvokeCall& call) {
  switch (OB_PROTO_KIND(call.proto ? call.proto->flags : 0)) {
    case OB_PKIND_SYSFUNC:
      // A system function definition only declares a function of the
      // runtime library; reaching one here is an internal error.
      _sh_dbg_out(0, "Internal Error: We should never be executing an OB_SYSTEM_FUNC_DEF\n");
      osAssert("We should never be executing an OB_SYSTEM_FUNC_DEF", "obclass", __LINE__);
      return OB_E_SYSTEM_FUNC;
    case OB_PKIND_EXTERNAL:
      return invoke_external(call);
    case OB_PKIND_REMOTE:
      return invoke_remote(call);
    case OB_PKIND_NATIVE:
      return invoke_native(call);
    default:
      return invoke_script(call);
  }
}

// The call's run once it is prepared (code: the preparation's), its
// prepared arguments released after it.
int32_t run_prepared(InvokeCall& call, int32_t code, OT_DATA_NODE* result) {
  obThis* ctx = call.ctx;
  if (code >= 0) {
    if (code == OB_S_OK) {
      invoke_trace_routine(ctx, call.rc, call.vtable_id, call.inst, OB_ACT_ENTRY);
      code = dispatch(call);
      invoke_trace_routine(ctx, call.rc, call.vtable_id, call.inst, OB_ACT_EXIT);
    }
    if (code == OB_S_NO_SCRIPT) release_unrun(call);
    if (code >= 0 && call.has_return && call.proto && call.proto->ret_type) *result = call.returned;
    free_prepared(call);
  }
  invoke_leave_empty_stack(ctx);
  return code;
}

// In a machine-code session: the slot's native function with the given
// arguments as the session's argument list; 1 success, 0 failure, -1 when
// the slot has no function.
int32_t run_native_slot(obThis* ctx, OB_OBJECT* inst, OB_NATIVE_FUNC fn, OB_GROUP* group, uint16_t arg_count,
                        OT_DATA_NODE* args, OT_DATA_NODE* returned, bool* has_return) {
  *has_return = false;
  if (!fn) return -1;
  OB_GROUP* saved_group = ctx->current_group;
  InvokeScope scope(ctx, inst);
  if (!scope.open()) return 0;
  ctx->current_group = group;
  int32_t answer;
  {
    ArglistScope list(ctx, args, nullptr);
    answer = fn(ctx, arg_count);
  }
  *has_return = scope.returned(returned);
  scope.end(arg_count);
  ctx->current_group = saved_group;
  return answer;
}

}  // namespace

OBEXPORT int32_t OBAPI ob_runtime_class_invoke(OB_RUNTIME_CLASS* rc, obThis* ctx, OB_OBJECT* inst,
                                               uint16_t vtable_id, const char* name, uint32_t call_mode,
                                               uint16_t arg_count, OT_DATA_NODE* args, int convert, int posted,
                                               OT_DATA_NODE* result) {
  TraceScope trace(ctx, OB_TRACE_INVOKE, kInvokeTrace);
  *result = invoke_null_of(OT_ANY);
  InvokeCall call = start(rc, ctx, inst, vtable_id, name, call_mode, arg_count);
  RouteBuffers buffers;
  return run_prepared(call, prepare(call, args, convert, posted, &buffers), result);
}

OBEXPORT int32_t OBAPI ob_invoke_runtime_class(OB_RUNTIME_CLASS* rc, obThis* ctx, OB_OBJECT* inst,
                                               uint16_t vtable_id, uint16_t arg_count, OT_DATA_NODE* args,
                                               OT_DATA_NODE* result) {
  if (!ctx->native_binding)
    return ob_runtime_class_invoke(rc, ctx, inst, vtable_id, nullptr, OB_CALL_UNKNOWN, arg_count, args, 0, 0,
                                   result);
  *result = invoke_null_of(OT_ANY);
  OT_DATA_NODE returned{};
  bool has_return = false;
  int32_t answer = run_native_slot(ctx, inst, invoke_native_slot(ctx, rc, vtable_id), rc->group, arg_count, args,
                                   &returned, &has_return);
  if (ctx->stop) return OB_E_FAIL;
  if (answer == 0) return OB_E_FAIL;
  if (answer == 1 && has_return) *result = returned;
  return answer == -1 ? OB_S_NO_SCRIPT : OB_S_OK;
}

OBEXPORT int32_t OBAPI ob_invoke_runtime_class_by_name(OB_RUNTIME_CLASS* rc, obThis* ctx, OB_OBJECT* inst,
                                                       uint32_t call_mode, const char* name, uint16_t arg_count,
                                                       OT_DATA_NODE* args, OT_DATA_NODE* result) {
  *result = invoke_null_of(OT_ANY);
  if (!ctx->native_binding)
    return ob_runtime_class_invoke(rc, ctx, inst, OB_VTABLE_BY_NAME, name, call_mode, arg_count, args, 1, 0,
                                   result);
  InvokeCall call = start(rc, ctx, inst, OB_VTABLE_BY_NAME, name, call_mode, arg_count);
  int32_t code = prepare(call, args, 1, 0, nullptr);
  int32_t answer = 0;
  OT_DATA_NODE returned{};
  bool has_return = false;
  if (code == OB_S_OK)
    answer = run_native_slot(ctx, inst, invoke_native_slot(ctx, rc, call.vtable_id), rc->group, arg_count,
                             call.args, &returned, &has_return);
  free_prepared(call);
  if (answer == 1) {
    if (has_return) *result = returned;
    return OB_S_OK;
  }
  return call.event() ? OB_S_OK : OB_E_FAIL;
}

namespace {

// A posted call: prepared as one that outlives its caller, then handed to
// the session's queue as a posted-call request, which from then on holds
// the prepared values (its own references to argument objects, the copied
// reference packets and data).
int32_t invoke_async(OB_RUNTIME_CLASS* rc, obThis* ctx, OB_OBJECT* inst, uint16_t vtable_id, const char* name,
                     uint32_t call_mode, uint16_t arg_count, OT_DATA_NODE* args, int convert) {
  TraceScope trace(ctx, OB_TRACE_INVOKE, "OB_RUNTIME_CLASS::invokeAsync");
  InvokeCall call = start(rc, ctx, inst, vtable_id, name, call_mode, arg_count);
  int32_t code = prepare(call, args, convert, 1, nullptr);
  if (code != OB_S_OK) return code;
  uint32_t mode = RT_MODE_CLASS;
  if (inst) {
    OB_RUNTIME_CLASS* own = nullptr;
    if (inst->get_runtime_class(&own) < 0 || !own) {
      free_prepared(call);
      return OB_E_FAIL;
    }
    mode = own == rc ? RT_MODE_OBJECT : RT_MODE_CLASS_OBJECT;
  }
  const uint32_t handle = OB_HNDL(rc->group ? rc->group->group_id : OB_NO_GROUP, rc->class_id);
  const uint32_t kind = call.call_mode == OB_CALL_EVENT ? RT_KIND_EVENT : RT_KIND_FUNCTION;
  const int32_t queued = create_posted_call_info(ctx, handle, inst, mode, 0, 0, call.args, call.vtable_id, kind,
                                                 arg_count, 0);
  // The request took references of its own to the argument objects: the
  // preparation's holders in this array go, and the array with them.
  for (uint16_t i = 0; queued && i < arg_count; ++i) {
    OT_DATA_NODE& arg = call.args[i];
    if ((arg.type & 0xC000u) && OT_STYLE(arg.flags) == OT_STYLE_HEAP && arg.value &&
        !(arg.flags & (OT_FLAG_NULL | OT_FLAG_ARRAY | OT_FLAG_CONST_CLASSREF | OT_FLAG_REFMASK)))
      ob_clear_instance_ref_no_del(ctx, &arg.value);
  }
  if (!queued) {
    free_prepared(call);
    return OB_E_FAIL;
  }
  if (call.args) kvstg_fee(ob_pool(ctx), call.args);
  if (call.ownership) kvstg_fee(ob_pool(ctx), call.ownership);
  if (call.group_ids) kvstg_fee(ob_pool(ctx), call.group_ids);
  return OB_S_OK;
}

}  // namespace

OBEXPORT int32_t OBAPI ob_invoke_runtime_class_async(OB_RUNTIME_CLASS* rc, obThis* ctx, OB_OBJECT* inst,
                                                     uint16_t vtable_id, uint16_t arg_count, OT_DATA_NODE* args) {
  return invoke_async(rc, ctx, inst, vtable_id, nullptr, OB_CALL_UNKNOWN, arg_count, args, 0);
}

OBEXPORT int32_t OBAPI ob_invoke_runtime_class_async_by_name(OB_RUNTIME_CLASS* rc, obThis* ctx, OB_OBJECT* inst,
                                                             uint32_t call_mode, const char* name,
                                                             uint16_t arg_count, OT_DATA_NODE* args) {
  return invoke_async(rc, ctx, inst, OB_VTABLE_BY_NAME, name, call_mode, arg_count, args, 1);
}
