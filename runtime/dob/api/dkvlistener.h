// The listener of a script transport: the native object behind a
// `transport`, owning one SMI listener of the service manager. Its first
// sixteen operations are those of a connection object (properties, trace,
// error), so the script handlers treat it as they treat a connection; it
// connects nothing. The clients that connect are served by the session
// service.
#ifndef KV_DOB_DKVLISTENER_H
#define KV_DOB_DKVLISTENER_H

#include <stdint.h>

#include "dob/api/dkvconnect.h"
#include "dob/api/smi.h"

#define DKV_E_ALREADY_LISTENING ((int32_t)0x8004200B)
#define DKV_E_NOT_LISTENING ((int32_t)0x8004200C)
#define DKV_E_LOCAL_DRIVER_LISTEN ((int32_t)0x80042012)

class OB_LOCAL_SESSION;

class DKV_LISTENER final : public CONNECT_OBJECT {
 public:
  int32_t KVAPI QueryInterface(const void* iid, void** out) override;
  uint32_t KVAPI AddRef() override;
  uint32_t KVAPI Release() override;
  int32_t KVAPI SetProperty(const char* name, const char* value) override;
  int32_t KVAPI SetCompoundProperty(const char* name, const char* value) override;
  int32_t KVAPI GetProperty(const char* name, const char** value) override;
  int32_t KVAPI GetLongProperty(const char* name, int32_t* value) override;
  int32_t KVAPI GetLongPropertyDefault(const char* name, int32_t default_value, int32_t* value) override;
  int32_t KVAPI GetOptionVector(int32_t* count, char*** texts) override;
  int32_t KVAPI FreeOptionVector(char** texts) override;
  int32_t KVAPI SetTraceOptions(const char* options) override;
  const char* KVAPI GetTraceOptions() override;
  int32_t KVAPI GetErrorCode() override;
  const char* KVAPI GetErrorText() override;
  int32_t SetError(int32_t code, ...) override;
  int32_t KVAPI SetErrorV(int32_t code, va_list args) override;
  // A listener connects nothing: E_NOTIMPL; IsConnected 0, PrepareDestroy 0.
  int32_t KVAPI Connect() override;
  int32_t KVAPI Disconnect() override;
  int32_t KVAPI CreateInstance(const char* class_name, const char* proxy_class, OB_OBJECT** out,
                               uint32_t word) override;
  int32_t KVAPI CreateInstanceFromProxy(OB_OBJECT* proxy) override;
  int32_t KVAPI Lookup(const char* component, char* class_name, uint32_t word, OB_OBJECT** out) override;
  int32_t KVAPI IsConnected() override;
  int32_t KVAPI PrepareDestroy() override;

  // The idle time-out (ms) the SMI listener applies to its connections.
  virtual int32_t KVAPI GetTimeout();
  virtual int32_t KVAPI SetTimeout(int32_t ms);
  virtual int32_t KVAPI IsListening();
  // Starts listening with the driver, application and location of the
  // properties; DKV_E_ALREADY_LISTENING, DKV_E_LOCAL_DRIVER_LISTEN.
  virtual int32_t KVAPI Listen();
  // Stops listening and ends every connection; DKV_E_NOT_LISTENING.
  virtual int32_t KVAPI StopListening();

  // With one reference; null when no listener could be had.
  static DKV_LISTENER* Create(OB_LOCAL_SESSION* session);
  SMI_LISTENER* Listener() const { return listener_; }
  // A reference taken only while the object is not being destroyed.
  bool AddRefIfAlive();

 private:
  explicit DKV_LISTENER(OB_LOCAL_SESSION* session);
  ~DKV_LISTENER();
  void TraceMemory();

  volatile long references_ = 0;
  int32_t timeout_ = 0;
  SMI_LISTENER* listener_ = nullptr;
  volatile long listening_ = 0;
  OB_LOCAL_SESSION* session_;
};

// The StopListening of the transport that owns the SMI listener (an
// administrator's STOP_SERVER); nothing when it has no owner.
void dkvlistener_stop_owner(SMI_LISTENER* listener);

#endif
