// The dispatch loop: serves the session's queued requests and, between
// them, pumps one window message at a time through the installed dispatch
// handler; and the wait for a reply, which serves nested requests only.
#include "core/api/oblocalsession.h"
#include "core/api/obmgr.h"
#include "core/api/obref.h"
#include "core/api/obsession.h"

namespace {

OB_REQUEST_QUEUE* queue_of(obThis* ctx) { return ctx->request_queue; }

int queue_mode(int local_only) { return local_only ? OB_QUEUE_LOCAL : OB_QUEUE_ALL; }

// Runs the request. On a session thread an exception that leaves Execute is
// contained: the request's Abort runs instead. The fault being contained,
// the loop goes on: a failed or throwing abort counts as a finished step
// (0). The queue's reference is given back as always, since the sender of
// a synchronous request still holds one of its own. aborted: Abort ran.
int32_t execute_request(obThis* ctx, OB_REQUEST_QUEUE* queue, OB_REQUEST* request, bool* aborted) {
  *aborted = false;
  if (!ctx->session_thread_running) return request->Execute(ctx);
  try {
    return request->Execute(ctx);
  } catch (...) {
    OB_SESSION_TRACE(ctx, "Queue(%08X) Request Aborted: (%08X)\n", queue, request);
  }
  *aborted = true;
  try {
    int32_t status = request->Abort(ctx);
    return status < 0 ? 0 : status;
  } catch (...) {
    OB_SESSION_TRACE(ctx, "Queue(%08X) ABORT Aborted: (%08X)\n", queue, request);
    return 0;
  }
}

int32_t serve_request(obThis* ctx, OB_REQUEST_QUEUE* queue, OB_REQUEST* request) {
  KVIID saved;
  bool sync = request->IsSynchronous() != 0;
  // The session takes over its caller's call chain while the request runs,
  // so that calls from that chain back into it are recognised as nested.
  if (sync) {
    KVIID chain;
    queue->GetCallChainId(&saved);
    request->GetCallChainId(&chain);
    queue->SetCallChainId(&chain);
  }
  bool aborted;
  int32_t status = execute_request(ctx, queue, request, &aborted);
  if (!aborted) OB_SESSION_TRACE(ctx, "Queue(%08X) ExecutedRequest: (%08X) result(%08X)\n", queue, request, status);
  request->Release();
  if (sync) queue->SetCallChainId(&saved);
  if (ctx->call_depth == 0) ob_run_garbage_collection(ctx, 0);
  return status;
}

}  // namespace

OBEXPORT OB_DISPATCH_HANDLER* OBAPI ob_set_windows_dispatch_handler(obThis* ctx, OB_DISPATCH_HANDLER* handler) {
  OB_DISPATCH_HANDLER* old = ctx->dispatch_handler;
  if (old) old->Attach(nullptr);
  ctx->dispatch_handler = handler;
  if (handler) handler->Attach(ctx);
  return old;
}

OBEXPORT int32_t OBAPI ob_dispatch_one(obThis* ctx, OB_REQUEST_QUEUE* queue, int mode, int pump, int* more,
                                       int* exit) {
  OB_REQUEST* request = nullptr;
  int handled = 1;
  int32_t status = queue->NextRequest(mode, &request);
  if (status < 0) {
    *exit = 1;
    *more = 0;
    OB_SESSION_TRACE(ctx, "Queue(%08X) NextRequest Failed: (%08X)\n", queue, status);
  } else if (request) {
    status = serve_request(ctx, queue, request);
  } else if (!*exit && mode != OB_QUEUE_NESTED && pump) {
    handled = 0;
    OB_DISPATCH_HANDLER* handler = ctx->dispatch_handler;
    if (handler) {
      status = handler->PumpOneMessage(&handled, exit);
      if (status >= 0 && !*exit && !handled) handler->Idle();
      if (!handled) status = OB_S_NOTHING_DONE;
    }
  }
  if (!ctx->request_queue) return OB_E_FAIL;
  // A session whose local session was closed ends its loop once the work
  // already pending is done.
  OB_LOCAL_SESSION* local = ctx->local_session;
  if (local && local->GetState() != OB_LSESSION_OPEN) *exit = 1;
  int pending = queue->HasPending(mode);
  *more = *exit ? pending != 0 : (pending && handled);
  return status;
}

OBEXPORT int32_t OBAPI ob_run_dispatch_loop(obThis* ctx, int local_only, int exit_on_idle) {
  if (ob_is_foreign_thread(ctx)) return OB_E_FAIL;
  OB_REQUEST_QUEUE* queue = queue_of(ctx);
  if (!queue) return OB_E_FAIL;
  int mode = queue_mode(local_only);
  OB_SESSION_TRACE(ctx, "Queue(%08X) ob_run_dispatch_loop: \n", queue);
  int was_in_loop = queue->SetInDispatchLoop(1);
  int more = 1, exit = 0, wait_result = 1;
  int32_t status = 0;
  for (;;) {
    if (!more) {
      if (exit || exit_on_idle) break;
      wait_result = queue->WaitForWork(mode);
      if (!wait_result) break;
    }
    status = ob_dispatch_one(ctx, queue, mode, 1, &more, &exit);
    if (status < 0) break;
  }
  OB_SESSION_TRACE(ctx,
             "Queue(%08X) exiting ob_run_dispatch_loop: bExitLoop(%d), bExitOnIdle(%d), bWaitResult(%d) "
             "result(%08X)\n",
             queue, exit, exit_on_idle, wait_result, status);
  queue->SetInDispatchLoop(was_in_loop);
  return status;
}

OBEXPORT int32_t OBAPI ob_execute_single_message(obThis* ctx, int local_only, int pump, int* more) {
  OB_REQUEST_QUEUE* queue = queue_of(ctx);
  if (!queue) return OB_E_FAIL;
  int exit = 0;
  return ob_dispatch_one(ctx, queue, queue_mode(local_only), pump, more, &exit);
}

OBEXPORT int32_t OBAPI ob_wait_for_reply(obThis* ctx, OB_REQUEST** reply) {
  *reply = nullptr;
  if (ob_is_foreign_thread(ctx)) return OB_E_FAIL;
  OB_REQUEST_QUEUE* queue = queue_of(ctx);
  if (!queue) return OB_E_FAIL;
  OB_SESSION_TRACE(ctx, "Queue(%08X) ob_wait_for_reply: \n", queue);
  int more = 1, exit = 0, wait_result = 1;
  int32_t status;
  for (;;) {
    if (!more) {
      if (exit || !(wait_result = queue->WaitForWork(OB_QUEUE_NESTED))) {
        // The record of this wait goes with it, so that the waits around it
        // keep their own records.
        queue->DropReplyWait();
        status = OB_E_NO_REPLY;
        break;
      }
    }
    // The look at the top record and its pop in one step: OB_E_FAIL leaves a
    // record that is not answered yet (or no record) in place. A reply filed
    // after the look is seen at the next turn, as the wait's wake-up says.
    status = queue->PopReply(reply);
    if (status != OB_E_FAIL) break;
    status = ob_dispatch_one(ctx, queue, OB_QUEUE_NESTED, 1, &more, &exit);
    if (status < 0) break;
  }
  OB_SESSION_TRACE(ctx,
             "Queue(%08X) exiting ob_wait_for_reply: reply(%08X) bExitLoop(%d), bWaitResult(%d) result(%08X)\n",
             queue, *reply, exit, wait_result, status);
  return status;
}

OBEXPORT int32_t OBAPI ob_abort_reply_waits(obThis* ctx) {
  OB_REQUEST_QUEUE* queue = queue_of(ctx);
  if (queue) queue->FailAllWaits();
  return 0;
}
