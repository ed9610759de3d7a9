// The request queue: waiting for work, the wait records of pending
// synchronous calls and the shutdown handshake.
#include <errhandlingapi.h>
#include <winuser.h>

#include "core/api/obsession.h"
#include "queue_impl.h"

namespace {

// How often a wait whose peer may vanish looks at the peer's queue.
const DWORD kPeerPollMs = 100;

}  // namespace

int RequestQueue::wait_nested() {
  for (;;) {
    OB_REQUEST_QUEUE* peer = nullptr;
    OB_WAIT_HOOK* hook = nullptr;
    {
      // The wake-up of a reply may have been taken by an inner wait of the
      // same thread: the look at the top record and the arming of the event
      // for what comes after share one hold.
      Hold hold(this);
      if (!waits_.empty() && ended_locked(waits_.back())) return 1;
      if (pending_locked(OB_QUEUE_NESTED)) return 1;
      arm_locked();
      if (!waits_.empty()) peer = waits_.back().peer;
      hook = wait_hook_;
    }
    const DWORD limit = peer ? kPeerPollMs : INFINITE;
    // The hook is set and cleared by this thread alone, around its wait.
    DWORD result = hook ? hook->Wait(limit) : WAIT_FAILED;
    if (result == WAIT_FAILED) result = WaitForSingleObject(work_event_, limit);
    if (result == WAIT_OBJECT_0) return 1;
    if (result == WAIT_TIMEOUT) continue;
    OB_SESSION_TRACE(session_, "WaitForSingleObject WAIT_FAILED - GetLastError() returned: %d, %s", (int)GetLastError(), "");
    return 0;
  }
}

int RequestQueue::wait_with_messages(int mode) {
  MSG msg;
  if (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) return 1;
  OB_IDLE_HOOK* hook = nullptr;
  if (mode == OB_QUEUE_ALL) {
    Hold hold(this);
    hook = idle_hook_;
    if (hook) {
      hook->AddRef();
      idle_reader_ = GetCurrentThreadId();
    }
  }
  if (hook) {
    const DWORD idle = hook->WaitIdle(work_event_);
    bool pending;
    {
      Hold hold(this);
      idle_reader_ = 0;
      // What the hook filed before it failed set no event: it is looked
      // at here, and the event armed again for the wait below.
      pending = idle != WAIT_FAILED || pending_locked(mode);
      if (!pending) arm_locked();
    }
    hook->Release();
    if (pending) return 1;
  }
  DWORD result = MsgWaitForMultipleObjects(1, &work_event_, FALSE, INFINITE, QS_ALLINPUT);
  if (result != WAIT_FAILED) return 1;
  OB_SESSION_TRACE(session_, "MsgWaitForMultipleObjects WAIT_FAILED - GetLastError() returned: %d, %s", (int)GetLastError(),
              "");
  return 0;
}

int KVAPI RequestQueue::WaitForWork(int mode) {
  {
    // The look at the lists and the arming of the event in one hold: a
    // request filed after it signals the event.
    Hold hold(this);
    if (pending_locked(mode)) return 1;
    if (shutdown_requested_) return 0;
    arm_locked();
  }
  return mode == OB_QUEUE_NESTED ? wait_nested() : wait_with_messages(mode);
}

int32_t KVAPI RequestQueue::PushReplyWait(uint32_t sequence, OB_REQUEST_QUEUE* peer) {
  if (peer) peer->AddRef();
  Hold hold(this);
  push_wait_locked(sequence, peer);
  return 0;
}

int32_t KVAPI RequestQueue::PushReplyWaitInChain(uint32_t sequence, OB_REQUEST_QUEUE* peer, KVIID* chain) {
  if (peer) peer->AddRef();
  Hold hold(this);
  push_wait_locked(sequence, peer);
  *chain = chain_;
  return 0;
}

void RequestQueue::push_wait_locked(uint32_t sequence, OB_REQUEST_QUEUE* peer) {
  if (waits_.size() == waits_.capacity()) waits_.reserve(waits_.size() + 15);
  waits_.push_back(ReplyWait{sequence, nullptr, 0, peer});
}

bool RequestQueue::ended_locked(const ReplyWait& wait) {
  return wait.reply || wait.failed || (wait.peer && wait.peer->IsShuttingDown());
}

int KVAPI RequestQueue::ReplyReady() {
  Hold hold(this);
  return !waits_.empty() && ended_locked(waits_.back());
}

int32_t KVAPI RequestQueue::PopReply(OB_REQUEST** out) {
  *out = nullptr;
  // The top record is looked at and taken in one hold; what it holds is
  // let go of after it.
  ReplyWait top;
  {
    Hold hold(this);
    if (waits_.empty() || !ended_locked(waits_.back())) return OB_E_FAIL;
    top = waits_.back();
    waits_.pop_back();
  }
  // A reply that reached the record is handed out even when the waits
  // were failed after it came (a link that closes right behind its last
  // reply) or the peer closed right behind it; a record without one
  // answers no reply.
  if (top.peer) top.peer->Release();
  *out = top.reply;
  return top.reply ? 0 : OB_E_NO_REPLY;
}

void KVAPI RequestQueue::DropReplyWait() {
  ReplyWait top;
  {
    Hold hold(this);
    if (waits_.empty()) return;
    top = waits_.back();
    waits_.pop_back();
  }
  if (top.reply) top.reply->Release();
  if (top.peer) top.peer->Release();
}

OB_WAIT_HOOK* KVAPI RequestQueue::SetWaitHook(OB_WAIT_HOOK* hook) {
  Hold hold(this);
  OB_WAIT_HOOK* previous = wait_hook_;
  wait_hook_ = hook;
  return previous;
}

void KVAPI RequestQueue::SetIdleHook(OB_IDLE_HOOK* hook) {
  if (hook) hook->AddRef();
  OB_IDLE_HOOK* previous;
  {
    Hold hold(this);
    // A closed queue keeps no hook: nobody would give it back.
    if (closed_ && hook) {
      hook->Release();
      hook = nullptr;
    }
    previous = idle_hook_;
    idle_hook_ = hook;
  }
  if (previous) previous->Release();
}

void KVAPI RequestQueue::FailAllWaits() {
  {
    Hold hold(this);
    for (ReplyWait& w : waits_) w.failed = 1;
  }
  signal();
}

int32_t KVAPI RequestQueue::Shutdown() {
  int on_thread = ob_is_session_thread(session_);
  HANDLE done;
  {
    Hold hold(this);
    OB_SESSION_TRACE(session_, "Queue(%08X) Shutting Down...\n", this);
    closed_ = 1;
    if (shutdown_requested_) return OB_E_FAIL;
    shutdown_done_ = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    done = shutdown_done_;
    // Once it sees the request, the session thread may end the runtime, and
    // with it the session's reference on the queue, before this thread runs
    // again: the waiter takes a reference of its own first.
    if (!on_thread && done) AddRef();
    shutdown_requested_ = 1;
  }
  signal();
  if (on_thread || !done) return 0;
  DWORD result = WaitForSingleObject(done, OB_SHUTDOWN_DONE_TIMEOUT);
  {
    Hold hold(this);
    CloseHandle(shutdown_done_);
    shutdown_done_ = nullptr;
  }
  Release();
  return result == WAIT_OBJECT_0 ? 0 : OB_E_FAIL;
}

void KVAPI RequestQueue::SignalShutdownDone() {
  Hold hold(this);
  if (shutdown_done_) SetEvent(shutdown_done_);
}
