// The application server's client: OST_CONNECTION, the driver connection of
// a script connection whose driver is "Ostrel", and OST_ORB_SESSION, its
// session with the server's session manager through the ORB client, which
// the remote proxies of the connection use as their session. Remote call
// errors go to the script's error events; inside the server, the
// transaction service reaches other components of the same server.
#ifndef KV_DOB_OSTREL_H
#define KV_DOB_OSTREL_H

#include <stdint.h>

#include <unordered_map>

#include "core/api/oblocalsession.h"
#include "dob/api/dkvconnect.h"
#include "kvscriptevent.h"

struct SMI_TRACE;
typedef struct OstObjectRef OstObjectRef;
typedef struct OstStream OstStream;
class OST_ORB_SESSION;

// The repository identifiers of the server's session manager.
#define OST_MANAGER_ID "IDL:SessionManager/Manager:1.0"
#define OST_FACTORY_ID "IDL:SessionManager/Factory:1.0"

// The interface a queued proxy call answers for its marshalled ORB call:
// the request stream and the call's record.
extern "C" const uint8_t OST_IID_ORB_CALL[16];
// The application-server request's own identifier.
extern "C" const uint8_t OST_IID_SERVER_REQUEST[16];

struct OST_ORB_CALL_RECORD {
  uint32_t reply_expected; // the caller waits for a completion notice
  uint32_t done;
  uint32_t answered_locally; // no server round trip is needed
};

class OST_ORB_CALL {
 public:
  virtual int32_t KVAPI QueryInterface(const uint8_t* iid, void** out) = 0;
  virtual uint32_t KVAPI AddRef() = 0;
  virtual uint32_t KVAPI Release() = 0;
  // 0 and the stream (not counted), or a negative code.
  virtual int32_t KVAPI GetStream(OstStream** out) = 0;
  virtual int32_t KVAPI GetRecord(OST_ORB_CALL_RECORD** out) = 0;

 protected:
  ~OST_ORB_CALL() = default;
};

// The application server's variant of a local session's instance request
// (a handle of kind OB_HANDLE_KIND_APPSERVER): the same but for its
// QueryInterface, which answers OST_IID_SERVER_REQUEST with itself (no
// reference taken) and nothing else.
class OST_REQUEST final : public OB_INSTANCE_HANDLE {
 public:
  int32_t KVAPI QueryInterface(const uint8_t* iid, void** out) override;
  OST_REQUEST(OB_LOCAL_SESSION* owner, OB_OBJECT* instance) : OB_INSTANCE_HANDLE(owner, instance) {}
};

class OST_CONNECTION final : public CONNECT_OBJECT {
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
  int32_t KVAPI Connect() override;
  int32_t KVAPI Disconnect() override;
  int32_t KVAPI CreateInstance(const char* class_name, const char* proxy_class, OB_OBJECT** out,
                               uint32_t word) override;
  int32_t KVAPI CreateInstanceFromProxy(OB_OBJECT* proxy) override;
  int32_t KVAPI Lookup(const char* component, char* class_name, uint32_t word, OB_OBJECT** out) override;
  int32_t KVAPI IsConnected() override;
  int32_t KVAPI PrepareDestroy() override;

  OST_CONNECTION(OB_LOCAL_SESSION* session, CONNECT_OBJECT* connect, OB_OBJECT* instance, OB_OBJECT* error_target);
  ~OST_CONNECTION();

  volatile long references = 0;
  OB_LOCAL_SESSION* session;     // counted
  OST_ORB_SESSION* orb = nullptr; // counted when Connect set it
  CONNECT_OBJECT* connect;        // counted
  uint32_t instance = 0;          // OB_OBJECT*, in its reference list
  OB_OBJECT* error_target;        // not counted
  SMI_TRACE* trace;               // counted
  uint32_t connected = 0;
  char* location = nullptr;      // the text the last connect used (general heap)

 private:
  int32_t ConnectNow();
  int32_t CreateInstanceNow(const char* class_name, const char* proxy_class, OB_OBJECT** out);
  int32_t LookupNow(const char* component, char* class_name, OB_OBJECT** out);
};

class OST_ORB_SESSION final : public OB_SESSION {
 public:
  int32_t KVAPI QueryInterface(const uint8_t* iid, void** out) override;
  uint32_t KVAPI AddRef() override;
  uint32_t KVAPI Release() override;
  ~OST_ORB_SESSION() override;
  OB_SESSION* KVAPI Self() override;
  int32_t KVAPI IsBusy() override;                                           // 0
  int32_t KVAPI Close() override;                                            // E_FAIL
  int32_t KVAPI CreateObject(const char* class_name, OB_OBJECT** out) override; // the connection's CreateInstance
  int32_t KVAPI AddRequest(OB_REQUEST* request) override;                    // ExecuteRequest
  int32_t KVAPI CompleteCall() override;                                     // 0
  int32_t KVAPI RegisterObject(OB_OBJECT* proxy) override;
  int32_t KVAPI UnregisterObject(OB_OBJECT* proxy) override;
  int32_t KVAPI DestroyObjects() override; // 0
  virtual int32_t KVAPI DestroyProxies();
  virtual int32_t KVAPI Reserved14();
  virtual int32_t KVAPI GetConnection(OST_CONNECTION** out);
  virtual int32_t KVAPI GetTrace(SMI_TRACE** out);

  explicit OST_ORB_SESSION(OST_CONNECTION* connection);

  volatile long references = 0;
  OST_CONNECTION* connection;           // counted
  OstObjectRef** server_session;        // the cell; its reference owned
  OB_CALL_FACTORY* request_factory = nullptr; // counted
  OB_SLIST proxies{};                   // the registered proxies, not counted
  std::unordered_map<uint32_t, OB_OBJECT*> by_word;  // the same by their object words (references)
  uint32_t closing = 0;
};

// Makes the connect object of a session without a script instance, over
// which the transaction service of a runtime hosted in the server connects,
// with one reference for the caller; a test installs its own, null restores
// the runtime's connect object.
typedef CONNECT_OBJECT* (*OST_CONNECT_MAKER)(OB_LOCAL_SESSION* session);

// The connect object of a session without a script instance, from the
// installed maker or the runtime's own, with one reference for the caller;
// null without a session or memory.
CONNECT_OBJECT* ostconn_make_connect(OB_LOCAL_SESSION* session);

extern "C" {
KVEXPORT OST_CONNECT_MAKER KVAPI ostconn_set_connect_maker(OST_CONNECT_MAKER maker);
KVEXPORT OST_CONNECTION* KVAPI ostconn_new(OB_LOCAL_SESSION* session, CONNECT_OBJECT* connect, OB_OBJECT* instance,
                                           OB_OBJECT* error_target);
KVEXPORT void KVAPI ostconn_delete(OST_CONNECTION* connection);
// The transaction service's CreateInstance and Lookup of a runtime hosted
// inside the server: other components of that server, with the caller's
// identity. A status, negative on failure; *proxy the proxy or null.
KVEXPORT int32_t KVAPI ostconn_create_instance(OB_LOCAL_SESSION* session, const char* component,
                                               const char* class_name, OB_OBJECT** proxy);
KVEXPORT int32_t KVAPI ostconn_lookup(OB_LOCAL_SESSION* session, const char* class_name, const char* component,
                                      OB_OBJECT** proxy);
KVEXPORT OST_ORB_SESSION* KVAPI ostorb_new(OST_CONNECTION* connection);
KVEXPORT void KVAPI ostorb_delete(OST_ORB_SESSION* orb);
// Opens the server session: 0 or DKV_E_NOT_CONNECTED, whatever failed.
KVEXPORT int32_t KVAPI ostorb_init(OST_ORB_SESSION* orb, const char* location, const char* user,
                                   const char* password);
// A remote call's error: to the script connection's "error" event, else
// to the ORB script object's, else the result item becomes null; unless a
// script handled it, it is raised as a runtime error. *retry is 1 when the
// script asks for the call again.
// Builds an OST_REQUEST in the memory (of operator new: the request
// deletes itself at its last release); the request.
KVEXPORT OST_REQUEST* KVAPI ostconn_request_ctor(void* memory, OB_LOCAL_SESSION* session, OB_OBJECT* instance);
KVEXPORT int32_t KVAPI ostconn_remote_error(OST_CONNECTION* connection, const RT_ERROR_STRUCT* error,
                                            uint32_t* retry, OT_DATA_NODE* result, uint32_t unhandled);
}

// The transaction service's calls of a runtime hosted in the server, which
// the layer registers when it starts (ostconn_set_calls).
struct OSTCONN_CALLS;
const OSTCONN_CALLS* ostrel_txn_calls();
// The maker of the requests of kind OB_HANDLE_KIND_APPSERVER, which the
// layer registers when it starts (ob_set_appserver_handle_maker).
OB_INSTANCE_HANDLE* ostrel_make_request(OB_LOCAL_SESSION* session, OB_OBJECT* instance);

// The two halves of ostconn_remote_error: each fires one object's error
// event, when its class has a script for it, and clears *unhandled when
// the script handled the error.
void ostconn_fire_connection_error(OST_CONNECTION* connection, OB_OBJECT* instance, const RT_ERROR_STRUCT* error,
                                   uint32_t* retry, OT_DATA_NODE* result, uint32_t* unhandled);
void ostconn_fire_orb_error(OST_CONNECTION* connection, OB_OBJECT* target, const RT_ERROR_STRUCT* error,
                            uint32_t* retry, OT_DATA_NODE* result, uint32_t* unhandled);
// Runs the error event of the slot on the object when its class has a
// script for it, with the error's number and text, names null text
// arguments, a null line, and action and value by reference: an ignore
// makes the result item (may be null) null, a substitution moves the value
// into it. The action the script left (exceptionaction), or -1 when no
// script ran.
int32_t dkv_fire_error_event(struct obThis* ctx, OB_OBJECT* object, uint16_t slot, int names,
                             const RT_ERROR_STRUCT* error, OT_DATA_NODE* result);
// Raises a runtime error in the session with the error's number and text
// alone (empty window, object and script names, line 0).
void dkv_raise_error_record(struct obThis* ctx, const RT_ERROR_STRUCT* error);

#endif
