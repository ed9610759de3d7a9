// A service for the message layer's tests whose instances answer each
// request as the test's script tells them and count what reached them.
#ifndef KV_DOB_SMI_TEST_SERVICE_H
#define KV_DOB_SMI_TEST_SERVICE_H

#include <atomic>

#include "dob/api/smi.h"
#include "smi_refcount.h"

namespace smitest {

// A service whose instances answer each request as the test tells them:
// with a reply (more flag as asked), a failure code, or nothing.
struct Script {
  std::atomic<int32_t> result{0};
  std::atomic<int> replies{1};
  std::atomic<int32_t> mayTimeOut{1};
  // Instances of server connections keep their connection alive until it
  // is ended, as the session service's do.
  std::atomic<bool> holdServer{false};
  std::atomic<int> handled{0}, lost{0}, forced{0}, asked{0};
  std::atomic<uint32_t> lastTimeout{0};
};

class Instance final : public SmiRefCounted<SMI_SERVICE_INSTANCE> {
 public:
  Instance(SMI_CONNECTION* c, Script* s) : connection_(c), script_(s) {}
  void DeletingDestructor(uint32_t flags) override {
    if (flags & 1) delete this;
  }
  int32_t HandleRequest(SMIMSG* request) override {
    ++script_->handled;
    uint32_t number = 0;
    request->GetSequenceNumber(&number);
    // Read once: the test may change the script as soon as the first reply
    // reached it.
    const int replies = script_->replies;
    for (int i = 0; i < replies; ++i) {
      SMIMSG* reply = connection_->CreateMessage();
      reply->InitReply(0, 1, number, i + 1 < replies);
      shmi_DataBlob_addLong(reply->Blob(), i);
      connection_->Send(reply, 0);
      reply->Release();
    }
    if (script_->result < 0) connection_->SetError(script_->result);
    return script_->result;
  }
  void ConnectionLost(int32_t clientSide) override {
    script_->lost += clientSide ? 1 : 100;
    Let();
  }
  void ForceDisconnect(const char*) override {
    ++script_->forced;
    Let();
  }
  int32_t MayTimeOut(int32_t timeoutMs) override {
    ++script_->asked;
    script_->lastTimeout = static_cast<uint32_t>(timeoutMs);
    return script_->mayTimeOut;
  }
  // A listener hands its trace to the connections it attaches.
  void SetTrace(SMI_TRACE*) override {
    if (!script_->holdServer || held_) return;
    held_ = true;
    connection_->AddRef();
  }

 private:
  void Let() {
    if (!held_) return;
    held_ = false;
    connection_->Release();
  }

  bool held_ = false;
  SMI_CONNECTION* connection_;
  Script* script_;
};

class Service final : public SmiRefCounted<SMI_SERVICE> {
 public:
  explicit Service(Script* s) : script_(s) {}
  void DeletingDestructor(uint32_t flags) override {
    if (flags & 1) delete this;
  }
  int32_t CreateInstance(SMI_CONNECTION* c, SMI_SERVICE_INSTANCE** out) override {
    *out = script_->result == 1 ? nullptr : new Instance(c, script_);
    return 0;
  }

 private:
  Script* script_;
};

}  // namespace smitest

#endif
