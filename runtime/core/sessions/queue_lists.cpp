// The request queue: construction and teardown, filing requests into the
// four lists and handing them out in priority order.
#include <string.h>

#include "core/api/obsession.h"
#include "queue_impl.h"

// Held around every request filed (AddRequest): the processor's own
// interlocked step, in line.
uint32_t OB_REQUEST_QUEUE::AddRef() { return static_cast<uint32_t>(__atomic_add_fetch(&refs_, 1, __ATOMIC_ACQ_REL)); }

uint32_t OB_REQUEST_QUEUE::Release() {
  LONG left = __atomic_sub_fetch(&refs_, 1, __ATOMIC_ACQ_REL);
  // The last reference runs the destructor, and with it close(), on the releasing thread; only the
  // local count is used afterwards.
  if (left == 0) delete this;
  return static_cast<uint32_t>(left);
}

RequestQueue::RequestQueue(obThis* session) : session_(session) {
  InitializeCriticalSection(&lock_);
  Hold hold(this);
  ob_new_call_chain_id(&chain_);
  // Auto-reset and initially unset: one wait consumes the signal. A failure shows only through
  // ready().
  work_event_ = CreateEventA(nullptr, FALSE, FALSE, nullptr);
}

RequestQueue::~RequestQueue() {
  // Runs before the handles and the lock go, because closing still takes the lock. After an
  // earlier close() it finds the lists already drained.
  close();
  if (work_event_) CloseHandle(work_event_);
  if (shutdown_done_) CloseHandle(shutdown_done_);
  DeleteCriticalSection(&lock_);
}

void RequestQueue::close() {
  {
    Hold hold(this);
    // Set first and under the lock: AddRequest tests it under the same lock, so nothing can be
    // filed behind the cancelling below.
    closed_ = 1;
  }
  SetIdleHook(nullptr);
  CancelAll();
  std::vector<ReplyWait> waits;
  {
    Hold hold(this);
    // The records are moved out so that the references are dropped without the lock; the last
    // reference on a peer would close that whole queue from here.
    waits.swap(waits_);
  }
  for (ReplyWait& w : waits) {
    if (w.reply) w.reply->Release();
    if (w.peer) w.peer->Release();
  }
  destroy_notify_window();
}

void KVAPI RequestQueue::SetCallChainId(const KVIID* id) {
  Hold hold(this);
  // The id is wider than one machine word; the lock keeps a reader from seeing half of the old
  // one.
  chain_ = *id;
}

void KVAPI RequestQueue::GetCallChainId(KVIID* out) {
  Hold hold(this);
  *out = chain_;
}

namespace {

// The filled bits a mode's pending test looks at.
uint32_t filled_mask(int mode) {
  // With the list order 0 to 3, the nested bit is 1 and the local bit 4: OB_QUEUE_LOCAL tests 5,
  // OB_QUEUE_ALL tests 15, and an unknown mode finds nothing pending.
  constexpr uint32_t kNestedBit = 1u << RequestQueue::kNested, kLocalBit = 1u << RequestQueue::kLocal;
  switch (mode) {
    case OB_QUEUE_ALL: return (1u << RequestQueue::kListCount) - 1;
    case OB_QUEUE_LOCAL: return kLocalBit | kNestedBit;
    case OB_QUEUE_NESTED: return kNestedBit;
    default: return 0;
  }
}

}  // namespace

bool RequestQueue::pending_locked(int mode) const {
  return (filled_.load(std::memory_order_relaxed) & filled_mask(mode)) != 0;
}

void RequestQueue::file_locked(List list, OB_REQUEST* request) {
  lists_[list].push_back(request);
  // A plain load and store are enough, since writers hold the lock. The release store pairs with
  // the acquire load in HasPending.
  filled_.store(filled_.load(std::memory_order_relaxed) | 1u << list, std::memory_order_release);
}

OB_REQUEST* RequestQueue::take_locked(List list) {
  std::deque<OB_REQUEST*>& requests = lists_[list];
  if (requests.empty()) return nullptr;
  OB_REQUEST* request = requests.front();
  requests.pop_front();
  // The bit falls only with the last request: a list of two keeps it after the first is taken. The
  // list's reference passes to the caller.
  if (requests.empty())
    filled_.store(filled_.load(std::memory_order_relaxed) & ~(1u << list), std::memory_order_release);
  return request;
}

int KVAPI RequestQueue::HasPending(int mode) {
  // No lock: the bits are the lists' state as the last change under the
  // lock left it.
  return (filled_.load(std::memory_order_acquire) & filled_mask(mode)) != 0;
}

int KVAPI RequestQueue::IsBusy() {
  Hold hold(this);
  if (pending_locked(OB_QUEUE_ALL)) return 1;
  // The session's section is entered while the queue's lock is held; a thread taking the two in
  // the opposite order could deadlock with this one.
  ob_enter_critical_section(session_);
  uint32_t depth = session_->call_depth;
  ob_leave_critical_section(session_);
  return depth != 0;
}

int KVAPI RequestQueue::IsShuttingDown() {
  // No lock: a flag once set stays set.
  return shutdown_requested_.load(std::memory_order_acquire) || closed_.load(std::memory_order_acquire);
}

int32_t KVAPI RequestQueue::AddRequest(OB_REQUEST* request) {
  // A waiter may end its session as soon as it sees its reply: the queue
  // stays alive until the wake-up below has been sent.
  Keep keep(this);
  OB_REQUEST* run_now = nullptr;
  int32_t status = 0;
  {
    Hold hold(this);
    if (closed_) {
      OB_SESSION_TRACE(session_, "Queue(%08X) Ignoring Request: (%08X)\n", this, request);
      return OB_E_FAIL;
    }
    if (request->IsReply()) {
      uint32_t n = request->GetSequenceNumber();
      OB_SESSION_TRACE(session_, "Queue(%08X) Got Reply: (%08X) sequenceNo(%ld)\n", this, request, n);
      // Stands unless an unanswered record matches, so a duplicate reply gets this status too, and
      // no reference is taken on it.
      status = OB_E_UNKNOWN_REPLY;
      // Searches from the innermost wait outwards. With waits 10 and 20 pushed, a reply to 10
      // passes over 20 and is stored in the deeper record.
      for (auto w = waits_.rbegin(); w != waits_.rend(); ++w) {
        if (w->sequence != n) continue;
        // A second reply to the same wait replaces nothing: the first stays.
        if (!w->reply) {
          request->AddRef();
          w->reply = request;
          // A reply that comes after the wait was failed, but before its record is popped, still
          // counts.
          w->failed = 0;
          status = 0;
        }
        break;
      }
    } else if (request->IsSynchronous()) {
      KVIID id;
      request->GetCallChainId(&id);
      // The same chain marks a call made on behalf of one this session is already part of, such as
      // a callback from the session it waits for. The nested list is served in all three modes, so
      // such a call need not wait for the outer one to end.
      if (ob_equal_call_chain_id(&id, &chain_)) {
        request->AddRef();
        file_locked(kNested, request);
        OB_SESSION_TRACE(session_, "Queue(%08X) Add NESTED Request: (%08X)\n", this, request);
      } else {
        // The session thread is the one that serves the queue, so a synchronous request of its own
        // runs directly instead of waiting for itself. The caller's reference covers the run.
        if (ob_is_session_thread(session_) && !self_filing_locked()) {
          run_now = request;
        } else {
          request->AddRef();
          file_locked(kSync, request);
        }
        OB_SESSION_TRACE(session_, "Queue(%08X) Add SYNC Request: (%08X)\n", this, request);
      }
    } else if (request->IsLocal()) {
      request->AddRef();
      file_locked(kLocal, request);
      OB_SESSION_TRACE(session_, "Queue(%08X) Add Local ASYNC Request: (%08X)\n", this, request);
    } else {
      request->AddRef();
      file_locked(kRemote, request);
      OB_SESSION_TRACE(session_, "Queue(%08X) Add Remote ASYNC Request: (%08X)\n", this, request);
    }
    // The work is signalled in the same hold of the lock that files it.
    if (!run_now) signal_locked();
  }
  // Executed after the lock is released, so other threads can file meanwhile; the caller gets the
  // request's own result.
  if (run_now) return run_now->Execute(session_);
  return status;
}

// Returns 0 even when nothing is found, so callers must test *out for null. A request handed out
// carries the list's reference, which the caller must release.
int32_t KVAPI RequestQueue::NextRequest(int mode, OB_REQUEST** out) {
  static const char* const kTrace[kListCount] = {
      "Queue(%08X) Returning NESTED request: (%08X)\n", "Queue(%08X) Returning SYNC request: (%08X)\n",
      "Queue(%08X) Returning Local ASYNC request: (%08X)\n", "Queue(%08X) Returning Remote ASYNC request: (%08X)\n"};
  static const List kAll[] = {kNested, kSync, kLocal, kRemote};
  static const List kLocalOnly[] = {kNested, kLocal};
  static const List kNestedOnly[] = {kNested};
  const List* order = kAll;
  size_t count = 4;
  if (mode == OB_QUEUE_LOCAL) order = kLocalOnly, count = 2;
  if (mode == OB_QUEUE_NESTED) order = kNestedOnly, count = 1;
  Hold hold(this);
  *out = nullptr;
  // Read under the lock, the bits agree with the lists, so a set bit means take_locked has a
  // request to give.
  const uint32_t filled = filled_.load(std::memory_order_relaxed);
  for (size_t i = 0; i < count; ++i) {
    if (!(filled & 1u << order[i])) continue;
    *out = take_locked(order[i]);
    OB_SESSION_TRACE(session_, kTrace[order[i]], this, *out);
    break;
  }
  return 0;
}

void KVAPI RequestQueue::MarkQueuedObjects() {
  Hold hold(this);
  // The test also passes when only nested requests wait; the loop then has nothing to mark. The
  // lock is held throughout, so the list cannot change under the iteration.
  if (!pending_locked(OB_QUEUE_LOCAL)) return;
  for (OB_REQUEST* request : lists_[kLocal]) request->MarkObjects(session_);
}

void KVAPI RequestQueue::CancelAll() {
  // Cancel runs without the lock, so an open queue may receive more meanwhile; the outer test
  // looks again. Local requests 1 and 3 with remote 2 filed between them are cancelled as 1, 3, 2.
  while (HasPending(OB_QUEUE_ALL)) {
    OB_REQUEST* request;
    while (NextRequest(OB_QUEUE_ALL, &request) == 0 && request) {
      OB_SESSION_TRACE(session_, "Queue(%08X) Cancel Request: (%08X)\n", this, request);
      request->Cancel(session_);
      request->Release();
    }
  }
}

int KVAPI RequestQueue::SetInDispatchLoop(int flag) {
  Hold hold(this);
  // The old value lets a nested loop restore the outer one's state. While the flag is nonzero,
  // signal_locked posts no notify message.
  int old = in_dispatch_loop_;
  in_dispatch_loop_ = flag;
  return old;
}

OB_REQUEST_QUEUE* ob_new_request_queue(obThis* session) {
  RequestQueue* queue = new RequestQueue(session);
  if (!queue->ready()) {
    // Nobody else has seen the queue yet, so it is deleted directly; the destructor skips the
    // missing event.
    delete queue;
    return nullptr;
  }
  return queue;
}
