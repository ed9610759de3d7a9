/* Sessions and the dispatch loop: a session is one runtime context with the
 * thread that serves it. Other threads hand it requests through its queue
 * (obreqqueue.h); its thread serves them between window messages, which a
 * dispatch handler of the window system pumps one at a time. */
#ifndef KV_OBSESSION_H
#define KV_OBSESSION_H

#include <stdint.h>

#include "obmgr.h"
#include "obreqqueue.h"
#include "obtypes.h"

struct obThis;

/* Writes a line of the sessions and request queues category when the
 * session's trace writes it. */
#define OB_SESSION_TRACE(ctx, ...) \
  do { \
    if (ob_traced((ctx), OB_TRACE_SESSIONS)) _sh_dbg_out(OB_TRACE_SESSIONS, __VA_ARGS__); \
  } while (0)

/* The session thread id of a context that no thread serves. */
#define OB_NO_SESSION_THREAD (-1)

/* The interface of the object the window system installs for a dispatch
 * loop. */
class OB_DISPATCH_HANDLER {
 public:
  virtual ~OB_DISPATCH_HANDLER() {}
  /* Receives the session context when installed, null when removed; kept
   * as the handler's owner. */
  virtual void KVAPI Attach(struct obThis* session) { owner_ = session; }
  /* Takes at most one window message off the thread's queue and dispatches
   * it: handled := 1 when a message was taken; exit := 1 when the loop must
   * end. A status, negative on failure. */
  virtual int32_t KVAPI PumpOneMessage(int* handled, int* exit) = 0;
  /* Called when nothing was handled and no exit was asked for. */
  virtual int32_t KVAPI Idle() = 0;

 protected:
  struct obThis* owner_ = nullptr;
};

/* What the session thread needs of the window system: its message loop for
 * the context (which installs a handler and runs the dispatch loop with all
 * requests), and the destruction of a runtime whose delete was deferred to
 * the session thread. */
typedef struct OB_SESSION_THREAD_HOOKS {
  void(KVAPI* run_message_loop)(struct obThis* ctx);
  void(KVAPI* destroy_runtime)(struct obThis* ctx);
} OB_SESSION_THREAD_HOOKS;

/* Installs the hooks (null restores the defaults: the dispatch loop
 * ob_run_dispatch_loop (ctx, 0, 0) with a plain message pump of the thread,
 * and ob_mgr_terminate); answers the previous ones. */
OBEXPORT const OB_SESSION_THREAD_HOOKS* OBAPI ob_set_session_thread_hooks(const OB_SESSION_THREAD_HOOKS* hooks);

/* Installs the handler and returns the previous one (or null): the previous
 * one is detached first, the new one attached with the context. The caller
 * keeps ownership of both. */
OBEXPORT OB_DISPATCH_HANDLER* OBAPI ob_set_windows_dispatch_handler(struct obThis* ctx, OB_DISPATCH_HANDLER* handler);
/* Starts the session thread; 0, or OB_E_FAIL when the session already has a
 * thread id (or no thread could be started). */
OBEXPORT int32_t OBAPI ob_activate_session(struct obThis* ctx);
/* Stores the deferred-delete flag and shuts the queue down; that result. */
OBEXPORT int32_t OBAPI ob_deactivate_session(struct obThis* ctx, int deferred_delete);
/* Runs the dispatch loop; the status of its last step, OB_E_FAIL at once on
 * a foreign thread. local_only serves nested and local asynchronous requests
 * only; exit_on_idle ends the loop when nothing is pending. */
OBEXPORT int32_t OBAPI ob_run_dispatch_loop(struct obThis* ctx, int local_only, int exit_on_idle);
/* One dispatch step with no exit request; its status (OB_S_NOTHING_DONE
 * when nothing was done), more := 1 when work is pending. */
OBEXPORT int32_t OBAPI ob_execute_single_message(struct obThis* ctx, int local_only, int pump, int* more);

/* Waits for the reply the top wait record of the session's queue expects,
 * serving nested requests meanwhile; the reply comes with a reference for
 * the caller. OB_E_NO_REPLY when the wait ended without one. */
OBEXPORT int32_t OBAPI ob_wait_for_reply(struct obThis* ctx, OB_REQUEST** reply);
/* One dispatch step in the mode; pump lets it pump a window message when no
 * request came. */
OBEXPORT int32_t OBAPI ob_dispatch_one(struct obThis* ctx, OB_REQUEST_QUEUE* queue, int mode, int pump, int* more,
                                       int* exit);
/* 1 when the session has a thread id that is not the calling thread's. */
OBEXPORT int OBAPI ob_is_foreign_thread(struct obThis* ctx);
/* 1 when the session has no thread id or the caller is its thread. */
OBEXPORT int OBAPI ob_is_session_thread(struct obThis* ctx);
/* Fails every wait record of the session's queue; 0. */
OBEXPORT int32_t OBAPI ob_abort_reply_waits(struct obThis* ctx);

#endif
