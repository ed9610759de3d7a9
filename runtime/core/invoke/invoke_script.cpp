// The native and external routines of a resolved call, in a p-code session.
#include "invoke_dispatch.h"
#include "core/api/obgroup.h"
#include "core/api/obmgr.h"
#include "core/api/obproto.h"
#include "core/api/obconpool.h"
#include "core/api/obtypedef.h"
#include "core/api/otdllcall.h"
#include "core/api/rtsql.h"
#include "core/api/rterror.h"
#include "core/api/rtloop.h"

// A library function of the system classes, bound by its library and
// export name on its first call. In a protected session only those of the
// system class library run: one declared by an application is refused as
// every external function is.
int32_t invoke_native(InvokeCall& call) {
  obThis* ctx = call.ctx;
  InvokeScope scope(ctx, call.inst);
  if (!scope.open()) return OB_E_FAIL;
  int32_t answer = 0;
  if (ctx->protected_session && call.group != ctx->system_group) {
    _rt_formatted_error(ctx, RT_ERR_PROTECTED_DLL_CALL, invoke_bare_name(call.name));
  } else {
    if (ob_traced(ctx, RT_TRACE_CALLS)) _sh_dbg_out(RT_TRACE_CALLS, "Executing system dll function\n");
    ArglistScope list(ctx, call.arg_count ? call.args : nullptr, call.arg_count ? call.group_ids : nullptr);
    void* bound = call.routine->native;
    if (!bound) bound = ot_bind_external_func(ctx, call.group, call.routine, invoke_bare_name(call.name));
    if (bound) answer = reinterpret_cast<OB_NATIVE_FUNC>(bound)(ctx, call.arg_count);
  }
  call.has_return = scope.returned(&call.returned);
  scope.end(call.arg_count);
  return answer == 0 || ctx->stop ? OB_E_FAIL : OB_S_OK;
}

int32_t invoke_external(InvokeCall& call) {
  obThis* ctx = call.ctx;
  InvokeScope scope(ctx, call.inst);
  if (!scope.open()) return OB_E_FAIL;
  int answer = 0;
  if (ctx->protected_session) {
    _rt_formatted_error(ctx, RT_ERR_PROTECTED_DLL_CALL, invoke_bare_name(call.name));
  } else {
    if (ob_traced(ctx, RT_TRACE_CALLS)) _sh_dbg_out(RT_TRACE_CALLS, "Executing external function\n");
    answer = ot_run_dllfunccall(ctx, call.group, call.class_id, invoke_bare_name(call.name), call.args, call.arg_count,
                                call.routine);
  }
  call.has_return = scope.returned(&call.returned);
  scope.end(call.arg_count);
  return answer == 0 ? OB_E_FAIL : OB_S_OK;
}

// A remote procedure function: a stored procedure of the database that the
// instance, a transaction object, is connected to, called under its alias
// when the declaration gives one.
int32_t invoke_remote(InvokeCall& call) {
  obThis* ctx = call.ctx;
  InvokeScope scope(ctx, call.inst);
  if (!scope.open()) return OB_E_FAIL;
  const OB_PROTOTYPE* proto = call.routine->record;
  const char* alias = proto->alias != OB_CONST_FAIL && call.group && call.group->type_table
                          ? reinterpret_cast<const char*>(OB_CONST_ADDR(call.group->type_table->proto_names, proto->alias))
                          : nullptr;
  if (ob_traced(ctx, RT_TRACE_CALLS)) _sh_dbg_out(RT_TRACE_CALLS, "Executing remote procedure\n");
  const int32_t answer = ot_run_rpcfunccall(ctx, call.inst, call.group, nullptr, invoke_bare_name(call.name), call.args,
                                            call.arg_count, call.routine, alias);
  call.has_return = scope.returned(&call.returned);
  scope.end(call.arg_count);
  return answer == 0 || ctx->stop ? OB_E_FAIL : OB_S_OK;
}
