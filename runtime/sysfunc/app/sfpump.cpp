// Yield and Restart: letting the waiting work of the session through from
// inside a script, and asking the start-up road to run the application
// again.
#include "shell/api/fnactive.h"
#include "shell/api/fnrtctx.h"
#include "core/api/obreqqueue.h"
#include "core/api/obsession.h"
#include "core/api/rterror.h"
#include "sysfunc/frame/sfframe.h"
#include "sysfunc/frame/sfhandlers.h"
#include "windows.h"

namespace {

// The run flag of a session started as a browser plug-in.
constexpr uint32_t kPlugInRun = 1;
constexpr int kClosedDuringYield = 25005;

// Takes every waiting message of the thread; a quit raises the runtime
// error and is posted again, so that the loop that waits for it still ends.
bool pump_thread(obThis* ctx, FN_RTCONTEXT* rt) {
  bool done = false;
  for (MSG m; PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE);) {
    done = true;
    if (m.message == WM_QUIT) {
      rt_error(ctx, kClosedDuringYield);
      PostThreadMessageA(GetCurrentThreadId(), WM_QUIT, 0, (LPARAM)(uintptr_t)rt);
      break;
    }
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  return done;
}

}  // namespace

SF_HANDLER(fnYield) {
  bool done = false;
  for (int more = 1; more;) {
    more = 0;
    // A step that failed (a session without its queue) has done nothing.
    const int32_t status = ob_execute_single_message(ctx, 0, 1, &more);
    if (status >= 0 && status != OB_S_NOTHING_DONE) done = true;
  }
  FN_RTCONTEXT* rt = fn_rt_context(ctx);
  if (rt && (rt->run_flags & kPlugInRun) && pump_thread(ctx, rt)) done = true;
  sf::return_bool(ctx, done);
  return 1;
}

SF_HANDLER(fnRestart) {
  if (FN_RTCONTEXT* rt = fn_rt_context(ctx)) {
    ctx->stop = 1;
    rt->restart_requested = 1;
    FN_RtCloseAll(ctx, 1);
  }
  sf::return_int(ctx, 1);
  return 1;
}
