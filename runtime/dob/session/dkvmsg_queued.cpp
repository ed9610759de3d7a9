// The queued reply: a request of the caller's queue that only carries the
// reply message; it is never executed.
#include <string.h>

#include "dob/api/dkvqueued.h"

namespace {
constexpr int32_t kNoInterface = static_cast<int32_t>(0x80004002u);
constexpr int32_t kFail = static_cast<int32_t>(0x80004005u);
}  // namespace

// "kvDKVQUEUEDREPLY" as bytes.
const uint8_t DKV_IID_QUEUED_REPLY[16] = {0x6B, 0x76, 0x44, 0x4B, 0x56, 0x51, 0x55, 0x45,
                                          0x55, 0x45, 0x44, 0x52, 0x45, 0x50, 0x4C, 0x59};

DKV_QUEUED_REPLY::DKV_QUEUED_REPLY(SMIMSG* message) : message_(message) {
  if (message_) message_->AddRef();
}

DKV_QUEUED_REPLY::~DKV_QUEUED_REPLY() { ReleaseMessage(); }

int32_t KVAPI DKV_QUEUED_REPLY::QueryInterface(const void* iid, void** out) {
  *out = nullptr;
  if (memcmp(iid, DKV_IID_QUEUED_REPLY, sizeof DKV_IID_QUEUED_REPLY) != 0) return kNoInterface;
  AddRef();
  *out = this;
  return 0;
}

int32_t KVAPI DKV_QUEUED_REPLY::Execute(obThis*) { return kFail; }
int32_t KVAPI DKV_QUEUED_REPLY::Abort(obThis*) { return kFail; }
int32_t KVAPI DKV_QUEUED_REPLY::Cancel(obThis*) { return 0; }
int KVAPI DKV_QUEUED_REPLY::IsSynchronous() { return 1; }
int KVAPI DKV_QUEUED_REPLY::IsLocal() { return 0; }
int KVAPI DKV_QUEUED_REPLY::IsReply() { return 1; }
void KVAPI DKV_QUEUED_REPLY::MarkObjects(obThis*) {}

int32_t DKV_QUEUED_REPLY::GetMessage(SMIMSG** out) {
  if (message_) message_->AddRef();
  *out = message_;
  return 0;
}

int32_t DKV_QUEUED_REPLY::ReleaseMessage() {
  if (message_) message_->Release();
  message_ = nullptr;
  return 0;
}
