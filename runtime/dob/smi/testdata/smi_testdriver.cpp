// A driver library for the manager's tests: its connection entry point
// counts its calls and gives a transport that does nothing.
#include <atomic>

#include "dob/api/smi.h"

namespace {

// Counts over all threads and connections and is not reset here, so a test compares values from
// before and after.
std::atomic<int> g_calls{0};

// Answers each transport call with 0 and does no work. It starts with one reference, held by
// whoever called the entry point, and the Release that drops the last one deletes it.
class NullTransport final : public SMI_TRANSPORT {
 public:
  int32_t QueryInterface(const void*, void** out) override {
    *out = nullptr;
    return static_cast<int32_t>(E_NOINTERFACE);
  }
  uint32_t AddRef() override { return static_cast<uint32_t>(++references_); }
  uint32_t Release() override {
    if (--references_ == 0) DeletingDestructor(1);
    return 0;
  }
  int32_t GetErrorText(int32_t, char*, uint32_t) override { return 0; }
  void DeletingDestructor(uint32_t flags) override {
    if (flags & 1) delete this;
  }
  int32_t Connect(const SMI_CONNECT_INFO*) override { return 0; }
  int32_t SetConnection(SMI_CONNECTION*) override { return 0; }
  int32_t Send(SMIMSG*) override { return 0; }
  int32_t SetReceiveSink(SMI_RECEIVE_SINK*) override { return 0; }
  int32_t Disconnect() override { return 0; }
  int32_t WaitForDisconnect() override { return 0; }

 private:
  std::atomic<long> references_{1};
};

}  // namespace

// C linkage and default visibility export the plain, unmangled name, so it can be looked up in the
// loaded library.
extern "C" __attribute__((visibility("default"))) SMI_TRANSPORT* GetConnection_TestDrv(SMI_CONNECTION*) {
  ++g_calls;
  return new NullTransport;
}

extern "C" __attribute__((visibility("default"))) int smi_testdriver_calls() { return g_calls.load(); }
