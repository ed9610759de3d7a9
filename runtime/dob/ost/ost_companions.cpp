// The marshaller's companions: the reply companion through which replies
// reach it, the factory its owners keep, and the queued reply that carries
// a reply stream to the session waiting for it.
#include <string.h>

#include "ost_companions.h"
#include "ost_marshaling.h"

namespace {

constexpr int32_t kNoInterface = static_cast<int32_t>(0x80004002u);
constexpr int32_t kFail = static_cast<int32_t>(0x80004005u);

int32_t no_interface(void** out) {
  if (out) *out = nullptr;
  return kNoInterface;
}

class OstFactory final : public OST_MARSHALING_FACTORY {
 public:
  OstFactory(OST_MARSHAL_OWNER* owner, OST_SESSION_SIDE* side) : owner_(owner), side_(side) {}
  int32_t KVAPI QueryInterface(const void*, void** out) override { return no_interface(out); }
  uint32_t KVAPI AddRef() override { return static_cast<uint32_t>(InterlockedIncrement(&references_)); }
  uint32_t KVAPI Release() override {
    const long n = InterlockedDecrement(&references_);
    if (n == 0) DeletingDestructor(1);
    return static_cast<uint32_t>(n);
  }
  void KVAPI DeletingDestructor(uint32_t flags) override {
    if (flags & 1)
      delete this;
    else
      this->~OstFactory();
  }
  int32_t KVAPI MakeMarshaling(OST_MARSHALING** out) override {
    if (!out) return kFail;
    auto* m = new (std::nothrow) OstMarshaling(owner_, side_, 0, nullptr, nullptr);
    if (m && !m->made()) {
      m->Release();
      m = nullptr;
    }
    *out = m;
    return m ? 0 : static_cast<int32_t>(E_OUTOFMEMORY);
  }

 private:
  volatile long references_ = 1;
  OST_MARSHAL_OWNER* owner_;
  OST_SESSION_SIDE* side_;
};

}  // namespace

int32_t OstReplySink::QueryInterface(const void*, void** out) { return no_interface(out); }

uint32_t OstReplySink::AddRef() { return static_cast<uint32_t>(InterlockedIncrement(&references_)); }

uint32_t OstReplySink::Release() {
  const long n = InterlockedDecrement(&references_);
  if (n == 0) DeletingDestructor(1);
  return static_cast<uint32_t>(n);
}

void OstReplySink::DeletingDestructor(uint32_t flags) {
  if (flags & 1)
    delete this;
  else
    this->~OstReplySink();
}

int32_t OstReplySink::GetStream(OstStream** out) {
  if (!marshaller_) {
    if (out) *out = nullptr;
    return kFail;
  }
  return marshaller_->GetStream(out);
}

int32_t OstReplySink::ReplyReceived(int32_t result, OstStream* stream) {
  return marshaller_ ? marshaller_->ReplyReceived(result, stream) : kFail;
}

int32_t OstReplySink::GetMarshaling(OST_MARSHALING** out) {
  if (!out) return kFail;
  *out = marshaller_;
  if (!marshaller_) return kFail;
  marshaller_->AddRef();
  return 0;
}

OST_MARSHALING_FACTORY* ost_new_marshaling_factory(OST_MARSHAL_OWNER* owner, OST_SESSION_SIDE* side) {
  return new (std::nothrow) OstFactory(owner, side);
}

OST_QUEUED_REPLY::OST_QUEUED_REPLY(OstStream* stream) : stream_(stream) {
  // One reference for its maker; the base numbered it and cleared its
  // identifier.
  refs_ = 1;
}

int32_t OST_QUEUED_REPLY::QueryInterface(const void* iid, void** out) {
  if (!out) return kFail;
  if (iid && memcmp(iid, &KVDOB_GUID_OSTQUEUEDREPLY, sizeof(GUID)) == 0) {
    AddRef();
    *out = this;
    return 0;
  }
  return no_interface(out);
}

int32_t OST_QUEUED_REPLY::Execute(obThis*) { return kFail; }
int32_t OST_QUEUED_REPLY::Abort(obThis*) { return kFail; }
int32_t OST_QUEUED_REPLY::Cancel(obThis*) { return 0; }
int OST_QUEUED_REPLY::IsSynchronous() { return 1; }
int OST_QUEUED_REPLY::IsLocal() { return 0; }
int OST_QUEUED_REPLY::IsReply() { return 1; }
void OST_QUEUED_REPLY::MarkObjects(obThis*) {}

int32_t OST_QUEUED_REPLY::GetStream(OstStream** out) {
  if (out) *out = stream_;
  return 0;
}
