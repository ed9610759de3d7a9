// The request queue as the session context reaches it.
#include "core/api/obsession.h"
#include "queue_impl.h"

namespace {

// Create fills the session context's one queue pointer, release closes the queue and clears the
// pointer, and the other exports forward to the queue's virtual methods through it. While the
// pointer is null, before the creation or after the release, the forwarding calls that return a
// status answer OB_E_FAIL and the flag setter does nothing.
OB_REQUEST_QUEUE* queue_of(obThis* ctx) { return ctx->request_queue; }

}  // namespace

OBEXPORT int32_t OBAPI ob_create_request_queue(obThis* ctx) {
  // A second call keeps the queue and its contents and reports success.
  if (ctx->request_queue) return 0;
  ctx->request_queue = ob_new_request_queue(ctx);
  return ctx->request_queue ? 0 : OB_E_FAIL;
}

OBEXPORT void OBAPI ob_release_request_queue(obThis* ctx) {
  RequestQueue* queue = static_cast<RequestQueue*>(queue_of(ctx));
  if (!queue) return;
  // Peers that still hold the queue see it closed; nothing of the session
  // is reached through it after this.
  queue->close();
  ctx->request_queue = nullptr;
  // Gives back only the session's reference: a wait record of another session may still hold the
  // queue.
  queue->Release();
}

OBEXPORT int32_t OBAPI ob_add_request(obThis* ctx, OB_REQUEST* request) {
  OB_REQUEST_QUEUE* queue = queue_of(ctx);
  return queue ? queue->AddRequest(request) : OB_E_FAIL;
}

OBEXPORT int32_t OBAPI ob_expect_reply(obThis* ctx, uint32_t sequence) {
  return ob_expect_reply_from(ctx, sequence, nullptr);
}

OBEXPORT int32_t OBAPI ob_expect_reply_from(obThis* ctx, uint32_t sequence, OB_REQUEST_QUEUE* peer) {
  OB_REQUEST_QUEUE* queue = queue_of(ctx);
  return queue ? queue->PushReplyWait(sequence, peer) : OB_E_FAIL;
}

OBEXPORT int32_t OBAPI ob_expect_reply_in_chain(obThis* ctx, uint32_t sequence, OB_REQUEST_QUEUE* peer, KVIID* chain) {
  OB_REQUEST_QUEUE* queue = queue_of(ctx);
  return queue ? queue->PushReplyWaitInChain(sequence, peer, chain) : OB_E_FAIL;
}

OBEXPORT int32_t OBAPI ob_get_session_guid(obThis* ctx, KVIID* out) {
  OB_REQUEST_QUEUE* queue = queue_of(ctx);
  // The caller's id stays unwritten on this path.
  if (!queue) return OB_E_FAIL;
  queue->GetCallChainId(out);
  return 0;
}

OBEXPORT void OBAPI ob_set_external_message_loop(obThis* ctx, int flag) {
  OB_REQUEST_QUEUE* queue = queue_of(ctx);
  if (queue) queue->SetExternalMessageLoop(flag);
}
