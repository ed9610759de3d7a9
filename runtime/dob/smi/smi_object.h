// The services connections and listeners share (slots 0 to 20): traced
// reference counts, trace, statistics, properties, errors, id and lock. A
// connection or listener derives from SmiObject<its interface>.
#ifndef KV_DOB_SMI_OBJECT_H
#define KV_DOB_SMI_OBJECT_H

#include <stdio.h>

#include "dob/api/smi.h"
#include "shgrwblk.h"

// The error holder of one request handled on the calling thread: while the
// scope lives, the errors its object sets, clears and reads on this thread
// are this holder's, not the object's shared one. A reply written for the
// request then carries the request's own error, and another thread that
// sets or clears the shared holder meanwhile (a session thread answering
// its own request) neither frees its texts nor replaces its code.
class SmiThreadError {
 public:
  explicit SmiThreadError(const void* owner);
  ~SmiThreadError();
  SmiThreadError(const SmiThreadError&) = delete;
  SmiThreadError& operator=(const SmiThreadError&) = delete;
  // The holder of the innermost scope of the owner on this thread, or null.
  static SMI_ERROR_INFO* Of(const void* owner);

 private:
  const void* owner_;
  SmiThreadError* outer_;
  SMI_ERROR_INFO error_;
};

template <class Interface>
class SmiObject : public Interface {
 public:
  // typeName is traced with the reference counts; errorMessage is the trace
  // line of a reported failure (26308 connection, 26318 listener).
  SmiObject(const char* typeName, uint32_t errorMessage)
      : typeName_(typeName), errorMessage_(errorMessage), id_(sh_get_next_sequence_number()) {
    InitializeCriticalSection(&lock_);
    trace_ = smi_new_trace();
  }

  uint32_t AddRef() override {
    const long n = InterlockedIncrement(&references_);
    trace_->Trace(SMI_TRACE_REFCOUNT, 26300, typeName_, this, n);
    return static_cast<uint32_t>(n);
  }
  uint32_t Release() override {
    TraceRelease();
    if (InterlockedDecrement(&references_) == 0) this->DeletingDestructor(1);
    return 0;
  }
  SMI_TRACE* GetTrace() override { return trace_; }
  SMI_STATISTICS* GetStatistics() override { return &statistics_; }
  const char* GetProperty(const char* name, const char* defaultValue) override {
    return properties_->GetString(name, defaultValue);
  }
  int32_t GetLongProperty(const char* name, int32_t defaultValue) override {
    return properties_->GetLong(name, defaultValue);
  }
  int32_t SetProperty(const char* name, const char* value) override {
    properties_->SetString(name, value);
    return 0;
  }
  int32_t SetCompoundProperty(const char* name, const char* value) override {
    properties_->SetCompound(name, value);
    return 0;
  }
  int32_t SetTraceOptions(const char* options) override { return trace_->SetOptions(options); }
  const char* GetTraceOptions() override { return trace_->optionText; }
  void SetError(int32_t code, ...) override {
    va_list args;
    va_start(args, code);
    this->SetErrorV(code, args);
    va_end(args);
  }
  void SetErrorV(int32_t code, va_list args) override {
    Lock();
    SMI_ERROR_INFO* error = Error();
    error->Set(code, args);
    if (code < 0) trace_->Trace(SMI_TRACE_ANY, errorMessage_, this, error->text, code);
    Unlock();
  }
  const char* GetErrorText() override { return Error()->text; }
  int32_t GetErrorCode() override { return Error()->code; }
  int32_t GetErrorNumber() override { return Error()->number; }
  uint32_t GetId() override { return id_; }
  void Lock() override { EnterCriticalSection(&lock_); }
  void Unlock() override { LeaveCriticalSection(&lock_); }

  void SetTransportError(int32_t kind, ...) override {
    va_list args;
    va_start(args, kind);
    Lock();
    const int k = kind & 0xFFFF;
    static constexpr int32_t kPlain[] = {0, SMI_E_BUSY, SMI_E_SERVER_NOT_FOUND, SMI_E_SHUTTING_DOWN, SMI_E_NOT_SENT};
    if (k <= 4) {
      SMI_ERROR_INFO* error = Error();
      error->Set(kPlain[k], args);
      trace_->Trace(SMI_TRACE_ANY, errorMessage_, this, error->text, k);
    } else if (k == 5) {
      char text[64];
      vsnprintf(text, sizeof text, "(%08X) (%08X)", args);
      this->SetError(SMI_E_COMMUNICATION, text);
    } else {
      char format[160];
      char text[512] = "";
      if (TransportErrorText(kind, format, sizeof format)) vsnprintf(text, sizeof text, format, args);
      this->SetError(SMI_E_COMMUNICATION, text);
    }
    Unlock();
    va_end(args);
  }

 protected:
  ~SmiObject() {
    if (trace_) trace_->Release();
    DeleteCriticalSection(&lock_);
  }
  // The format text of a driver's own error kind, from the transport.
  virtual bool TransportErrorText(int32_t kind, char* buffer, uint32_t size) = 0;

  // The holder this thread's errors of the object go to: a request's own
  // while one is handled here, else the object's.
  SMI_ERROR_INFO* Error() {
    SMI_ERROR_INFO* own = SmiThreadError::Of(this);
    return own ? own : error_;
  }

  // Traced while the reference is still held: once it is given back
  // another thread's release may free the object and its trace.
  void TraceRelease() { trace_->Trace(SMI_TRACE_REFCOUNT, 26301, typeName_, this, references_ - 1); }

  void ReplaceTrace(SMI_TRACE* trace) {
    if (trace) trace->AddRef();
    if (trace_) trace_->Release();
    trace_ = trace;
  }

  volatile long references_ = 1;
  const char* typeName_;
  uint32_t errorMessage_;
  uint32_t id_;
  SMI_TRACE* trace_ = nullptr;
  SMI_STATISTICS statistics_;
  SMI_PROPERTY_LIST* properties_ = nullptr;
  SMI_ERROR_INFO* error_ = nullptr;
  CRITICAL_SECTION lock_;
};

#endif
