// The call of a declared external function: binding, the argument block,
// the machine-level call with its stack check, the result and the
// write-back of by-reference arguments.
#include <strings.h>

#include "dll_local.h"
#include "core/api/obconpool.h"
#include "core/api/obgroup.h"
#include "core/api/obmgr.h"
#include "core/api/obtypedef.h"
#include "core/api/otdllcall.h"
#include "core/api/otvalue.h"
#include "core/api/rterror.h"

namespace {

// A session run from the development environment may have recompiled the
// declaring group (its table entry is then open for writing): the export
// is looked up again so that a changed declaration takes effect.
bool rebind_wanted(obThis* ctx, const OB_GROUP* group) {
  if (ctx->run_mode != OB_MODE_DEVELOPMENT || !group) return false;
  const OB_GROUP_ENTRY* entry = ob_group_entry(ctx, group->group_id);
  return entry && entry->lock_state == OB_LOCK_WRITE;
}

// Makes the call with the arguments built; the status of the call.
int call_built(DllCall* call, void* fn, const OB_PROTOTYPE* proto) {
  obThis* ctx = call->ctx;
  const int size = dll_type_use(proto->ret_type).result_size;
  uint8_t result[8] = {};
  DWORD length = 0;
  void* bytes = os_vabuild_end(ob_pool(ctx), &call->builder, &length);
  call->building = 0;
  const int clean = os_callc(fn, bytes, length, result, size);
  if (bytes) kvstg_fee(ob_pool(ctx), bytes);
  // A function that left its arguments on the stack was declared with
  // other arguments than it has.
  int status = clean ? 1 : _rt_formatted_error(ctx, RT_ERR_DLL_ARG_DIFFERS, call->name);
  if (status == 1) status = dll_set_result(ctx, call->name, proto->ret_type, result);
  if (status == 1) status = dll_write_back(call);
  return status;
}

}  // namespace

OBEXPORT void OBAPI ot_free_call_args(obThis* ctx, OT_DATA_NODE* args, uint16_t arg_count) {
  for (uint16_t i = 0; args && i < arg_count; ++i) {
    OT_DATA_NODE& arg = args[i];
    if ((arg.flags & OT_FLAG_REFMASK) != OT_PASS_OWN) continue;
    if ((arg.flags & OT_FLAG_ARRAY) || ot_type_loc(ctx, &arg)) {
      ot_free_out_node(ctx, &arg);
      arg.value = 0;
      arg.flags |= OT_FLAG_NULL;
    }
  }
}

OBEXPORT int OBAPI ot_run_dllfunccall(obThis* ctx, OB_GROUP* group, uint16_t, const char* name, OT_DATA_NODE* args,
                                      uint16_t arg_count, OB_PROTO_ENTRY* routine) {
  void* fn = routine->native;
  if (!fn || rebind_wanted(ctx, group)) fn = ot_bind_external_func(ctx, group, routine, name);
  if (!fn) {
    ot_free_call_args(ctx, args, arg_count);
    return 0;
  }
  const OB_PROTOTYPE* proto = routine->record;
  DllCall call{};
  call.ctx = ctx;
  call.name = name;
  call.building = os_vabuild_start(ob_pool(ctx), &call.builder, ctx->value_subpool);
  int status = call.building && dll_build_args(&call, args, arg_count, ob_proto_params(group, proto),
                                               OB_PROTO_PARMS(proto->flags),
                                               name && strcasecmp(name, OT_DLL_NUL_LIST_FUNC) == 0);
  if (status && dll_type_use(proto->ret_type).result_size == 0) {
    _rt_formatted_error(ctx, RT_ERR_DLL_ARG_TYPE, name);
    status = 0;
  }
  if (status) status = call_built(&call, fn, proto);
  if (call.building) {
    DWORD length = 0;
    if (void* bytes = os_vabuild_end(ob_pool(ctx), &call.builder, &length)) kvstg_fee(ob_pool(ctx), bytes);
  }
  dll_free_call(&call);
  ot_free_call_args(ctx, args, arg_count);
  return status;
}
