// A service for the message layer's tests whose instances answer each
// request as the test's script tells them and count what reached them.
#ifndef KV_DOB_SMI_TEST_SERVICE_H
#define KV_DOB_SMI_TEST_SERVICE_H

#include <atomic>
#include <functional>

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

// An instance that holds its server connection from the moment the
// listener attaches it until the link ends, as the session service does.
class HoldingInstance : public SmiRefCounted<SMI_SERVICE_INSTANCE> {
 public:
  explicit HoldingInstance(SMI_CONNECTION* c) : connection_(c) {}
  void DeletingDestructor(uint32_t flags) override {
    if (flags & 1) delete this;
  }
  // Only a listener hands its trace to the connections it attaches.
  void SetTrace(SMI_TRACE*) override {
    if (!Holds() || held_) return;
    held_ = true;
    connection_->AddRef();
  }

 protected:
  virtual ~HoldingInstance() = default;
  virtual bool Holds() { return true; }
  void Let() {
    if (!held_) return;
    held_ = false;
    connection_->Release();
  }

  bool held_ = false;
  SMI_CONNECTION* connection_;
};

class Instance final : public HoldingInstance {
 public:
  Instance(SMI_CONNECTION* c, Script* s) : HoldingInstance(c), script_(s) {}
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

 private:
  bool Holds() override { return script_->holdServer; }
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

// A service whose instances hand each request, with their connection, to
// the test's function on the receiving thread.
using RequestHandler = std::function<void(SMI_CONNECTION*, SMIMSG*)>;

class HandlerInstance final : public HoldingInstance {
 public:
  HandlerInstance(SMI_CONNECTION* c, const RequestHandler* h) : HoldingInstance(c), handler_(h) {}
  int32_t HandleRequest(SMIMSG* request) override {
    if (*handler_) (*handler_)(connection_, request);
    return 0;
  }
  void ConnectionLost(int32_t) override { Let(); }
  void ForceDisconnect(const char*) override { Let(); }
  int32_t MayTimeOut(int32_t) override { return 1; }

 private:
  const RequestHandler* handler_;
};

class HandlerService final : public SmiRefCounted<SMI_SERVICE> {
 public:
  explicit HandlerService(const RequestHandler* h) : handler_(h) {}
  void DeletingDestructor(uint32_t flags) override {
    if (flags & 1) delete this;
  }
  int32_t CreateInstance(SMI_CONNECTION* c, SMI_SERVICE_INSTANCE** out) override {
    *out = new HandlerInstance(c, handler_);
    return 0;
  }

 private:
  const RequestHandler* handler_;
};

// Registers a HandlerService for the handler as the process's service id.
inline void ServeWith(uint8_t id, const RequestHandler* handler) {
  SMI_SERVICE_MANAGER* manager = nullptr;
  smi_get_service_manager(&manager);
  auto* service = new HandlerService(handler);
  manager->SetService(id, service);
  service->Release();
}

}  // namespace smitest

#endif
