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

  int32_t PostReply(uint32_t s, int32_t more, SMIMSG* reply) override {
    reply->AddRef();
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
    WakeReaders();
    LeaveCriticalSection(&lock_);
    SetEvent(event_);
    reply->Release();
    return result;
  }

  int32_t WaitReply(uint32_t s, SMIMSG** out) override { return WaitReplyReading(s, out, nullptr); }

  // A waiter that reads the link itself is woken, when a reply or a cancel
  // comes from another thread, through its reader; it waits for the event
  // once the link can no longer be read.
  int32_t WaitReplyReading(uint32_t s, SMIMSG** out, SMI_WAIT_READER* reader) override {
    *out = nullptr;
    ActiveReader active{reader, nullptr};
    if (reader) {
      EnterCriticalSection(&lock_);
      active.next = readers_;
      readers_ = &active;
      LeaveCriticalSection(&lock_);
    }
    const int32_t r = AwaitLevel(s, out, reader);
    if (reader) {
      EnterCriticalSection(&lock_);
      for (ActiveReader** p = &readers_; *p; p = &(*p)->next) {
        if (*p == &active) {
          *p = active.next;
          break;
        }
      }
      LeaveCriticalSection(&lock_);
    }
    return r;
  }

  int32_t AwaitLevel(uint32_t s, SMIMSG** out, SMI_WAIT_READER* reader) {
    for (;;) {
      EnterCriticalSection(&lock_);
      Level* l = top_ > 0 ? At(top_ - 1) : nullptr;
      if (l && l->sequenceNumber == s && (l->first || l->cancelled)) {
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
        if (ends) --top_;
        LeaveCriticalSection(&lock_);
        return result;
      }
      LeaveCriticalSection(&lock_);
      if (reader && reader->WaitAndRead(INFINITE) == WAIT_FAILED) reader = nullptr;
      if (!reader) WaitForSingleObject(event_, INFINITE);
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
    WakeReaders();
    LeaveCriticalSection(&lock_);
    SetEvent(event_);
    return 0;
  }

 private:
  Level* At(int32_t i) { return static_cast<Level*>(dynvec16_at(&levels_, i)); }

  // Under lock_.
  void WakeReaders() {
    for (ActiveReader* a = readers_; a; a = a->next) a->reader->Wake();
  }

  // The waits now reading their links, on their waiters' stacks.
  struct ActiveReader {
    SMI_WAIT_READER* reader;
    ActiveReader* next;
  };
  ActiveReader* readers_ = nullptr;

  dynvec levels_ = {};
  int32_t top_ = 0;
  HANDLE event_;
  CRITICAL_SECTION lock_;
};

}  // namespace

SMI_REPLY_QUEUE* smi_new_reply_queue() { return new (std::nothrow) ReplyQueue; }
