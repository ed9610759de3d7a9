// Telling the debugger of a break or a runtime error at the current frame,
// and the break method scripts call.
#include "core/api/obinvoke.h"
#include "core/api/obmgr.h"
#include "core/api/otarglist.h"
#include "rtdbgstack.h"
#include "core/api/rtdebug.h"

namespace {

bool has_frame(obThis* ctx) {
  return ob_call_stack_count(ctx) != 0;
}

// The step mode an answer of the event callback asks for; -1 keeps it.
int32_t step_mode_of(int32_t answer) {
  switch (answer) {
    case RT_DBG_GO:
      return RT_STEP_RUN;
    case RT_DBG_STEP_INTO:
      return RT_STEP_INTO;
    case RT_DBG_STEP_OVER:
      return RT_STEP_OVER;
    case RT_DBG_STEP_OUT:
      return RT_STEP_OUT;
    case RT_DBG_RUN_TO_LINE:
      return RT_STEP_TO_LINE;
    default:
      return -1;
  }
}

}  // namespace

extern "C" {

OBEXPORT void OBAPI rt_debug_notify(obThis* ctx) {
  auto callback = reinterpret_cast<RT_DEBUG_EVENT_FN>(rt_debug_state(ctx)->debugger_callback);
  if (!callback || !has_frame(ctx)) return;
  const int32_t run_mode = ctx->run_mode;
  ctx->run_mode = OB_MODE_IDLE;
  // The record goes to the debugger, which frees it.
  if (RT_DEBUG_EVENT* event = ob_get_current_stack_location(ctx)) {
    event->id = rt_next_debug_id();
    const int32_t mode = step_mode_of(callback(event, rt_debug_state(ctx)->debugger_data));
    if (mode >= 0) rt_debug_state(ctx)->step_mode = mode;
  }
  ctx->run_mode = run_mode;
}

OBEXPORT int32_t OBAPI rt_debug_break(obThis* ctx, uint32_t) {
  if (rt_debug_state(ctx)->debugger_callback) {
    rt_debug_state(ctx)->step_mode = RT_STEP_INTO;
    rt_debug_notify(ctx);
  }
  ot_no_return_val(ctx);
  return 1;
}

}  // extern "C"
