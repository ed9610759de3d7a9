// The brackets of a debugging run: the breakpoint and watchpoint lists and
// the debugger's callbacks live between rt_start_debug and rt_stop_debug.
#include "core/api/obinvoke.h"
#include "debug_local.h"
#include "kvstg.h"
#include "core/api/obmgr.h"
#include "core/api/rtdebug.h"
#include "core/api/rtloop.h"

namespace {

// The items are copied out first, since the records are freed while the loop runs. The field is
// nulled last so that no later call finds the deleted list.
void free_breakpoints(obThis* ctx) {
  SH_LIST* list = debug_list(rt_debug_state(ctx)->breakpoints);
  for (void* item : debug_list_items(list)) debug_free_breakpoint(ctx, static_cast<RT_DEBUG_EVENT*>(item));
  shlist_delete(list);
  rt_debug_state(ctx)->breakpoints = nullptr;
}

void free_watchpoints(obThis* ctx) {
  SH_LIST* list = debug_list(ctx->watchpoints);
  for (void* item : debug_list_items(list)) debug_free_watchpoint(ctx, static_cast<RT_WATCHPOINT*>(item));
  shlist_delete(list);
  ob_set_watchpoints(ctx, nullptr);
}

}  // namespace

extern "C" {

// Starting again while a run is on drops all earlier breakpoints and watchpoints. callbacks[0]
// hears events and callbacks[1] hears removed watchpoints; a null array means neither is told.
OBEXPORT int OBAPI rt_start_debug(obThis* ctx, void* const* callbacks, uint32_t data) {
  KVSTG_POOL* pool = ctx->pool;
  free_breakpoints(ctx);
  free_watchpoints(ctx);
  rt_debug_state(ctx)->breakpoints = shlist_new(pool, nullptr);
  ob_set_watchpoints(ctx, shlist_new(pool, nullptr));
  rt_debug_state(ctx)->debugger_callback = callbacks ? callbacks[0] : nullptr;
  rt_debug_state(ctx)->watch_removed_callback = callbacks ? callbacks[1] : nullptr;
  rt_debug_state(ctx)->debugger_data = data;
  ob_begin_run(ctx);
  ctx->run_mode = OB_MODE_IDLE;
  ob_set_debugging(ctx, 1);
  ctx->stop = 0;
  ctx->line_cache[0] = RT_NO_LINE;
  rt_set_debug_check(rt_debug_check);
  return 1;
}

// Answers 1 if debugging was on and 0 otherwise; the lists and callbacks are cleared either way.
OBEXPORT int OBAPI rt_stop_debug(obThis* ctx) {
  const int was_on = ctx->debugging ? 1 : 0;
  // Taken before ob_end_run, which empties the call stack and would hide that a routine was
  // running.
  const bool running = ctx->call_depth > 0 || ob_call_stack_count(ctx) > 0;
  free_breakpoints(ctx);
  free_watchpoints(ctx);
  rt_debug_state(ctx)->debugger_callback = nullptr;
  rt_debug_state(ctx)->watch_removed_callback = nullptr;
  rt_debug_state(ctx)->step_mode = RT_STEP_RUN;
  ctx->run_mode = OB_MODE_IDLE;
  ob_set_debugging(ctx, 0);
  ob_end_run(ctx);  // releases the call stack
  // Set only when a routine was running, so stopping an idle session does not raise the stop flag.
  if (running) ctx->stop = 1;
  return was_on;
}

}  // extern "C"
