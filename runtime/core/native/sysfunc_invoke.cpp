// Calls of class routines from native code through a runtime class, with
// the arguments on the expression stack; a failed invoke becomes the
// runtime error of its reason.
#include "core/api/obgroup.h"
#include "core/api/obinst.h"
#include "core/api/obinvoke.h"
#include "core/api/obroutine.h"
#include "core/api/obtypedef.h"
#include "core/api/otarglist.h"
#include "core/api/rterror.h"
#include "core/api/rtloop.h"
#include "core/api/rtvmstate.h"
#include "shdbg.h"

namespace {

// 1 for a result that is no failure; else the reason's error, 0.
int32_t settle(obThis* ctx, int32_t code) {
  if (code >= 0) return 1;
  rt_error(ctx, ob_invoke_error_id(code, RT_ERR_INVOKE_ID));
  return 0;
}

// The runtime class of the function class that the call names by its group
// and class entry. The entry keeps the runtime class once one was made; it
// is the call's when it is that of the entry's own class in the named group
// (an entry that leads to another group's class is looked up), and lives as
// long as the entry does.
OB_RUNTIME_CLASS* function_class(obThis* ctx, uint16_t group_id, OB_CLASS_DEF* def) {
  const uint16_t class_id = def && def->record ? def->record->class_id : OB_NO_CLASS;
  if (class_id == OB_NO_CLASS) return nullptr;
  OB_RUNTIME_CLASS* kept = def->runtime_class;
  if (kept && kept->class_id == class_id && kept->group && kept->group->group_id == group_id) return kept;
  OB_GROUP* group = ob_group_find(ctx, group_id);
  return group ? ob_get_runtime_class(ctx, group, class_id) : nullptr;
}

// A remote object's call runs no call level of this session, so what it
// answered is the last return the loop takes: it goes into the slot of the
// call's running-instance entry, which ended last (without one, or after a
// failure, it is let go).
void keep_remote_result(obThis* ctx, int32_t code, OT_DATA_NODE* result) {
  OT_STACK_NODE* last = ctx->last_return_slot;
  if (code < 0 || !last) {
    ot_free_out_node(ctx, result);
    return;
  }
  last->item = *result;
  last->group = OB_CLASS_KIND(result->type) != OB_KIND_TYPE && ctx->current_group ? ctx->current_group->group_id
                                                                                  : OT_NO_GROUP;
  rt_vm_state(ctx)->return_set = 1;
}

}  // namespace

OBEXPORT int32_t OBAPI ot_invoke_class_routine(obThis* ctx, uint16_t group_id, OB_CLASS_DEF* def, uint32_t,
                                               uint16_t routine_id, uint16_t arg_count, uint32_t flags) {
  OB_RUNTIME_CLASS* rc = function_class(ctx, group_id, def);
  if (!rc) return 0;
  if (flags & 1u) return settle(ctx, ob_invoke_runtime_class_async(rc, ctx, nullptr, routine_id, arg_count, nullptr));
  OT_DATA_NODE result{};
  return settle(ctx, ob_invoke_runtime_class(rc, ctx, nullptr, routine_id, arg_count, nullptr, &result));
}

OBEXPORT int32_t OBAPI ot_invoke_runtime_routine(obThis* ctx, uint16_t routine_id, uint16_t arg_count,
                                                 uint16_t class_id) {
  OB_RUNTIME_CLASS* rc = ctx->current_group ? ob_get_runtime_class(ctx, ctx->current_group, class_id) : nullptr;
  if (!rc) return 0;
  OT_DATA_NODE result{};
  return settle(ctx, ob_invoke_runtime_class(rc, ctx, ctx->curr_rtinst, routine_id,
                                             arg_count, nullptr, &result));
}

OBEXPORT int32_t OBAPI ot_settle_invoke(obThis* ctx, int32_t code) { return settle(ctx, code); }

OBEXPORT int32_t OBAPI ot_post_call(obThis* ctx, OB_RUNTIME_CLASS* rc, uint16_t routine_id, uint16_t arg_count,
                                    uint32_t) {
  if (!rc) return 0;
  return settle(ctx, ob_invoke_runtime_class_async(rc, ctx, nullptr, routine_id, arg_count, nullptr));
}

OBEXPORT int32_t OBAPI ot_process_dotfunccall(obThis* ctx, uint32_t constant, uint16_t arg_count, uint32_t flags) {
  auto* trace = ctx->trace;
  sh_dbg_enter(trace, RT_TRACE_CALL_STEPS, "ot_process_dotfunccall");
  int32_t answer = 0;
  const OT_STACK_NODE* holder = rt_stack_node(ctx, arg_count + 1u);
  auto* inst = reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(holder->item.value));
  OB_GROUP* group = static_cast<OB_GROUP*>(ctx->current_group);
  const auto* call = group ? static_cast<const OT_DOTCALL_CONST*>(ob_get_const(ctx, group, constant)) : nullptr;
  if ((holder->item.flags & OT_FLAG_NULL) || !inst) {
    rt_error(ctx, RT_ERR_NULL_OBJECT);
  } else if (call) {
    OB_RUNTIME_CLASS* rc = call->class_id != OB_NO_CLASS ? ob_get_runtime_class(ctx, group, call->class_id)
                                                         : ob_get_obinst_runtime_class(inst);
    const char* name = static_cast<const char*>(ob_get_const(ctx, group, call->name));
    const uint32_t mode = (flags & OT_DOTCALL_EVENT) ? OB_CALL_EVENT : OB_CALL_FUNCTION;
    // The arguments stay on the expression stack, where the invoke path
    // reads them (a null array with the count).
    int32_t code;
    if (flags & OT_DOTCALL_POSTED) {
      code = (flags & OT_DOTCALL_BY_NAME) ? inst->invoke_dynamic_async(rc, mode, name, arg_count, nullptr)
                                          : inst->invoke_static_async(rc, call->routine_id, arg_count, nullptr);
    } else {
      OT_DATA_NODE result{};
      code = (flags & OT_DOTCALL_BY_NAME) ? inst->invoke_dynamic(rc, mode, name, arg_count, nullptr, &result)
                                          : inst->invoke_static(rc, call->routine_id, arg_count, nullptr, &result);
      if (inst->is_remote()) keep_remote_result(ctx, code, &result);
    }
    answer = settle(ctx, code);
  }
  sh_dbg_leave(trace, RT_TRACE_CALL_STEPS, "ot_process_dotfunccall");
  return answer;
}
