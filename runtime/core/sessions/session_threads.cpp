// Session threads: a session activated for a thread of its own serves its
// queue there until the queue shuts down, then ends (and, when asked to,
// destroys its runtime itself).
#include <kvplat_handles.h>
#include <ole2.h>
#include <processthreadsapi.h>
#include <winuser.h>

#include "core/api/obmgr.h"
#include "core/api/obsession.h"
#include "obmgr_internal.h"
#include "rtthread.h"

namespace {

// The thread's own message pump, for sessions whose window system installs
// no loop of its own: a quit message ends the dispatch loop.
class MessagePump : public OB_DISPATCH_HANDLER {
 public:
  int32_t KVAPI PumpOneMessage(int* handled, int* exit) override {
    MSG msg;
    *handled = PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE) != 0;
    if (!*handled) return 0;
    if (msg.message == WM_QUIT) {
      *exit = 1;
      return 0;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    return 0;
  }
  int32_t KVAPI Idle() override { return 0; }
};

void KVAPI default_message_loop(obThis* ctx) {
  MessagePump pump;
  OB_DISPATCH_HANDLER* previous = ob_set_windows_dispatch_handler(ctx, &pump);
  ob_run_dispatch_loop(ctx, 0, 0);
  ob_set_windows_dispatch_handler(ctx, previous);
}
void KVAPI default_destroy_runtime(obThis* ctx) { ob_mgr_terminate(ctx); }

const OB_SESSION_THREAD_HOOKS kDefaultHooks = {default_message_loop, default_destroy_runtime};
const OB_SESSION_THREAD_HOOKS* g_hooks = &kDefaultHooks;

DWORD WINAPI session_thread(LPVOID arg) {
  obThis* ctx = static_cast<obThis*>(arg);
  const OB_SESSION_THREAD_HOOKS* hooks = g_hooks;
  OB_SESSION_TRACE(ctx, "Activating Session: obthis(%08X)\n", ctx);
  ob_enter_critical_section(ctx);
  if (ctx->session_thread == OB_NO_SESSION_THREAD) ob_store_session_thread_id(ctx, static_cast<int32_t>(GetCurrentThreadId()));
  OleInitialize(nullptr);
  ctx->session_thread_running = 1;
  rt_move_thread(ctx);
  ob_leave_critical_section(ctx);

  OB_REQUEST_QUEUE* queue = ctx->request_queue;
  // A quit message that ends the loop without a shutdown only restarts it.
  do hooks->run_message_loop(ctx);
  while (!queue->IsShuttingDown());

  // The thread gives up the context before it wakes the thread that asked
  // for the shutdown: that thread may end the runtime as soon as it wakes.
  ob_enter_critical_section(ctx);
  ob_store_session_thread_id(ctx, OB_NO_SESSION_THREAD);
  ctx->session_thread_running = 0;
  int deferred = ctx->deferred_delete;
  ob_leave_critical_section(ctx);
  OB_SESSION_TRACE(ctx, "Dectivating Session: obthis(%08X)\n", ctx);
  if (deferred) OB_SESSION_TRACE(ctx, "Deferred Delete of session: obthis(%08X)\n", ctx);
  queue->SignalShutdownDone();
  if (deferred) hooks->destroy_runtime(ctx);
  rt_clear_thread();
  OleUninitialize();
  return 0;
}

}  // namespace

OBEXPORT const OB_SESSION_THREAD_HOOKS* OBAPI ob_set_session_thread_hooks(const OB_SESSION_THREAD_HOOKS* hooks) {
  const OB_SESSION_THREAD_HOOKS* old = g_hooks;
  g_hooks = hooks ? hooks : &kDefaultHooks;
  return old;
}

// Asked on every call between sessions: the id is read without the lock
// (it changes only as the session thread starts and ends, and a reader sees
// it before or after a change either way).
OBEXPORT int OBAPI ob_is_foreign_thread(obThis* ctx) {
  const int32_t id = ob_session_thread_id(ctx);
  return id != OB_NO_SESSION_THREAD && static_cast<DWORD>(id) != GetCurrentThreadId();
}

OBEXPORT int OBAPI ob_is_session_thread(obThis* ctx) { return !ob_is_foreign_thread(ctx); }

OBEXPORT int32_t OBAPI ob_activate_session(obThis* ctx) {
  ob_enter_critical_section(ctx);
  int32_t status = OB_E_FAIL;
  if (ctx->session_thread == OB_NO_SESSION_THREAD && ctx->request_queue) {
    DWORD id = 0;
    HANDLE thread = CreateThread(nullptr, 0, session_thread, ctx, 0, &id);
    if (thread) {
      // Stored under the lock, so the new thread always finds its own id.
      ob_store_session_thread_id(ctx, static_cast<int32_t>(id));
      CloseHandle(thread);
      status = 0;
    }
  }
  ob_leave_critical_section(ctx);
  return status;
}

OBEXPORT int32_t OBAPI ob_deactivate_session(obThis* ctx, int deferred_delete) {
  ob_enter_critical_section(ctx);
  ctx->deferred_delete = deferred_delete;
  ob_leave_critical_section(ctx);
  OB_REQUEST_QUEUE* queue = ctx->request_queue;
  return queue ? queue->Shutdown() : OB_E_FAIL;
}
