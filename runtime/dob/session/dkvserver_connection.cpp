// The server side of one client's session: made by the session service
// when the client logs on, over the service's connection, with the remote
// server of the client's session. Its property, trace and error operations
// are the SMI connection's; it connects nothing, and a failure offered to
// it becomes a runtime error of the serving session when it is to be
// raised.
#include <new>
#include <stdarg.h>

#include "dkvsess_service_local.h"
#include "dob/api/dkvconn.h"
#include "dob/api/ostrel.h"

namespace {

class DKV_ServerConnection final : public DKV_ConnectionBase {
 public:
  DKV_ServerConnection(OB_LOCAL_SESSION* session, uint32_t clientSessionId, SMI_CONNECTION* smi)
      : DKV_ConnectionBase(session, clientSessionId, smi) {}

  int32_t KVAPI QueryInterface(const void*, void** out) override {
    if (out) *out = nullptr;
    return DKV_E_NOINTERFACE;
  }
  int32_t KVAPI SetProperty(const char* name, const char* value) override {
    return connection->SetProperty(name, value);
  }
  int32_t KVAPI SetCompoundProperty(const char* name, const char* value) override {
    return connection->SetCompoundProperty(name, value);
  }
  int32_t KVAPI GetProperty(const char* name, const char** value) override {
    *value = connection->GetProperty(name, nullptr);
    return 0;
  }
  int32_t KVAPI GetLongProperty(const char* name, int32_t* value) override {
    *value = connection->GetLongProperty(name, 0);
    return 0;
  }
  int32_t KVAPI GetLongPropertyDefault(const char*, int32_t, int32_t* value) override {
    *value = 0;
    return DKV_E_NOTIMPL;
  }
  int32_t KVAPI GetOptionVector(int32_t* count, char*** texts) override {
    *count = 0;
    *texts = nullptr;
    return DKV_E_NOTIMPL;
  }
  int32_t KVAPI FreeOptionVector(char**) override { return DKV_E_NOTIMPL; }
  int32_t KVAPI SetTraceOptions(const char* options) override { return connection->SetTraceOptions(options); }
  const char* KVAPI GetTraceOptions() override { return connection->GetTrace()->optionText; }
  int32_t KVAPI GetErrorCode() override { return connection->GetErrorNumber(); }
  const char* KVAPI GetErrorText() override { return connection->GetErrorText(); }
  int32_t SetError(int32_t code, ...) override {
    va_list args;
    va_start(args, code);
    connection->SetErrorV(code, args);
    va_end(args);
    return code;
  }
  int32_t KVAPI SetErrorV(int32_t code, va_list args) override {
    connection->SetErrorV(code, args);
    return code;
  }
  int32_t KVAPI Connect() override { return DKV_E_FAIL; }
  int32_t KVAPI Disconnect() override { return DKV_E_FAIL; }
  int32_t KVAPI CreateInstance(const char*, const char*, OB_OBJECT** out, uint32_t) override {
    if (out) *out = nullptr;
    return DKV_E_FAIL;
  }
  int32_t KVAPI CreateInstanceFromProxy(OB_OBJECT*) override { return DKV_E_FAIL; }
  int32_t KVAPI Lookup(const char*, char*, uint32_t, OB_OBJECT** out) override {
    if (out) *out = nullptr;
    return DKV_E_FAIL;
  }
  int32_t KVAPI IsConnected() override { return remoteServer ? 1 : 0; }
  int32_t KVAPI PrepareDestroy() override { return DKV_E_FAIL; }

  int32_t KVAPI HandleError(int32_t code, int32_t* retry, OT_DATA_NODE*, int32_t raise) override {
    *retry = 0;
    if (raise && localSession && localSession->GetContext()) {
      RT_ERROR_STRUCT error{};
      connection->GetErrorRecord(&error);
      dkv_raise_error_record(localSession->GetContext(), &error);
    }
    return code;
  }

  const char* TraceTag() const override { return "DKV_ServerConnection"; }
};

}  // namespace

DKV_ConnectionBase* dkvsess_new_server_connection(OB_LOCAL_SESSION* session, SMI_CONNECTION* connection,
                                                  uint32_t clientSessionId) {
  auto* made = new (std::nothrow) DKV_ServerConnection(session, clientSessionId, connection);
  if (!made) return nullptr;
  made->AddRef();
  if (!made->RemoteServer()) {
    made->Release();
    return nullptr;
  }
  return made;
}
