// The idle reading of a server session: the session thread's dispatch loop
// waits through the link's idle reader whenever it has nothing to do, so
// the next request of the client is read and served by the same thread.
#include <new>

#include "core/api/oblocalsession.h"
#include "core/api/obreqqueue.h"
#include "core/api/obthis.h"
#include "dob/api/dkvsess.h"

namespace {

class IdleReading final : public OB_IDLE_HOOK {
 public:
  explicit IdleReading(SMI_IDLE_READER* reader) : reader_(reader) {}
  IdleReading(const IdleReading&) = delete;
  IdleReading& operator=(const IdleReading&) = delete;

  void KVAPI AddRef() override { InterlockedIncrement(&references_); }
  void KVAPI Release() override {
    if (InterlockedDecrement(&references_) == 0) delete this;
  }
  DWORD KVAPI WaitIdle(HANDLE work) override { return reader_->WaitIdle(work); }

 private:
  ~IdleReading() { reader_->Finish(); }

  volatile long references_ = 1;
  SMI_IDLE_READER* reader_;
};

}  // namespace

void dkvsess_begin_idle_reading(OB_LOCAL_SESSION* session, SMI_CONNECTION* connection) {
  obThis* ctx = session && connection ? session->GetContext() : nullptr;
  OB_REQUEST_QUEUE* queue = ctx ? ctx->request_queue : nullptr;
  SMI_IDLE_READER* reader = queue ? connection->BeginIdleRead() : nullptr;
  if (!reader) return;
  auto* hook = new (std::nothrow) IdleReading(reader);
  if (!hook) {
    reader->Finish();
    return;
  }
  queue->SetIdleHook(hook);
  hook->Release();
}
