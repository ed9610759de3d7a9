// What the Winsock connection and listener share: the traced, atomic
// reference count, the texts of the transport, and reports to the owner
// with the name of a Windows Sockets error loaded into the text buffer.
#ifndef KV_DOB_TRANSPORTS_WINSOCK_OBJECT_H
#define KV_DOB_TRANSPORTS_WINSOCK_OBJECT_H

#include <stdarg.h>

#include "dob/api/smi.h"
#include "winsock_texts.h"

template <class Interface>
class WinsockObject : public Interface {
 public:
  int32_t QueryInterface(const void*, void** out) override {
    if (out) *out = nullptr;
    return static_cast<int32_t>(E_NOINTERFACE);
  }
  uint32_t AddRef() override {
    const long n = InterlockedIncrement(&references_);
    TraceLine(SMI_TRACE_REFCOUNT, refCountLine_, "AddRef", n);
    return static_cast<uint32_t>(n);
  }
  uint32_t Release() override {
    TraceLine(SMI_TRACE_REFCOUNT, refCountLine_, "Release", static_cast<long>(references_));
    if (InterlockedDecrement(&references_) == 0) this->DeletingDestructor(1);
    return 0;
  }
  int32_t GetErrorText(int32_t code, char* buffer, uint32_t size) override {
    return winsock_text(code, buffer, size);
  }

 protected:
  // refCountLine: the trace text of the reference counts (9988, 9995).
  WinsockObject(SMI_OBJECT* context, int32_t refCountLine) : context_(context), refCountLine_(refCountLine) {
    trace_ = context->GetTrace();
    if (trace_) trace_->AddRef();
  }
  ~WinsockObject() {
    if (trace_) trace_->Release();
  }

  // The site shows in the text as "(%X)"; text fills its "%s".
  void Report(int32_t id, int32_t site) { context_->SetTransportError(id, site); }
  void Report(int32_t id, const char* text, int32_t site) { context_->SetTransportError(id, text, site); }
  void ReportWsa(int32_t id, int32_t error, int32_t site) {
    Report(id, winsock_error_name(error, text_, sizeof text_), site);
  }
  // A trace line of the transport's texts (id + 7100).
  void TraceLine(uint32_t mask, int32_t id, ...) {
    if (!trace_ || !trace_->IsEnabled(mask)) return;
    va_list args;
    va_start(args, id);
    trace_->TraceV(mask, static_cast<uint32_t>(id) + kWinsockTextBase, args);
    va_end(args);
  }

  volatile long references_ = 0;
  SMI_OBJECT* context_;
  SMI_TRACE* trace_ = nullptr;
  char text_[80] = {};

 private:
  int32_t refCountLine_;
};

#endif
