// The brackets of a debugging run: the breakpoint and watchpoint lists and
// the debugger's callbacks live between rt_start_debug and rt_stop_debug.
#include "kvstg.h"
#include "obmgr.h"
#include "rtrunctl.h"
#include "shlist.h"

namespace {

// The last-debugger-line cache when no line was reported yet.
constexpr uint16_t kNoLine = 0xFFFF;

// Frees a list and the records it holds.
void free_list(obThis* ctx, void* list_word) {
  SH_LIST* list = static_cast<SH_LIST*>(list_word);
  if (!list) return;
  KVSTG_POOL* pool = static_cast<KVSTG_POOL*>(ctx->pool);
  for (void* record = shlist_get_first(list); record; record = shlist_get_next(list)) kvstg_fee(pool, record);
  shlist_delete(list);
}

}  // namespace

OBEXPORT int OBAPI rt_start_debug(obThis* ctx, void* const* callbacks, uint32_t data) {
  KVSTG_POOL* pool = static_cast<KVSTG_POOL*>(ctx->pool);
  free_list(ctx, ctx->breakpoints);
  free_list(ctx, ctx->watchpoints);
  ctx->breakpoints = shlist_new(pool, nullptr);
  ctx->watchpoints = shlist_new(pool, nullptr);
  ctx->debugger_callback = callbacks ? callbacks[0] : nullptr;
  ctx->watch_removed_callback = callbacks ? callbacks[1] : nullptr;
  ctx->debugger_data = data;
  ob_begin_run(ctx);
  ctx->run_mode = OB_MODE_IDLE;
  ctx->debugging = 1;
  ctx->stop = 0;
  ctx->line_cache[0] = kNoLine;
  return 1;
}

OBEXPORT int OBAPI rt_stop_debug(obThis* ctx) {
  const int was_on = ctx->debugging ? 1 : 0;
  SH_LIST* frames = static_cast<SH_LIST*>(ctx->call_stack);
  const bool running = ctx->call_depth > 0 || (frames && shlist_get_count(frames) > 0);
  free_list(ctx, ctx->breakpoints);
  free_list(ctx, ctx->watchpoints);
  ctx->breakpoints = nullptr;
  ctx->watchpoints = nullptr;
  ctx->debugger_callback = nullptr;
  ctx->watch_removed_callback = nullptr;
  ctx->step_mode = 0;
  ctx->run_mode = OB_MODE_IDLE;
  ctx->debugging = 0;
  ob_end_run(ctx);  // releases the call stack
  if (running) ctx->stop = 1;
  return was_on;
}
