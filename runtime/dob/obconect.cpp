// The connect object of a script connection: it holds the connection's
// properties, its last error and its trace settings until the script
// connects, then chooses the driver's connection object by the property
// "__DriverName" and hands the script object's handle over to it. The
// connection keeps using this object's properties, error and trace.
#include <new>

#include <strings.h>

#include "core/api/obfield.h"
#include "core/api/oblocalsession.h"
#include "core/api/obref.h"
#include "dob/api/dkvconn.h"
#include "dob/api/dkvconnect.h"
#include "dob/api/ostrel.h"
#include "dob/api/smi.h"
#include "kvsysslots.h"
#include "obconect_local.h"

namespace {

// The trace line of a failure recorded while any trace option is set.
constexpr uint32_t kErrorLine = 26308;
constexpr uint32_t kHandleField = KV_SYSFIELD_CONNECTOBJECT_HANDLE;
constexpr int32_t kOutOfMemory = (int32_t)0x8007000E;

bool named(const char* driver, const char* name) { return driver && strcasecmp(driver, name) == 0; }

class ConnectObject final : public CONNECT_OBJECT {
 public:
  ConnectObject(OB_LOCAL_SESSION* session, OB_OBJECT* instance) : session_(session) {
    session_->AddRef();
    if (instance) {
      instance_ = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(instance));
      ob_insert_inst_ref_dbg(session_->GetContext(), instance, &instance_, __FILE__, __LINE__);
    }
    trace_ = smi_new_trace();
  }
  bool made() const { return trace_ != nullptr; }
  static CONNECT_OBJECT* MakeConnection(OB_LOCAL_SESSION* session, CONNECT_OBJECT* connect, OB_OBJECT* instance) {
    auto* self = static_cast<ConnectObject*>(connect);
    return dkv_connection_new(session, connect, instance, &self->error_, &self->properties_, self->trace_);
  }

  int32_t KVAPI QueryInterface(const void*, void** out) override {
    if (out) *out = nullptr;
    return DKV_E_NOINTERFACE;
  }
  uint32_t KVAPI AddRef() override { return (uint32_t)InterlockedIncrement(&references_); }
  uint32_t KVAPI Release() override {
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return (uint32_t)left;
  }
  int32_t KVAPI SetProperty(const char* name, const char* value) override {
    properties_.SetString(name, value);
    return 0;
  }
  int32_t KVAPI SetCompoundProperty(const char* name, const char* value) override {
    properties_.SetCompound(name, value);
    return 0;
  }
  int32_t KVAPI GetProperty(const char* name, const char** value) override {
    *value = properties_.GetString(name, nullptr);
    return 0;
  }
  int32_t KVAPI GetLongProperty(const char* name, int32_t* value) override {
    return GetLongPropertyDefault(name, 0, value);
  }
  int32_t KVAPI GetLongPropertyDefault(const char* name, int32_t default_value, int32_t* value) override {
    *value = properties_.GetLong(name, default_value);
    return 0;
  }
  int32_t KVAPI GetOptionVector(int32_t* count, char*** texts) override {
    return properties_.MakeOrbArguments(count, texts);
  }
  int32_t KVAPI FreeOptionVector(char** texts) override {
    properties_.FreeOrbArguments(texts);
    return 0;
  }
  int32_t KVAPI SetTraceOptions(const char* options) override { return trace_->SetOptions(options); }
  const char* KVAPI GetTraceOptions() override { return trace_->optionText; }
  int32_t KVAPI GetErrorCode() override { return error_.number; }
  const char* KVAPI GetErrorText() override { return error_.text; }
  int32_t SetError(int32_t code, ...) override {
    va_list args;
    va_start(args, code);
    const int32_t result = SetErrorV(code, args);
    va_end(args);
    return result;
  }
  int32_t KVAPI SetErrorV(int32_t code, va_list args) override {
    error_.Set(code, args);
    if (code < 0) trace_->Trace(SMI_TRACE_ANY, kErrorLine, this, error_.text ? error_.text : "", code);
    return code;
  }
  int32_t KVAPI Connect() override;
  int32_t KVAPI Disconnect() override { return not_connected(); }
  int32_t KVAPI CreateInstance(const char*, const char*, OB_OBJECT** out, uint32_t) override {
    if (out) *out = nullptr;
    return not_connected();
  }
  int32_t KVAPI CreateInstanceFromProxy(OB_OBJECT*) override { return not_connected(); }
  int32_t KVAPI Lookup(const char*, char*, uint32_t, OB_OBJECT** out) override {
    if (out) *out = nullptr;
    return not_connected();
  }
  int32_t KVAPI IsConnected() override { return 0; }
  int32_t KVAPI PrepareDestroy() override { return 0; }

 private:
  ~ConnectObject() {
    if (instance_) ob_clear_instance_ref_no_del(session_->GetContext(), &instance_);
    session_->Release();
    if (trace_) trace_->Release();
    // Both are members: their contents go, not their memory.
    properties_.DeletingDestructor(0);
    error_.DeletingDestructor(0);
  }
  int32_t not_connected() { return SetError(DKV_E_NOT_CONNECTED); }

  volatile long references_ = 0;
  OB_LOCAL_SESSION* session_;  // counted
  uint32_t instance_ = 0;      // the script object, a counted holder in its reference list
  SMI_PROPERTY_LIST properties_;
  SMI_ERROR_INFO error_;
  SMI_TRACE* trace_ = nullptr;  // counted
};

// The connection object of the chosen driver takes the script object's
// handle in this object's place; the connection holds this object itself.
int32_t KVAPI ConnectObject::Connect() {
  const char* driver = properties_.GetString("__DriverName", nullptr);
  if (named(driver, "CORBA")) return 0;  // the ORB object reaches such servers
  CONNECT_OBJECT* connection = nullptr;
  OB_OBJECT* instance = reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(instance_));
  const int32_t made = named(driver, "Ostrel") || named(driver, "Ostrel_DKV")
                           ? dkv_new_application_server_connection(session_, this, instance, &connection)
                           : dkv_new_distributed_connection(session_, this, instance, &connection);
  if (made < 0) return made;
  if (!connection) return kOutOfMemory;
  connection->AddRef();
  const int32_t result = connection->Connect();
  if (result < 0) {
    connection->Release();
    return result;
  }
  if (instance)
    ob_set_ulong_field(session_->GetContext(), instance, kHandleField,
                       static_cast<uint32_t>(reinterpret_cast<uintptr_t>(connection)));
  Release();  // the handle's reference, which the connection now holds
  return result;
}

}  // namespace

// The application server's client connection, whose remote errors go to the
// script instance's error event.
int32_t dkv_new_application_server_connection(OB_LOCAL_SESSION* session, CONNECT_OBJECT* connect,
                                              OB_OBJECT* instance, CONNECT_OBJECT** out) {
  *out = ostconn_new(session, connect, instance, instance);
  return 0;
}

// Every other driver's connection is the distributed-object connection,
// over this object's error holder, properties and trace.
int32_t dkv_new_distributed_connection(OB_LOCAL_SESSION* session, CONNECT_OBJECT* connect, OB_OBJECT* instance,
                                       CONNECT_OBJECT** out) {
  *out = ConnectObject::MakeConnection(session, connect, instance);
  return *out ? 0 : connect->SetError(kOutOfMemory);
}

extern "C" KVEXPORT CONNECT_OBJECT* KVAPI DKVCreateConnectObjectFor(OB_LOCAL_SESSION* session, OB_OBJECT* instance) {
  if (!session) return nullptr;
  auto* object = new (std::nothrow) ConnectObject(session, instance);
  if (!object) return nullptr;
  object->AddRef();
  if (!object->made()) {
    object->Release();
    return nullptr;
  }
  return object;
}
