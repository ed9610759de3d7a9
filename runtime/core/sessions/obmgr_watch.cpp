// The trace bit of a session's watch word: the session watches its trace
// context, whose activity the bit then follows whichever thread or session
// switches it (sessions may share a trace context).
#include "core/api/obmgr.h"
#include "obmgr_internal.h"

namespace {

void KVAPI trace_changed(void* session, LONG active) {
  ob_watch_set(static_cast<obThis*>(session), OB_WATCH_TRACE, active ? 1 : 0);
}

}  // namespace

void ob_watch_trace(obThis* ctx) {
  if (!ctx->trace) return;
  // Without a watcher the bit stays set: the trace is then asked each time.
  if (!sh_dbg_watch(ctx->trace, trace_changed, ctx))
    ob_watch_set(ctx, OB_WATCH_TRACE, 1);
}

void ob_unwatch_trace(obThis* ctx) { sh_dbg_unwatch(ctx); }
