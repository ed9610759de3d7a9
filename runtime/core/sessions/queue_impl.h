// The request queue's record, shared by the files of this folder.
#pragma once

#include <atomic>
#include <deque>
#include <vector>

#include <kvplat_handles.h>
#include <processthreadsapi.h>
#include <synchapi.h>
#include <windef.h>

#include "core/api/obmgr.h"
#include "core/api/obreqqueue.h"
#include "core/api/obsession.h"

// One synchronous call the session waits for. peer, when set, is a counted
// reference on the queue of the session that is to answer.
struct ReplyWait {
  uint32_t sequence;
  OB_REQUEST* reply;
  uint16_t failed;
  OB_REQUEST_QUEUE* peer;
};

class RequestQueue : public OB_REQUEST_QUEUE {
 public:
  // The lists, in the order NextRequest serves them in mode 0.
  enum List { kNested, kSync, kLocal, kRemote, kListCount };

  explicit RequestQueue(obThis* session);
  ~RequestQueue() override;
  bool ready() const { return work_event_ != nullptr; }
  // Refuses new requests, cancels the queued ones, gives up the wait records
  // and the notify window: what the session's end leaves behind.
  void close();

  void KVAPI SetCallChainId(const KVIID* id) override;
  void KVAPI GetCallChainId(KVIID* out) override;
  int KVAPI HasPending(int mode) override;
  int KVAPI IsBusy() override;
  int KVAPI IsShuttingDown() override;
  int KVAPI WaitForWork(int mode) override;
  int32_t KVAPI AddRequest(OB_REQUEST* request) override;
  void KVAPI MarkQueuedObjects() override;
  int32_t KVAPI NextRequest(int mode, OB_REQUEST** out) override;
  int32_t KVAPI PushReplyWait(uint32_t sequence, OB_REQUEST_QUEUE* peer) override;
  int32_t KVAPI PushReplyWaitInChain(uint32_t sequence, OB_REQUEST_QUEUE* peer, KVIID* chain) override;
  int KVAPI ReplyReady() override;
  int32_t KVAPI PopReply(OB_REQUEST** out) override;
  int32_t KVAPI Shutdown() override;
  void KVAPI SignalShutdownDone() override;
  void KVAPI CancelAll() override;
  void KVAPI FailAllWaits() override;
  int KVAPI SetInDispatchLoop(int flag) override;
  void KVAPI OnNotify() override;
  void KVAPI SetExternalMessageLoop(int flag) override;
  void KVAPI DropReplyWait() override;
  OB_WAIT_HOOK* KVAPI SetWaitHook(OB_WAIT_HOOK* hook) override;
  void KVAPI SetIdleHook(OB_IDLE_HOOK* hook) override;

 private:
  // Sets the work event and, outside a dispatch loop, posts the notify
  // message once; the second while the caller holds the lock.
  void signal();
  void signal_locked();
  // Under the lock, right before a wait for the work event: the next
  // signal sets the event again.
  void arm_locked() { work_signalled_ = 0; }
  // The mode's pending test; the caller holds the lock.
  bool pending_locked(int mode) const;
  // Files the request at the end of the list and hands out the list's first
  // one (null when empty); the caller holds the lock. Both keep the lists'
  // filled bits.
  void file_locked(List list, OB_REQUEST* request);
  OB_REQUEST* take_locked(List list);
  // Pushes a record holding the peer reference the caller took; the caller
  // holds the lock.
  void push_wait_locked(uint32_t sequence, OB_REQUEST_QUEUE* peer);
  // Whether the wait has ended: its reply came, it failed or its peer's
  // queue is closed; the caller holds the lock, which keeps the record's
  // peer alive (the peer is asked without a lock of its own: two sessions
  // may wait for each other).
  static bool ended_locked(const ReplyWait& wait);
  int wait_nested();
  int wait_with_messages(int mode);
  // Under the lock: the caller is the session thread filing what its idle
  // hook read, inside the wait (idle_reader_).
  bool self_filing_locked() const { return idle_reader_ && idle_reader_ == GetCurrentThreadId(); }
  void destroy_notify_window();

  obThis* session_;
  std::deque<OB_REQUEST*> lists_[kListCount];
  // Bit k set while list k holds a request: written under the lock by the
  // steps that change the lists, read without it by HasPending, which the
  // dispatch loop asks after every request it serves. A reader sees the
  // lists as the last writer left them; any change after that may follow
  // its answer, as it could follow an answer given under the lock.
  std::atomic<uint32_t> filled_{0};
  KVIID chain_;
  // Written under the lock; IsShuttingDown reads them without it, so that
  // a session may ask its peer's queue while it holds its own lock.
  std::atomic<int> shutdown_requested_{0};
  std::atomic<int> closed_{0};
  HANDLE shutdown_done_ = nullptr;
  HANDLE work_event_ = nullptr;
  // Set with the work event, cleared by a waiter under the lock after its
  // last look at the lists and right before it waits: while it is set, the
  // event is set or the one thread that waits on it (the session's) looks
  // at the lists before it waits again, so that a further request needs no
  // system call.
  int work_signalled_ = 0;
  std::vector<ReplyWait> waits_;
  int in_dispatch_loop_ = 0;
  // The session thread's nested waits wait through this hook (under lock_).
  OB_WAIT_HOOK* wait_hook_ = nullptr;
  // The idle waits' hook (a counted reference), and the session thread's id
  // while it waits through it (both under lock_). What that thread files
  // meanwhile is filed, not run at once, and needs no event: the thread
  // looks at the lists as soon as its wait returns.
  OB_IDLE_HOOK* idle_hook_ = nullptr;
  DWORD idle_reader_ = 0;
  HWND notify_window_ = nullptr;
  int notify_posted_ = 0;
  mutable CRITICAL_SECTION lock_;

  // Enters the lock for the life of the guard.
  class Hold {
   public:
    explicit Hold(const RequestQueue* q) : lock_(&q->lock_) { EnterCriticalSection(lock_); }
    ~Hold() { LeaveCriticalSection(lock_); }

   private:
    CRITICAL_SECTION* lock_;
  };
  // A reference of the queue for the duration of a scope.
  class Keep {
   public:
    explicit Keep(RequestQueue* q) : queue_(q) { queue_->AddRef(); }
    ~Keep() { queue_->Release(); }

   private:
    RequestQueue* queue_;
  };
};

// A new queue for the session, holding one reference; null when no event
// could be made.
OB_REQUEST_QUEUE* ob_new_request_queue(obThis* session);

// The notify window of a queue and its registered message (made on first
// use, once per process).
HWND queue_create_notify_window(RequestQueue* queue);
UINT queue_notify_message();
