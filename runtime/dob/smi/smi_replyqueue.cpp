// The connection's default reply queue: a stack of wait levels, one per
// synchronous request in progress, and one event that wakes the waiter.
#include <new>

#include "dob/api/smi.h"
#include "smi_local.h"
#include "smi_refcount.h"

namespace {

struct QueuedReply {
  SMIMSG* message;
  int32_t more;
  QueuedReply* next;
};

struct Level {
  uint32_t sequenceNumber;
  int32_t cancelled;
  QueuedReply* first;
  QueuedReply* last;
};
static_assert(sizeof(Level) == 16, "a wait level is a 16-byte vector entry");

class ReplyQueue final : public SmiRefCounted<SMI_REPLY_QUEUE> {
 public:
  ReplyQueue() {
    InitializeCriticalSection(&lock_);
    event_ = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    levels_.step = 15;
  }
  void DeletingDestructor(uint32_t flags) override {
    for (int32_t i = 0; i < top_; ++i) {
      Level* l = At(i);
      while (QueuedReply* q = l->first) {
        l->first = q->next;
        q->message->Release();
        delete q;
      }
    }
    dynvec_free(&levels_);
    CloseHandle(event_);
    DeleteCriticalSection(&lock_);
    if (flags & 1) delete this;
  }

  void PushWait(uint32_t s) override {
    EnterCriticalSection(&lock_);
    *At(top_++) = Level{s, 0, nullptr, nullptr};
    LeaveCriticalSection(&lock_);
  }

  // The caller's reference keeps the reply alive through the call.
  int32_t PostReply(uint32_t s, int32_t more, SMIMSG* reply) override {
    int32_t result = SMI_S_NO_WAITER;
    EnterCriticalSection(&lock_);
    for (int32_t i = top_ - 1; i >= 0; --i) {
      Level* l = At(i);
      if (l->sequenceNumber != s) continue;
      reply->AddRef();
      auto* q = new QueuedReply{reply, more, nullptr};
      (l->last ? l->last->next : l->first) = q;
      l->last = q;
      result = 0;
      break;
    }
    const bool signal = WakeWaiters();
    LeaveCriticalSection(&lock_);
    if (signal) SetEvent(event_);
    return result;
  }

  int32_t WaitReply(uint32_t s, SMIMSG** out) override { return WaitReplyReading(s, out, nullptr); }

  // A waiter that reads the link itself is woken, when a reply or a cancel
  // comes from another thread, through its reader; it waits for the event
  // once the link can no longer be read. The reader is listed, and taken
  // off the list, in the holds that look at the level. While its level is
  // on top and the queue is its connection's alone, only what the link
  // brings can end its wait: a reply that another thread posts comes from
  // that link, which this waiter reads, and a level pushed above it later
  // has its reply read by this waiter too, which looks again after each
  // message. It then reads the link's next message at once.
  int32_t WaitReplyReading(uint32_t s, SMIMSG** out, SMI_WAIT_READER* reader) override {
    *out = nullptr;
    ActiveReader active{reader, nullptr};
    bool listed = false;
    bool onEvent = false;
    for (;;) {
      EnterCriticalSection(&lock_);
      if (onEvent) {
        --eventWaiters_;
        onEvent = false;
      }
      Level* l = top_ > 0 ? At(top_ - 1) : nullptr;
      if (l && l->sequenceNumber == s && Ready(l)) {
        int32_t result = static_cast<int32_t>(E_FAIL);
        bool ends = true;
        if (QueuedReply* q = l->first) {
          l->first = q->next;
          if (!l->first) l->last = nullptr;
          *out = q->message;
          ends = q->more == 0;
          delete q;
          result = 0;
        }
        if (listed) Unlist(&active);
        // The level below may have had its reply while this one was on top:
        // its waiter looked, found it not on top and sleeps.
        bool signal = false;
        if (ends && --top_ > 0 && Ready(At(top_ - 1))) signal = WakeWaiters();
        LeaveCriticalSection(&lock_);
        if (signal) SetEvent(event_);
        return result;
      }
      // The event lets one waiter through: one that is not the top level's
      // hands a wake meant for that level on to the others.
      const bool handOn = l && Ready(l) && eventWaiters_ > 0;
      const bool linkOnly = l && l->sequenceNumber == s && references_ == 1;
      if (reader && !listed) {
        active.next = readers_;
        readers_ = &active;
        listed = true;
      }
      if (!reader) {
        ++eventWaiters_;
        onEvent = true;
      }
      LeaveCriticalSection(&lock_);
      if (handOn) SetEvent(event_);
      if (reader) {
        if ((linkOnly ? reader->ReadNext() : reader->WaitAndRead(INFINITE)) == WAIT_FAILED) {
          EnterCriticalSection(&lock_);
          Unlist(&active);
          LeaveCriticalSection(&lock_);
          listed = false;
          reader = nullptr;
        }
      } else {
        WaitForSingleObject(event_, INFINITE);
      }
    }
  }

  int32_t CancelAll() override {
    EnterCriticalSection(&lock_);
    for (int32_t i = top_ - 1; i >= 0; --i) {
      Level* l = At(i);
      if (l->last)
        l->last->more = 0;
      else
        l->cancelled = 1;
    }
    const bool signal = WakeWaiters();
    LeaveCriticalSection(&lock_);
    if (signal) SetEvent(event_);
    return 0;
  }

 private:
  Level* At(int32_t i) { return static_cast<Level*>(dynvec16_at(&levels_, i)); }
  static bool Ready(const Level* l) { return l->first || l->cancelled; }

  // Under lock_: wakes the reading waits; true when a wait on the event is
  // to be signalled (after the lock is left).
  bool WakeWaiters() {
    for (ActiveReader* a = readers_; a; a = a->next) a->reader->Wake();
    return eventWaiters_ > 0;
  }

  // The waits now reading their links, on their waiters' stacks.
  struct ActiveReader {
    SMI_WAIT_READER* reader;
    ActiveReader* next;
  };
  ActiveReader* readers_ = nullptr;
  // Under lock_.
  void Unlist(ActiveReader* active) {
    for (ActiveReader** p = &readers_; *p; p = &(*p)->next) {
      if (*p == active) {
        *p = active->next;
        break;
      }
    }
  }
  // The waits that sleep on the event.
  int32_t eventWaiters_ = 0;

  dynvec levels_ = {};
  int32_t top_ = 0;
  HANDLE event_;
  CRITICAL_SECTION lock_;
};

}  // namespace

SMI_REPLY_QUEUE* smi_new_reply_queue() { return new (std::nothrow) ReplyQueue; }
