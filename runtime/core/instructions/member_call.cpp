// Calls: a routine of an object bound late (dot calls), a function of a
// class (global functions among them), and a routine of the current object
// through a given class. The object and the
// arguments stay on the stack; the result goes to the call-result node.
#include "member_local.h"
#include "core/api/otarglist.h"
#include "core/api/rtloop.h"
#include "shdbg.h"
#include "core/api/smopcode.h"

using namespace member;

namespace {

// W1 the routine's virtual-table slot, W2 the argument count, W3 the call
// flags. The function-class node on top (the class entry, its group) is
// popped. mode_check: nothing is done in run mode 3.
int32_t class_call(obThis* ctx, const uint16_t* instruction, OT_STACK_NODE* result, ResultForm form,
                   bool mode_check) {
  if (mode_check && ctx->run_mode == OB_MODE_GROUPKIND1) return 0;
  const OT_STACK_NODE holder = *rt_stack_pop(ctx);
  if (ot_invoke_class_routine(ctx, holder.group, reinterpret_cast<OB_CLASS_DEF*>(static_cast<uintptr_t>(holder.item.value)),
                              holder.item.type, instruction[1], instruction[2], instruction[3]) != 1)
    return 0;
  return take_call_result(ctx, result, form);
}

// W1/W2 the dot-call constant, W3 the argument count, W4 the call flags;
// the object and the arguments stay on the stack. Nothing is done in run
// mode 3.
int32_t dot_call(obThis* ctx, const uint16_t* instruction, OT_STACK_NODE* result, ResultForm form) {
  if (ctx->run_mode == OB_MODE_GROUPKIND1) return 0;
  const uint32_t constant = instruction[1] | static_cast<uint32_t>(instruction[2]) << 16;
  if (ot_process_dotfunccall(ctx, constant, instruction[3], instruction[4]) != 1) return 0;
  return take_call_result(ctx, result, form);
}

}  // namespace

extern "C" {

SM_HANDLER(sm_dotfunccall) { return dot_call(ctx, instruction, result, ResultForm::Plain); }
SM_HANDLER(sm_dotfunccall_double) { return dot_call(ctx, instruction, result, ResultForm::Double); }
SM_HANDLER(sm_dotfunccall_dec) { return dot_call(ctx, instruction, result, ResultForm::Decimal); }
SM_HANDLER(sm_dotfunccall_any) { return dot_call(ctx, instruction, result, ResultForm::Any); }

SM_HANDLER(sm_class_call) { return class_call(ctx, instruction, result, ResultForm::Plain, false); }
SM_HANDLER(sm_class_call_double) { return class_call(ctx, instruction, result, ResultForm::Double, true); }
SM_HANDLER(sm_class_call_dec) { return class_call(ctx, instruction, result, ResultForm::Decimal, true); }
SM_HANDLER(sm_class_call_any) { return class_call(ctx, instruction, result, ResultForm::Any, true); }

// W1 the routine id, W2 the argument count, W3 the class whose runtime
// class the current object is called through; W4 and W5 are not read.
SM_HANDLER(sm_eventcall) {
  auto* trace = ctx->trace;
  sh_dbg_enter(trace, RT_TRACE_CALL_STEPS, "sf_eventcall");
  int32_t answer = ot_invoke_runtime_routine(ctx, instruction[1], instruction[2], instruction[3]);
  if (answer == 1) answer = take_call_result(ctx, result, ResultForm::Plain);
  sh_dbg_leave(trace, RT_TRACE_CALL_STEPS, "sf_eventcall");
  return answer;
}

}  // extern "C"
