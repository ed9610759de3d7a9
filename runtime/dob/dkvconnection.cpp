// DKV_Connection: the client side of a distributed-object connection. It
// opens an SMI connection through the service manager, logs on to the
// server application with CREATE_SESSION, creates remote objects, sends
// the administrative requests and offers every failure to the script
// object's error event (ignore, retry, substitute a value). Properties,
// trace and the last error stay the connect object's, so the script sees
// one of each across a connect.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include <new>

#include "core/api/obfield.h"
#include "core/api/obref.h"
#include "core/api/obremotecreate.h"
#include "dob/api/dkvconn.h"
#include "dob/api/ostrel.h"
#include "obconect_local.h"

namespace {

// The error event of the connection class.
constexpr uint16_t kErrorEventSlot = 51;
constexpr uint32_t kTraceConnect = 25302;
constexpr uint32_t kTraceDisconnect = 25303;
constexpr uint32_t kTraceStopServer = 25305;
constexpr uint32_t kTraceConnectionInfo = 25306;
constexpr uint32_t kTraceSessionInfo = 25307;
constexpr uint32_t kTraceStopConnection = 25308;
constexpr uint32_t kTraceCreateObject = 25316;
constexpr uint32_t kActionIgnore = 1, kActionRetry = 2, kActionSubstitute = 3;

// Places named in the "(%X)" part of the messages.
enum : uint32_t {
  kSiteAlreadyConnected = 0xA01,
  kSiteNotConnected,
  kSiteLocal,
  kSiteAdministrator,
  kSiteRefused,
  kSiteNoClass,
  kSiteMessage,
};

// What an operation needs before its request goes out.
enum : uint32_t { kNeedsConnection = 1, kNeedsRemote = 2, kNeedsAdministrator = 4 };

const char* or_empty(const char* text) { return text ? text : ""; }
const char* outcome(int32_t code) { return code < 0 ? "FAILED" : "SUCCEEDED"; }

class DkvConnection final : public DKV_ConnectionBase {
 public:
  DkvConnection(OB_LOCAL_SESSION* session, CONNECT_OBJECT* connect, OB_OBJECT* instance, SMI_ERROR_INFO* error,
                SMI_PROPERTY_LIST* properties, SMI_TRACE* trace)
      : DKV_ConnectionBase(session), connect_(connect) {
    connect_->AddRef();
    if (instance) {
      instance_ = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(instance));
      ob_insert_inst_ref_dbg(session->GetContext(), instance, &instance_, __FILE__, __LINE__);
    }
    SMI_SERVICE_MANAGER* manager = nullptr;
    if (smi_get_service_manager(&manager) < 0 || !manager) return;
    dkvsess_register_factory(manager);
    if (manager->CreateLocalConnection(&connection) < 0) connection = nullptr;
    if (!connection) return;
    connection->Init(this, error, properties, trace);
    if (DKV_SESSION_SERVICE* s = Service()) dkvsess_use_session(s, session);
  }
  bool made() const { return connection != nullptr; }
  // The connection's session service (not counted), or null.
  DKV_SESSION_SERVICE* Service() {
    SMI_SERVICE_INSTANCE* service = nullptr;
    connection->GetService(0, &service);
    return service ? dkvsess_as_service(service) : nullptr;
  }
  // The remote server is this connection's and its session service's: the
  // server's calls into objects passed to it are served through it.
  void UseRemoteServer(DKV_REMOTE_SERVER* server) {
    SetRemoteServer(server);
    if (DKV_SESSION_SERVICE* s = Service()) dkvsess_use_remote_server(s, server);
  }

  int32_t KVAPI QueryInterface(const void* iid, void** out) override {
    if (iid && memcmp(iid, DKV_IID_CONNECTION, sizeof DKV_IID_CONNECTION) == 0) {
      *out = this;
      return 0;
    }
    if (out) *out = nullptr;
    return DKV_E_NOINTERFACE;
  }
  int32_t KVAPI SetProperty(const char* name, const char* value) override { return connect_->SetProperty(name, value); }
  int32_t KVAPI SetCompoundProperty(const char* name, const char* value) override {
    return connect_->SetCompoundProperty(name, value);
  }
  int32_t KVAPI GetProperty(const char* name, const char** value) override { return connect_->GetProperty(name, value); }
  int32_t KVAPI GetLongProperty(const char* name, int32_t* value) override {
    return connect_->GetLongProperty(name, value);
  }
  int32_t KVAPI GetLongPropertyDefault(const char* name, int32_t default_value, int32_t* value) override {
    return connect_->GetLongPropertyDefault(name, default_value, value);
  }
  int32_t KVAPI GetOptionVector(int32_t* count, char*** texts) override {
    return connect_->GetOptionVector(count, texts);
  }
  int32_t KVAPI FreeOptionVector(char** texts) override { return connect_->FreeOptionVector(texts); }
  int32_t KVAPI SetTraceOptions(const char* options) override { return connect_->SetTraceOptions(options); }
  const char* KVAPI GetTraceOptions() override { return connect_->GetTraceOptions(); }
  int32_t KVAPI GetErrorCode() override { return connect_->GetErrorCode(); }
  const char* KVAPI GetErrorText() override { return connect_->GetErrorText(); }
  int32_t SetError(int32_t code, ...) override {
    va_list args;
    va_start(args, code);
    const int32_t r = connect_->SetErrorV(code, args);
    va_end(args);
    return r;
  }
  int32_t KVAPI SetErrorV(int32_t code, va_list args) override { return connect_->SetErrorV(code, args); }

  int32_t KVAPI Connect() override;
  int32_t KVAPI Disconnect() override { return DisconnectSession(1); }
  int32_t KVAPI CreateInstance(const char* remote_class, const char* local_class, OB_OBJECT** out,
                               uint32_t force_remote) override;
  int32_t KVAPI CreateInstanceFromProxy(OB_OBJECT* proxy) override;
  int32_t KVAPI Lookup(const char*, char*, uint32_t, OB_OBJECT** out) override {
    if (out) *out = nullptr;
    return DKV_E_NOTIMPL;
  }
  int32_t KVAPI IsConnected() override { return remoteServer ? 1 : 0; }
  int32_t KVAPI PrepareDestroy() override {
    if (callsInProgress)
      RequestDisconnectAndRelease();
    else if (remoteServer)
      Disconnect();
    return 0;
  }

  int32_t KVAPI HandleError(int32_t code, int32_t* retry, OT_DATA_NODE* value, int32_t raise) override;
  int32_t KVAPI DisconnectSession(int32_t send_request) override;
  int32_t KVAPI RemoteStopConnection(const char* client_id) override;
  int32_t KVAPI RemoteStopListening() override;
  int32_t KVAPI GetConnectionInfo(DKV_CONNECTION_INFO_LIST* out) override;
  int32_t KVAPI GetSessionInfo(DKV_SESSION_INFO_LIST* out) override;

 private:
  ~DkvConnection() override {
    if (instance_) ob_clear_instance_ref_no_del(localSession->GetContext(), &instance_);
    // The SMI connection works on the connect object's parts: it closes
    // before they go.
    if (connection) {
      connection->Close();
      // The session service holds the connection until the link's end is
      // reported; a closed link reports nothing, so the service goes here.
      connection->SetService(0, nullptr);
      connection->Release();
      connection = nullptr;
    }
    connect_->Release();
  }
  obThis* ctx() const { return localSession->GetContext(); }
  const char* property(const char* name) {
    const char* value = nullptr;
    return GetProperty(name, &value) < 0 ? "" : or_empty(value);
  }
  void TraceLine(uint32_t mask, uint32_t id, ...) {
    SMI_TRACE* trace = Trace();
    if (!trace || !trace->IsEnabled(mask)) return;
    va_list args;
    va_start(args, id);
    trace->TraceV(mask, id, args);
    va_end(args);
  }
  // The failed precondition's code (raised), or 0.
  int32_t Check(uint32_t needs) {
    if ((needs & kNeedsConnection) && !remoteServer) return SetError(DKV_E_NOT_CONNECTED, kSiteNotConnected);
    if ((needs & kNeedsRemote) && local_) return SetError(DKV_E_LOCAL_DRIVER, kSiteLocal);
    if ((needs & kNeedsAdministrator) && privilege_ != 2) return SetError(DKV_E_NEEDS_ADMINISTRATOR, kSiteAdministrator);
    return 0;
  }
  // One request and its reply: the message goes out waited for, the reply
  // is read and let go.
  template <typename Read>
  int32_t Exchange(SMIMSG* message, Read read) {
    int32_t code = SendRequest(message, 1);
    if (code < 0) {
      EndCall();
      return code;
    }
    uint32_t sequence = 0;
    message->GetSequenceNumber(&sequence);
    SMIMSG* reply = nullptr;
    code = ReceiveReply(sequence, &reply);
    if (code == DKV_E_WAIT_ENDED) code = SetError(DKV_E_REQUEST_ABORTED);
    if (code >= 0 && reply) code = read(reply);
    if (code >= 0 && !reply) code = SetError(DKV_E_REQUEST_ABORTED);
    if (reply) reply->Release();
    return code;
  }
  // The request pattern: preconditions, the request written once, sent
  // and answered; a failure goes to the error event, which may ask for the
  // same message again.
  template <typename Write, typename Read>
  int32_t Request(uint32_t needs, Write write, Read read) {
    SMIMSG* message = nullptr;
    int32_t retry = 0;
    int32_t code = 0;
    do {
      retry = 0;
      code = Check(needs);
      if (code >= 0 && !message) {
        message = connection->CreateMessage();
        code = message ? write(message) : SetError(SMI_E_NOMEMORY, "message", kSiteMessage);
      }
      if (code >= 0) code = Exchange(message, read);
      if (code < 0) code = HandleError(code, &retry, nullptr, 0);
    } while (retry);
    if (message) message->Release();
    return code;
  }

  // The transport ends: the disconnect is sent first, so a peer that
  // keeps the link open does not hold the wait for ever.
  void EndLink() {
    connection->Disconnect();
    connection->WaitForDisconnect();
  }
  // The preconditions alone, their failure offered like a request's.
  int32_t Checked(uint32_t needs) {
    int32_t retry = 0;
    int32_t code = 0;
    do {
      code = Check(needs);
      if (code < 0) code = HandleError(code, &retry, nullptr, 0);
    } while (retry);
    return code;
  }

  CONNECT_OBJECT* connect_;  // counted
  uint32_t instance_ = 0;    // the script object: a counted holder in its reference list
  int32_t local_ = 0;
  uint8_t privilege_ = 0;
};

int32_t KVAPI DkvConnection::Connect() {
  const char* application = property("__ApplicationName");
  const char* location = property("__Location");
  const char* driver = property("__DriverName");
  TraceLine(DKV_TRACE_OBJECTCALLS, kTraceConnect, this, application, location, driver, "...", 0);
  const char* user = property("__UserId");
  if (strcasecmp(property("__DriverName"), "Local") == 0 && !remoteServer) local_ = 1;
  SMIMSG* message = nullptr;
  uint32_t session_id = 0xFFFFFFFFu;
  int32_t retry = 0;
  int32_t code = 0;
  // The transport opens once: a retried logon goes out on the same link.
  bool linked = false;
  do {
    retry = 0;
    if (remoteServer) {
      code = SetError(DKV_E_ALREADY_CONNECTED, kSiteAlreadyConnected);
    } else {
      code = local_ || linked ? 0 : connection->Connect();
      linked = linked || (!local_ && code >= 0);
      if (code >= 0 && !local_) {
        if (!message) {
          message = connection->CreateMessage();
          code = message ? dkvsess_write_create_session(message, ctx(), user, property("__Password"),
                                                        property("__ConnectString"), 0)
                         : SetError(SMI_E_NOMEMORY, "message", kSiteMessage);
        }
        uint8_t privilege = 0;
        if (code >= 0)
          code = Exchange(message, [&](SMIMSG* reply) {
            return dkvsess_read_session_reply(reply, &session_id, &privilege, connection);
          });
        privilege_ = privilege;
        if (code >= 0 && privilege == 0) {
          EndLink();
          linked = false;
          code = SetError(DKV_E_LOGON_REFUSED, user);
        }
      } else {
        session_id = 0xFFFFFFFFu;
        privilege_ = 1;
      }
    }
    if (code < 0) code = HandleError(code, &retry, nullptr, 0);
  } while (retry);
  if (message) message->Release();
  // A logon whose failure the error event ignored leaves no link behind,
  // so the next connect opens a new one (a failed connect's connection
  // goes with its link as the connect object lets it go).
  if (linked && code == DKV_S_IGNORED) EndLink();
  if (code >= 0 && code != DKV_S_IGNORED) {
    DKV_REMOTE_SERVER* server = DKV_REMOTE_SERVER::Create(this, session_id);
    if (server) {
      UseRemoteServer(server);
      server->Release();
    } else {
      code = SetError(SMI_E_NOMEMORY, "remote server", kSiteMessage);
    }
  }
  TraceLine(SMI_TRACE_CONNECTION, kTraceConnect, this, property("__ApplicationName"), property("__Location"),
            property("__DriverName"), outcome(code), code);
  return code;
}

int32_t KVAPI DkvConnection::HandleError(int32_t code, int32_t* retry, OT_DATA_NODE* value, int32_t raise) {
  *retry = 0;
  RT_ERROR_STRUCT error{};
  connection->GetErrorRecord(&error);
  auto* instance = reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(instance_));
  const int32_t chosen = instance ? dkv_fire_error_event(ctx(), instance, kErrorEventSlot, 2, &error, value) : -1;
  if (chosen == static_cast<int32_t>(kActionIgnore)) return DKV_S_IGNORED;
  if (chosen == static_cast<int32_t>(kActionRetry)) {
    *retry = 1;
    return 0;
  }
  if (chosen == static_cast<int32_t>(kActionSubstitute)) return value ? 0 : DKV_S_IGNORED;
  if (raise) dkv_raise_error_record(ctx(), &error);
  return code;
}

int32_t KVAPI DkvConnection::CreateInstance(const char* remote_class, const char* local_class, OB_OBJECT** out,
                                            uint32_t force_remote) {
  *out = nullptr;
  if (local_ && !force_remote) {
    OB_OBJECT* made = nullptr;
    if (localSession->CreateObject(remote_class, &made) < 0 || !made)
      return SetError(DKV_E_CLASS_NOT_FOUND, or_empty(remote_class), kSiteNoClass);
    SetError(0);
    *out = made;
    return 0;
  }
  const uint32_t peer = remoteServer ? remoteServer->PeerSessionId() : 0xFFFFFFFFu;
  uint32_t instance_id = 0xFFFFFFFFu;
  TraceLine(DKV_TRACE_OBJECTCALLS, kTraceCreateObject, peer, or_empty(remote_class), instance_id, "...", 0);
  int32_t code = Request(
      kNeedsConnection,
      [&](SMIMSG* message) { return dkvsess_write_create_instance(message, ctx(), remote_class); },
      [&](SMIMSG* reply) { return dkvsess_read_instance_reply(reply, &instance_id, connection); });
  OB_OBJECT* proxy = nullptr;
  if (code >= 0 && code != DKV_S_IGNORED) {
    const int32_t made = ob_create_remote_object(localSession, remoteServer, instance_id, remote_class, local_class, 1,
                                                 &proxy);
    if (made < 0) {
      code = SetError(DKV_E_CLASS_NOT_FOUND, or_empty(remote_class), kSiteNoClass);
      proxy = nullptr;
    }
  }
  TraceLine(DKV_TRACE_OBJECTLIFE, kTraceCreateObject, peer, or_empty(remote_class), instance_id, outcome(code), code);
  if (code >= 0 && code != DKV_S_IGNORED) *out = proxy;
  return code;
}

int32_t KVAPI DkvConnection::CreateInstanceFromProxy(OB_OBJECT* proxy) {
  if (!proxy) return SetError(DKV_E_FAIL);
  const char* proxy_class = nullptr;
  proxy->get_class_name(&proxy_class);
  const OT_DATA_NODE* first = ob_get_field_data(ctx(), proxy, 1);
  const char* server_class = first && !(first->flags & OT_FLAG_NULL) && first->type == OT_STRING
                                 ? reinterpret_cast<const char*>(static_cast<uintptr_t>(first->value))
                                 : nullptr;
  // An object whose first field names no server class is no proxy:
  // nothing is asked of the server for it.
  if (!server_class) return SetError(DKV_E_CLASS_NOT_FOUND, or_empty(proxy_class), kSiteNoClass);
  OB_OBJECT* made = nullptr;
  int32_t code = CreateInstance(server_class, proxy_class, &made, 1);
  if (code < 0 || !made) return code;
  // The references move only to an instance of the proxy's class: one the
  // libraries do not find would leave its holders with an object of
  // another class. The instance made for it is let go at the server.
  if (ob_remote_object_change_class(made, proxy_class) < 0) {
    made->destroy(1, 1);
    return SetError(DKV_E_CLASS_NOT_FOUND, or_empty(proxy_class), kSiteNoClass);
  }
  ob_inst_reflist_hand_over(proxy, made);
  return code;
}

int32_t KVAPI DkvConnection::DisconnectSession(int32_t send_request) {
  if (callsInProgress) return RequestDisconnect();
  TraceLine(DKV_TRACE_OBJECTCALLS, kTraceDisconnect, this, "...", 0);
  const bool connected = remoteServer != nullptr;
  if (connected) {
    remoteServer->DisconnectAll();
    connection->ReleaseObjects();
  }
  if (local_) {
    local_ = 0;
    SetError(0);
    send_request = 0;
  }
  int32_t code = send_request ? Request(
                                    kNeedsConnection,
                                    [&](SMIMSG* message) { return dkvsess_write_disconnect(message, ctx()); },
                                    [&](SMIMSG* reply) { return dkvsess_read_done_reply(reply, connection); })
                              : Checked(kNeedsConnection);
  UseRemoteServer(nullptr);
  // Only a link that was up ends here: the transport's end would clear the
  // error of a disconnect refused as not connected.
  if (connected) EndLink();
  TraceLine(SMI_TRACE_CONNECTION, kTraceDisconnect, this, outcome(code), code);
  return code;
}

int32_t KVAPI DkvConnection::RemoteStopListening() {
  TraceLine(DKV_TRACE_OBJECTCALLS, kTraceStopServer, this, "...", 0);
  const int32_t code = Request(
      kNeedsConnection | kNeedsRemote | kNeedsAdministrator,
      [&](SMIMSG* message) { return dkvsess_write_stop_server(message, ctx(), 0); },
      [&](SMIMSG* reply) { return dkvsess_read_done_reply(reply, connection); });
  TraceLine(SMI_TRACE_CONNECTION, kTraceStopServer, this, outcome(code), code);
  return code;
}

int32_t KVAPI DkvConnection::RemoteStopConnection(const char* client_id) {
  TraceLine(DKV_TRACE_OBJECTCALLS, kTraceStopConnection, this, or_empty(client_id), "...", 0);
  const int32_t code = Request(
      kNeedsConnection | kNeedsRemote | kNeedsAdministrator,
      [&](SMIMSG* message) { return dkvsess_write_stop_connect(message, ctx(), or_empty(client_id), 0); },
      [&](SMIMSG* reply) { return dkvsess_read_done_reply(reply, connection); });
  TraceLine(SMI_TRACE_CONNECTION, kTraceStopConnection, this, or_empty(client_id), outcome(code), code);
  return code;
}

int32_t KVAPI DkvConnection::GetConnectionInfo(DKV_CONNECTION_INFO_LIST* out) {
  TraceLine(DKV_TRACE_OBJECTCALLS, kTraceConnectionInfo, this, "...", 0);
  const int32_t code = Request(
      kNeedsConnection | kNeedsRemote, [&](SMIMSG* message) { return dkvsess_write_get_connection_info(message, 1); },
      [&](SMIMSG* reply) {
        // A retry reads the list afresh.
        dkvsess_free_connection_info_list(out);
        return dkvsess_read_connection_info_reply(reply, out, connection);
      });
  TraceLine(SMI_TRACE_CONNECTION, kTraceConnectionInfo, this, outcome(code), code);
  return code;
}

// The server sends no session list: the reader's failure is the outcome.
int32_t KVAPI DkvConnection::GetSessionInfo(DKV_SESSION_INFO_LIST* out) {
  out->records = nullptr;
  out->count = 0;
  TraceLine(DKV_TRACE_OBJECTCALLS, kTraceSessionInfo, this, "...", 0);
  const int32_t code = Request(
      kNeedsConnection | kNeedsRemote, [&](SMIMSG* message) { return dkvsess_write_get_session_info(message, 1); },
      [&](SMIMSG* reply) { return dkvsess_read_session_info_reply(reply, connection); });
  TraceLine(SMI_TRACE_CONNECTION, kTraceSessionInfo, this, outcome(code), code);
  return code;
}

}  // namespace

// The connection over the connect object's error holder, property list
// and trace, which stay the connect object's; no reference taken yet.
DKV_ConnectionBase* dkv_connection_new(OB_LOCAL_SESSION* session, CONNECT_OBJECT* connect, OB_OBJECT* instance,
                                       SMI_ERROR_INFO* error, SMI_PROPERTY_LIST* properties, SMI_TRACE* trace) {
  auto* connection = new (std::nothrow) DkvConnection(session, connect, instance, error, properties, trace);
  if (connection && !connection->made()) {
    connection->AddRef();
    connection->Release();
    return nullptr;
  }
  return connection;
}
