// The session reply queue: a received reply travels to the waiting session
// thread as a request of that session's own queue, so the thread serves
// the other requests that arrive while it waits.
#include <new>

#include "core/api/oblocalsession.h"
#include "core/api/obreqqueue.h"
#include "core/api/obsession.h"
#include "core/api/obthis.h"
#include "dob/api/dkvqueued.h"
#include "dob/api/dkvsess.h"

namespace {

// A reading wait: the session thread's nested waits wait through the
// reader for as long as it is installed; work filed for the session from
// other threads wakes the reader, so the queue's other requests are served
// as soon as they come.
class ReadingWait final : public OB_WAIT_HOOK {
 public:
  ReadingWait(OB_REQUEST_QUEUE* queue, SMI_WAIT_READER* reader, bool owned)
      : queue_(queue), reader_(reader), owned_(owned) {
    outer_ = queue_->SetWaitHook(this);
  }
  ~ReadingWait() {
    queue_->SetWaitHook(outer_);
    if (owned_) reader_->Finish();
  }
  ReadingWait(const ReadingWait&) = delete;
  ReadingWait& operator=(const ReadingWait&) = delete;
  DWORD KVAPI Wait(DWORD ms) override { return reader_->WaitAndRead(ms); }
  void KVAPI Wake() override { reader_->Wake(); }

 private:
  OB_REQUEST_QUEUE* queue_;
  SMI_WAIT_READER* reader_;
  bool owned_;
  OB_WAIT_HOOK* outer_;
};

// The queue of the session when the caller is its thread, else null.
OB_REQUEST_QUEUE* own_queue(OB_LOCAL_SESSION* session) {
  obThis* ctx = session ? session->session : nullptr;
  return ctx && ob_is_session_thread(ctx) ? ctx->request_queue : nullptr;
}

class SessionReplyQueue final : public SMI_REPLY_QUEUE {
 public:
  explicit SessionReplyQueue(OB_LOCAL_SESSION* session) : session_(session) { session_->AddRef(); }

  int32_t QueryInterface(const void*, void** out) override {
    if (out) *out = nullptr;
    return static_cast<int32_t>(E_NOINTERFACE);
  }
  uint32_t AddRef() override { return static_cast<uint32_t>(InterlockedIncrement(&references_)); }
  uint32_t Release() override {
    const long n = InterlockedDecrement(&references_);
    if (n == 0) DeletingDestructor(1);
    return static_cast<uint32_t>(n);
  }
  void DeletingDestructor(uint32_t flags) override {
    session_->Release();
    if (flags & 1) delete this;
  }

  void PushWait(uint32_t sequenceNumber) override { session_->ExpectReply(sequenceNumber); }

  int32_t PostReply(uint32_t sequenceNumber, int32_t, SMIMSG* reply) override {
    auto* queued = new DKV_QUEUED_REPLY(reply);
    queued->AddRef();
    queued->SetSequenceNumber(sequenceNumber);
    const int32_t result = session_->AddRequest(queued);
    queued->Release();
    return result;
  }

  int32_t WaitReply(uint32_t, SMIMSG** reply) override {
    *reply = nullptr;
    OB_REQUEST* arrived = nullptr;
    int32_t result = session_->WaitForReply(&arrived);
    if (result == OB_E_NO_REPLY) return DKV_E_WAIT_ENDED;
    if (result < 0) return result;
    DKV_QUEUED_REPLY* queued = nullptr;
    result = arrived->QueryInterface(DKV_IID_QUEUED_REPLY, reinterpret_cast<void**>(&queued));
    arrived->Release();
    if (result < 0) return result;
    queued->GetMessage(reply);
    queued->Release();
    return 0;
  }

  // The session thread's nested waits read the link for as long as this
  // wait lasts.
  int32_t WaitReplyReading(uint32_t sequenceNumber, SMIMSG** reply, SMI_WAIT_READER* reader) override {
    OB_REQUEST_QUEUE* queue = own_queue(session_);
    if (!queue) return WaitReply(sequenceNumber, reply);
    ReadingWait reading(queue, reader, false);
    return WaitReply(sequenceNumber, reply);
  }

  int32_t CancelAll() override { return session_->AbortReplyWaits(); }

 private:
  volatile long references_ = 1;
  OB_LOCAL_SESSION* session_;
};

}  // namespace

SMI_REPLY_QUEUE* dkvsess_new_reply_queue(OB_LOCAL_SESSION* session) { return new SessionReplyQueue(session); }

DKV_READING_WAIT* dkvsess_begin_reading_wait(OB_LOCAL_SESSION* session, SMI_CONNECTION* connection) {
  OB_REQUEST_QUEUE* queue = connection ? own_queue(session) : nullptr;
  SMI_WAIT_READER* reader = queue ? connection->BeginWaitRead() : nullptr;
  if (!reader) return nullptr;
  auto* wait = new (std::nothrow) ReadingWait(queue, reader, true);
  if (!wait) reader->Finish();
  return reinterpret_cast<DKV_READING_WAIT*>(wait);
}

void dkvsess_end_reading_wait(DKV_READING_WAIT* wait) { delete reinterpret_cast<ReadingWait*>(wait); }
