// The "Local" driver: a connection that talks to itself. Every message it
// sends is handled as received by the same connection, on the sending
// thread, inside the send.
#include <new>

#include "dob/api/smi.h"
#include "smi_local.h"
#include "smi_refcount.h"

namespace {

// Diagnostic number of a send without a receive sink.
constexpr int kNoSink = 0x8D1;

class LocalTransport final : public SmiRefCounted<SMI_TRANSPORT> {
 public:
  int32_t GetErrorText(int32_t, char*, uint32_t) override { return 0; }
  void DeletingDestructor(uint32_t flags) override {
    if (flags & 1) delete this;
  }
  int32_t Connect(const SMI_CONNECT_INFO*) override { return 0; }
  int32_t SetConnection(SMI_CONNECTION* connection) override {
    connection_ = connection;
    trace_ = connection->GetTrace();
    return 0;
  }
  int32_t Send(SMIMSG* message) override {
    if (!sink_) {
      connection_->SetTransportError(5, SMI_E_NOT_CONNECTED, kNoSink);
      return 0;
    }
    sink_->MessageReceived(message);
    return 0;
  }
  int32_t SetReceiveSink(SMI_RECEIVE_SINK* sink) override {
    sink_ = sink;
    return 0;
  }
  int32_t Disconnect() override { return 0; }
  int32_t WaitForDisconnect() override { return 0; }

 private:
  SMI_CONNECTION* connection_ = nullptr;
  SMI_TRACE* trace_ = nullptr;
  SMI_RECEIVE_SINK* sink_ = nullptr;
};

}  // namespace

SMI_TRANSPORT* smi_local_get_connection(SMI_CONNECTION* owner) {
  auto* t = new (std::nothrow) LocalTransport;
  if (t) t->SetConnection(owner);
  return t;
}
