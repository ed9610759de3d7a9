// The transaction service of a runtime hosted inside the application
// server reaches other components of that same server: a connection over a
// connect object without script instance, whose ORB session is opened to
// the server the runtime runs in with the identity of the caller that the
// server's dispatch library gives.
#include <string.h>

#include <libloaderapi.h>

#include "core/api/obtypes.h"
#include "dob/api/dkvconnect.h"
#include "dob/api/ostconn.h"
#include "ostrel_local.h"

namespace {

// The dispatch library's identity calls: buffer, its size, out length;
// 1000 on success.
typedef int32_t (*OST_IDENTITY_FN)(char* buffer, uint32_t size, uint32_t* length);
constexpr int32_t kIdentityOk = 1000;
constexpr uint32_t kIdentitySize = 256;

OST_CONNECT_MAKER g_maker = nullptr;

}  // namespace

CONNECT_OBJECT* ostconn_make_connect(OB_LOCAL_SESSION* session) {
  if (!session) return nullptr;
  return g_maker ? g_maker(session) : DKVCreateConnectObjectFor(session, nullptr);
}

namespace {

// The identity text, or false; the buffer is the caller's, wiped after use.
bool identity(HMODULE dispatch, const char* name, char (&buffer)[kIdentitySize]) {
  auto fn = reinterpret_cast<OST_IDENTITY_FN>(reinterpret_cast<void*>(GetProcAddress(dispatch, name)));
  uint32_t length = 0;
  if (!fn || fn(buffer, kIdentitySize, &length) != kIdentityOk) return false;
  buffer[length < kIdentitySize ? length : kIdentitySize - 1] = '\0';
  return true;
}

// The ORB session to the server (one reference for the caller) and the
// component's factory.
int32_t in_server_session(OB_LOCAL_SESSION* session, const char* component, OST_ORB_SESSION** orb,
                          OstObjectRef** factory) {
  *orb = nullptr;
  *factory = nullptr;
  CONNECT_OBJECT* connect = ostconn_make_connect(session);
  if (!connect) return DKV_E_FAIL;
  OST_CONNECTION* connection = ostconn_new(session, connect, nullptr, nullptr);
  connect->Release();  // the connection holds its own reference
  if (!connection) return DKV_E_FAIL;
  connection->AddRef();
  OST_ORB_SESSION* made = ostorb_new(connection);
  connection->Release();  // the ORB session holds it from here
  if (!made) return DKV_E_FAIL;
  made->AddRef();
  HMODULE dispatch = GetModuleHandleA("libodispatch.dll");
  char user[kIdentitySize] = {}, password[kIdentitySize] = {};
  const bool known = dispatch && identity(dispatch, "OstGetUserName", user) &&
                     identity(dispatch, "OstGetPassword", password);
  int32_t status = known ? ostorb_init(made, "iiop://0:0", user, password) : DKV_E_FAIL;
  explicit_bzero(password, sizeof password);
  if (status == 0) {
    connection->orb = made;  // installed without a reference of its own
    status = ostsm_lookup_factory(made, component, factory);
  }
  if (status < 0) {
    made->Release();
    return DKV_E_FAIL;
  }
  *orb = made;
  return 0;
}

// Connects inside the server for the component and runs the body with the
// ORB session and the component's factory; no exception leaves it.
template <typename Body>
int32_t through_server(OB_LOCAL_SESSION* session, const char* component, OB_OBJECT** proxy, Body body) {
  if (!proxy) return DKV_E_FAIL;
  *proxy = nullptr;
  try {
    OST_ORB_SESSION* orb = nullptr;
    OstObjectRef* factory = nullptr;
    int32_t status = in_server_session(session, component, &orb, &factory);
    if (status < 0) return status;
    status = body(orb, factory);
    ostsm_delete_ref(factory);
    orb->Release();
    if (status < 0) *proxy = nullptr;
    return status;
  } catch (...) {
    *proxy = nullptr;
    return DKV_E_FAIL;
  }
}

extern "C" {

int32_t KVAPI create_instance_call(OB_LOCAL_SESSION* session, const char* component, const char* class_name,
                                   OB_OBJECT** proxy) {
  return ostconn_create_instance(session, component, class_name, proxy);
}
int32_t KVAPI lookup_call(OB_LOCAL_SESSION* session, const char* class_name, const char* component,
                          OB_OBJECT** proxy) {
  return ostconn_lookup(session, class_name, component, proxy);
}

}  // extern "C"

}  // namespace

const OSTCONN_CALLS* ostrel_txn_calls() {
  static const OSTCONN_CALLS calls = {create_instance_call, lookup_call};
  return &calls;
}

extern "C" {

KVEXPORT OST_CONNECT_MAKER KVAPI ostconn_set_connect_maker(OST_CONNECT_MAKER maker) {
  OST_CONNECT_MAKER before = g_maker;
  g_maker = maker;
  return before;
}

KVEXPORT int32_t KVAPI ostconn_create_instance(OB_LOCAL_SESSION* session, const char* component,
                                               const char* class_name, OB_OBJECT** proxy) {
  return through_server(session, component, proxy, [&](OST_ORB_SESSION* orb, OstObjectRef* factory) {
    OstObjectRef* made = nullptr;
    int32_t status = ostsm_create(factory, &made);
    if (status == 0) {
      status = ostrel_make_proxy(session, orb, made, component, class_name, proxy);
      if (status < 0) ostsm_delete_ref(made);
    }
    return status;
  });
}

KVEXPORT int32_t KVAPI ostconn_lookup(OB_LOCAL_SESSION* session, const char* class_name, const char* component,
                                      OB_OBJECT** proxy) {
  return through_server(session, component, proxy, [&](OST_ORB_SESSION* orb, OstObjectRef* factory) {
    OST_CLIENT_TABLE* t = ostrel_table();
    OstStatus st{};
    OstObjectRef* dup = t && t->OstObjectRef_dup ? t->OstObjectRef_dup(&st, factory) : nullptr;
    int32_t status =
        dup && st.error == 0 ? ostrel_make_proxy(session, orb, dup, class_name, class_name, proxy) : DKV_E_FAIL;
    if (status < 0) ostsm_delete_ref(dup);
    return status;
  });
}

}  // extern "C"
