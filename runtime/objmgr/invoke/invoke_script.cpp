// Dispatch of a resolved routine by its kind, in a p-code session.
#include <strings.h>

#include "invoke_dispatch.h"
#include "obgroup.h"
#include "obmgr.h"
#include "obproto.h"
#include "obroutlist.h"
#include "otdllcall.h"
#include "rtdebug.h"
#include "rterror.h"
#include "rtloop.h"
#include "rtvmstate.h"

namespace {

// The class definition that has the routine's script, when it has one.
OB_CLASS_DEF* script_of(obThis* ctx, OB_GROUP** group, uint16_t class_id, const OB_PROTOTYPE* proto) {
  if (!proto || !ob_class_indirect(ctx, group, &class_id)) return nullptr;
  OB_CLASS_DEF* def = ob_get_class_entry(ctx, group, class_id);
  return invoke_symbol_proto(def, proto->symbol) ? def : nullptr;
}

const char* bare_name(const char* name) {
  if (!name) return "";
  return *name == '+' ? name + 1 : name;
}

// A halted session still runs its application object's close event: the
// stop flag is cleared while the outermost such call runs. A destroy event
// of the application object ends debugger stepping.
bool enter_application_event(obThis* ctx, OB_RUNTIME_CLASS* rc, const char* name) {
  if (!rc->group || ctx->app_class != OB_HNDL(rc->group->group_id, rc->class_id)) return false;
  const char* bare = bare_name(name);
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

// The routine's group made current for its run, the caller's restored
// after it. A group that is current already takes no group-stack entry:
// while the group generation (the one read before the group was found)
// stands it is still loaded and becomes current
// again as it is; otherwise it is looked up again by its id, as the group
// of an entry is.
void enter_group(obThis* ctx, OB_GROUP* group, OB_LOOP_CALL* run, uint32_t generation) {
  run->group = group;
  run->group_entered = 1;
  run->group_pushed = !(group && group == ctx->current_group);
  if (run->group_pushed) {
    ob_push_current_group(ctx, group);
    return;
  }
  run->group_id = group->group_id;
  run->generation = generation;
}

void leave_group(obThis* ctx, const OB_LOOP_CALL* run) {
  if (run->group_pushed) {
    ob_pop_current_group(ctx, 1);
    return;
  }
  ctx->group_status = 0;
  ctx->current_group = ob_group_generation() == run->generation ? run->group : ob_group_data_srch(ctx, run->group_id);
}

}  // namespace

int32_t invoke_open_found(obThis* ctx, const ScriptOpen& open, OB_LOOP_CALL* run) {
  *run = OB_LOOP_CALL{};
  run->arg_count = open.arg_count;
  invoke_hold_instance(ctx, open.inst, &run->holder);
  OB_ROUTINE* script = open.script;
  if (!script) {
    const OB_PROTOTYPE* proto = invoke_symbol_proto(open.def, open.symbol);
    uint32_t external = 0;
    script = proto ? ob_fetch_routine(ctx, open.def, proto->code, &external) : nullptr;
  }
  if (!invoke_open_routine(ctx, open.group, open.def, script, open.symbol, open.args, open.arg_count,
                           open.event ? OB_STYLE_EVENT : OB_STYLE_FUNCTION)) {
    invoke_release_instance(ctx, &run->holder, open.arg_count);
    return OB_E_FAIL;
  }
  run->closing = open.event && enter_application_event(ctx, open.rc, open.name);
  enter_group(ctx, open.group, run, open.generation);
  return OB_S_OK;
}

int32_t invoke_open_script(InvokeCall& call, OB_LOOP_CALL* run) {
  obThis* ctx = call.ctx;
  OB_GROUP* group = call.script_group;
  OB_CLASS_DEF* def = call.script_def;
  if (!def) {
    group = call.group;
    def = script_of(ctx, &group, call.class_id, call.proto);
  }
  if (!def) return call.event() ? OB_S_NO_SCRIPT : OB_E_NOT_FOUND;
  const ScriptOpen open{group,     def,       call.script, call.proto->symbol, call.rc, call.inst,
                        call.name, call.event(), invoke_array_args(call.args), call.arg_count,
                        ob_group_generation()};
  return invoke_open_found(ctx, open, run);
}

void invoke_close_script(obThis* ctx, OB_LOOP_CALL* run, InvokeCall* call) {
  if (run->group_entered) leave_group(ctx, run);
  ctx->call_entries = run->arg_count;
  ob_close_routine_inst(ctx);
  ctx->call_entries = 0;
  if (run->closing) leave_application_event(ctx);
  if (call) call->has_return = invoke_returned(ctx, &call->returned);
  invoke_release_instance(ctx, &run->holder, run->arg_count);
}

int32_t invoke_script(InvokeCall& call) {
  obThis* ctx = call.ctx;
  OB_LOOP_CALL run;
  int32_t code = invoke_open_script(call, &run);
  if (code != OB_S_OK) return code;
  code = OB_E_FAIL;
  if (run.group_entered) code = rt_run_pcode_block(ctx, nullptr, ctx->current_routine->code);
  invoke_close_script(ctx, &run, &call);
  return code;
}

// A library function of the system classes, bound by its library and
// export name on its first call. In a protected session only those of the
// system class library run: one declared by an application is refused as
// every external function is.
int32_t invoke_native(InvokeCall& call) {
  obThis* ctx = call.ctx;
  InvokeScope scope(ctx, call.inst);
  int32_t answer = 0;
  if (ctx->protected_session && call.group != ctx->system_group) {
    _rt_formatted_error(ctx, RT_ERR_PROTECTED_DLL_CALL, bare_name(call.name));
  } else {
    if (ob_traced(ctx, RT_TRACE_CALLS)) _sh_dbg_out(RT_TRACE_CALLS, "Executing system dll function\n");
    ArglistScope list(ctx, call.arg_count ? call.args : nullptr, call.arg_count ? call.group_ids : nullptr);
    void* bound = call.routine->native;
    if (!bound) bound = ot_bind_external_func(ctx, call.group, call.routine, bare_name(call.name));
    if (bound) answer = reinterpret_cast<OB_NATIVE_FUNC>(bound)(ctx, call.arg_count);
  }
  call.has_return = scope.returned(&call.returned);
  scope.end(call.arg_count);
  return answer == 0 || ctx->stop ? OB_E_FAIL : OB_S_OK;
}

int32_t invoke_external(InvokeCall& call) {
  obThis* ctx = call.ctx;
  InvokeScope scope(ctx, call.inst);
  int answer = 0;
  if (ctx->protected_session) {
    _rt_formatted_error(ctx, RT_ERR_PROTECTED_DLL_CALL, bare_name(call.name));
  } else {
    if (ob_traced(ctx, RT_TRACE_CALLS)) _sh_dbg_out(RT_TRACE_CALLS, "Executing external function\n");
    answer = ot_run_dllfunccall(ctx, call.group, call.class_id, bare_name(call.name), call.args, call.arg_count,
                                call.routine);
  }
  call.has_return = scope.returned(&call.returned);
  scope.end(call.arg_count);
  return answer == 0 ? OB_E_FAIL : OB_S_OK;
}
