// Run modes of a session and the brackets of a run.
#include "core/api/obtypedef.h"
#include "core/api/obgroup.h"
#include "core/api/obinvoke.h"
#include "core/api/oblocks.h"
#include "core/api/obmgr.h"
#include "core/api/obsearch.h"
#include "kvobinst.h"

namespace {

// The run may end while calls are open (the debugger stops it inside a
// routine): the running routine's instance goes with its frame, so no
// routine is current any more.
void free_call_stack(obThis* ctx) {
  if (!ctx->call_stack) return;
  ctx->call_depth = 0;
  if (ob_call_stack_count(ctx)) ctx->current_routine = nullptr;
  while (OB_ROUTINE_FRAME* frame = ob_call_stack_pop(ctx)) ob_free_routine_frame(ctx, frame);
}

}  // namespace

OBEXPORT int OBAPI ob_get_mode(obThis* ctx) { return ctx->run_mode; }

OBEXPORT int32_t OBAPI ob_get_protection(obThis* ctx) { return ctx->protected_session; }

OBEXPORT int OBAPI ob_set_mode(obThis* ctx, int mode) {
  int old = ctx->run_mode;
  bool crosses3 = (mode == OB_MODE_GROUPKIND1) != (old == OB_MODE_GROUPKIND1);
  bool leaves4 = old == OB_MODE_AFTER_RUN && mode != OB_MODE_AFTER_RUN;
  if (crosses3 || leaves4) ob_liblist_drop_entry_caches(ctx);
  ctx->run_mode = mode;
  return old;
}

OBEXPORT void OBAPI ob_set_runtime(obThis* ctx, int flag) {
  if (ctx->runtime_flag) {
    if (ctx->run_mode == OB_MODE_IDLE && ctx->pending_mode4) {
      ctx->run_mode = OB_MODE_AFTER_RUN;
      ctx->pending_mode4 = 0;
    } else {
      if (ctx->run_mode != OB_MODE_AFTER_RUN)
        ob_liblist_drop_entry_caches(ctx);
      else
        ctx->pending_mode4 = 1;
      if (ctx->run_mode != OB_MODE_EXECUTABLE) ctx->run_mode = OB_MODE_IDLE;
    }
  } else if (ctx->run_mode == OB_MODE_IDLE && flag == 1) {
    ctx->run_mode = OB_MODE_DEVELOPMENT;
  }
  ctx->runtime_flag = flag;
}

OBEXPORT void OBAPI ob_begin_run(obThis* ctx) {
  ctx->expr_top = ctx->expr_base;
  if (ctx->run_mode != OB_MODE_EXECUTABLE) ob_clear_unlocked_groups(ctx);
  ob_set_runtime(ctx, 1);
  ob_init_locked_groups(ctx);
}

OBEXPORT void OBAPI ob_end_run(obThis* ctx) {
  // Reflection's runtimes go first: their definitions hold locks of groups
  // that the reset below lets go of.
  if (const OB_REFLECT_HOOKS* hooks = ob_reflect_hooks()) hooks->end_run(ctx);
  ob_reset_locked_groups(ctx);
  free_call_stack(ctx);
  ob_clear_unlocked_groups(ctx);
  ob_set_runtime(ctx, 0);
  if (ctx->run_mode != OB_MODE_EXECUTABLE) {
    uint16_t class_id;
    ob_get_appl_info(ctx, &class_id);
  }
}
