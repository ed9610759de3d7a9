// Halting the application: from a script or a runtime error (ot_halt), and
// from outside the interpreter, on its own thread (rt_external_halt) or from
// any thread (rt_request_halt, taken by the loop at its next instruction).
// The loop levels of a thread keep their guards on a stack whose top is
// task-information word 0.
#include <setjmp.h>

#include "core/api/obinst.h"
#include "core/api/obinvoke.h"
#include "core/api/rtrunctl.h"
#include "rtthread.h"
#include "core/api/rtvmstate.h"
#include "kvsysslots.h"

namespace {

// Task-information word holding the innermost loop guard.
constexpr int kGuardWord = 0;

RT_LOOP_GUARD* innermost_guard() { return static_cast<RT_LOOP_GUARD*>(rt_get_current_task_info(kGuardWord)); }

// Runs the application object's close event. It counts as a close in
// progress, so that a halt inside it does not run it again.
void run_close_event(obThis* ctx, OB_OBJECT* app) {
  OT_DATA_NODE result{};
  rt_vm_state(ctx)->close_nesting++;
  ob_invoke_runtime_class(ob_get_obinst_runtime_class(app), ctx, app, KV_SYSSLOT_APPLICATION_CLOSE, 0, nullptr,
                          &result);
  rt_vm_state(ctx)->close_nesting--;
}

void mark_halted(obThis* ctx) {
  ctx->stop = 1;
  ctx->halted = 1;
}

}  // namespace

OBEXPORT int OBAPI ot_halt(obThis* ctx, int fire_close) {
  if (rt_vm_state(ctx)->close_nesting != 0) return 0;
  OB_OBJECT* app = static_cast<OB_OBJECT*>(rt_application_object(ctx));
  if (fire_close && app) {
    ctx->halted = 0;
    ctx->stop = 0;
    run_close_event(ctx, app);
    ctx->halted = 1;
  }
  ctx->stop = 1;
  return 0;
}

OBEXPORT void OBAPI rt_push_loop_guard(RT_LOOP_GUARD* guard, obThis* ctx) {
  guard->outer = innermost_guard();
  guard->ctx = ctx;
  rt_set_current_task_info(kGuardWord, guard);
}

OBEXPORT void OBAPI rt_pop_loop_guard(RT_LOOP_GUARD* guard) { rt_set_current_task_info(kGuardWord, guard->outer); }

OBEXPORT int OBAPI rt_external_halt(void) {
  obThis* ctx = rt_get_current_this();
  if (!ctx) return RT_HALT_NO_SESSION;
  RT_LOOP_GUARD* guard = innermost_guard();
  if (!guard) return RT_HALT_NO_GUARD;
  mark_halted(ctx);
  longjmp(guard->resume, 1);
}

OBEXPORT int OBAPI rt_request_halt(obThis* ctx) {
  __atomic_store_n(&ctx->halt_request, 1, __ATOMIC_RELEASE);
  return 0;
}

OBEXPORT int OBAPI rt_take_halt_request(obThis* ctx) {
  if (!__atomic_exchange_n(&ctx->halt_request, 0, __ATOMIC_ACQ_REL)) return 0;
  mark_halted(ctx);
  return 1;
}
