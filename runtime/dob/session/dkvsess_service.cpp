// The session service: takes every message of service 0 on its connection,
// answers the session-management requests, hands the object requests to
// the session's thread and keeps the connection's statistics. Nothing but
// a logon runs before the peer has logged on.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "core/api/oblocalsession.h"
#include "core/api/oboverload.h"
#include "core/api/obinst.h"
#include "core/api/rtrunctl.h"
#include "dob/api/dkvsess.h"
#include "dob/api/dkvweb.h"
#include "dkvmsg_local.h"
#include "dob/api/dkvconn.h"
#include "dob/api/dkvlistener.h"
#include "dkvsess_service_local.h"
#include "fjstr.h"
#include "kvstg.h"

namespace {

constexpr int32_t kStopReading = 0x00042137;

// Sites named in the failures' detail texts.
enum : uint32_t {
  kSiteHeader = 0x801,
  kSiteVersion,
  kSiteCode,
  kSiteLogon,
  kSiteAdministrator,
  kSiteNoInfo,
  kSiteAttached,
  kSiteNotServed,
  kSiteNoListener,
  kSiteNoInstance,
};

char* copy_text(const char* text) { return strdup(text ? text : ""); }

void wipe(char*& text) {
  if (text) {
    volatile char* p = text;
    while (*p) *p++ = 0;
  }
  free(text);
  text = nullptr;
}

const char* flag_text(int32_t flag) { return flag ? "TRUE" : "FALSE"; }
const char* status_of(int32_t r) { return r < 0 ? "FAILED" : "SUCCEEDED"; }

}  // namespace

DKV_SESSION_SERVICE::DKV_SESSION_SERVICE(SMI_CONNECTION* connection) : connection_(connection) {
  connection_->AddRef();
  trace_ = connection_->GetTrace();
  if (trace_) trace_->AddRef();
}

int32_t DKV_SESSION_SERVICE::QueryInterface(const void*, void** out) {
  if (out) *out = nullptr;
  return kDkvNoInterface;
}

uint32_t DKV_SESSION_SERVICE::AddRef() {
  const long n = InterlockedIncrement(&references_);
  if (trace_) trace_->Trace(kDkvTraceRefCount, 25300, "DKV_SESSION_SERVICE", this, static_cast<int>(n));
  return static_cast<uint32_t>(n);
}

uint32_t DKV_SESSION_SERVICE::Release() {
  const long n = InterlockedDecrement(&references_);
  if (trace_) trace_->Trace(kDkvTraceRefCount, 25301, "DKV_SESSION_SERVICE", this, static_cast<int>(n));
  if (n == 0) DeletingDestructor(1);
  return static_cast<uint32_t>(n);
}

void DKV_SESSION_SERVICE::DeletingDestructor(uint32_t flags) {
  if (session_) session_->Release();
  session_ = nullptr;
  FreeTexts();
  ReleaseServerConnection();
  if (InterlockedExchange(&held_, 0)) {
    connection_->Disconnect();
    connection_->Release();
  }
  if (trace_) trace_->Release();
  if (flags & 1) delete this;
}

void DKV_SESSION_SERVICE::ReleaseServerConnection() {
  if (remote_) remote_->Release();
  if (server_) server_->Release();
  remote_ = nullptr;
  server_ = nullptr;
}

int32_t DKV_SESSION_SERVICE::MayTimeOut(int32_t) {
  OB_LOCAL_SESSION* s = HeldSession();
  const int32_t may = s ? !s->IsBusy() : 1;
  if (s) s->Release();
  return may;
}

void DKV_SESSION_SERVICE::SetTrace(SMI_TRACE* trace) {
  if (trace) trace->AddRef();
  if (trace_) trace_->Release();
  trace_ = trace;
}

OB_LOCAL_SESSION* DKV_SESSION_SERVICE::HeldSession() {
  connection_->Lock();
  OB_LOCAL_SESSION* s = session_;
  if (s) s->AddRef();
  connection_->Unlock();
  return s;
}

uint32_t DKV_SESSION_SERVICE::SessionId() {
  connection_->Lock();
  const uint32_t id = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(session_));
  connection_->Unlock();
  return id;
}

int32_t DKV_SESSION_SERVICE::UseSession(OB_LOCAL_SESSION* session) {
  int32_t r = 0;
  connection_->Lock();
  if (session_) {
    r = kDkvSessionAttached;
  } else {
    session->AddRef();
    session_ = session;
    shdtNow(&connectTime_);
  }
  connection_->Unlock();
  if (r < 0) {
    connection_->SetError(kDkvSessionAttached, kSiteAttached);
  } else {
    SMI_REPLY_QUEUE* queue = dkvsess_new_reply_queue(session);
    connection_->SetReplyQueue(queue);
    queue->Release();
  }
  if (trace_)
    trace_->Trace(kDkvTraceObjectLife | kDkvTraceObjectCalls, 25314, static_cast<int>(SessionId()), status_of(r), r);
  return r;
}

// The client side's logon succeeded (or its connection ended): the
// server's calls into this side's objects need no logon of their own.
void DKV_SESSION_SERVICE::UseRemoteServer(DKV_REMOTE_SERVER* server) {
  if (server) server->AddRef();
  if (remote_) remote_->Release();
  remote_ = server;
  clientSide_ = true;
  SetPrivilege(server ? 1 : 0);
}

DKV_CONNECTION_INFO* DKV_SESSION_SERVICE::MakeInfo() {
  DKV_CONNECTION_INFO* r = dkvsess_new_connection_info();
  if (!r) return nullptr;
  char id[32];
  connection_->Lock();
  if (!session_) {
    connection_->Unlock();
    dkvsess_free_connection_info_record(r);
    return nullptr;
  }
  r->busy = session_->IsBusy() ? 1 : 0;
  snprintf(id, sizeof id, "Connection:%d", static_cast<int>(connection_->GetId()));
  r->clientId = strdup(id);
  r->location = copy_text(location_);
  r->userId = copy_text(loginUser_);
  r->connectUserId = copy_text(userId_);
  r->connectString = copy_text(connectString_);
  r->callCount = static_cast<int32_t>(callCount_);
  r->connectTime = connectTime_;
  r->lastCallTime = lastCallTime_;
  connection_->Unlock();
  if (!r->clientId || !r->location || !r->userId || !r->connectUserId || !r->connectString) {
    dkvsess_free_connection_info_record(r);
    return nullptr;
  }
  return r;
}

uint32_t DKV_SESSION_SERVICE::CallCount() {
  connection_->Lock();
  const uint32_t n = callCount_;
  connection_->Unlock();
  return n;
}

void DKV_SESSION_SERVICE::FreeTexts() {
  free(location_);
  free(loginUser_);
  free(userId_);
  wipe(password_);
  free(connectString_);
  location_ = loginUser_ = userId_ = connectString_ = nullptr;
}

// The failure of a body read, as a handler reports it.
void DKV_SESSION_SERVICE::ReadFailed(int32_t readerCode) {
  const int32_t code = dkvsess_body_failure(readerCode);
  connection_->SetError(code, readerCode, kSiteHeader);
}

// What the receiving thread lets through: the information requests only
// after a logon (and never from the server a client logged on to), the two
// that stop something only for an administrator.
// The object requests (2 to 9) are checked on the session thread, after
// the logon's event has run; the web request keeps its own logon gate.
bool DKV_SESSION_SERVICE::Allowed(uint8_t code) {
  if (code < DKV_REQ_GET_CONNECTION_INFO || code > DKV_REQ_STOP_SERVER) return true;
  const uint8_t privilege = Privilege();
  if (privilege < 1 || clientSide_) {
    connection_->SetError(kDkvNoSession, kSiteLogon);
    return false;
  }
  if ((code == DKV_REQ_STOP_CONNECT || code == DKV_REQ_STOP_SERVER) && privilege < 2) {
    connection_->SetError(kDkvNeedsAdministrator, kSiteAdministrator);
    return false;
  }
  return true;
}

int32_t DKV_SESSION_SERVICE::HandleRequest(SMIMSG* message) {
  AddRef();
  uint8_t code = 0xFF, version = 0xFF;
  DataIter* reader = nullptr;
  int32_t result = dkvsess_read_header(message, &code, &version, &reader);
  // A logon's message holds the client's password until it is freed.
  if (result >= 0 && code == DKV_REQ_CREATE_SESSION) message->MarkSecret();
  bool failed = true;
  if (result < 0) {
    connection_->SetError(DKV_E_FORMAT, result, kSiteHeader);
  } else if (version != 0) {
    connection_->SetError(DKV_E_VERSION, version, kSiteVersion);
    result = DKV_E_VERSION;
  }
  if (trace_)
    trace_->Trace(kDkvTraceObjectLife | kDkvTraceObjectCalls, 25313, static_cast<unsigned long>(SessionId()),
                  dkvsess_request_name(code), static_cast<int>(code), static_cast<int>(version), status_of(result),
                  result);
  if (result < 0) {
  } else if (!accepting_) {
    connection_->SetError(kDkvShuttingDown, "");
  } else if (Allowed(code)) {
    failed = false;
  }
  if (!failed) {
    connection_->Lock();
    shdtNow(&lastCallTime_);
    callCount_++;
    connection_->Unlock();
    connection_->SetError(0);
    switch (code) {
      case DKV_REQ_CREATE_SESSION:
        CreateSession(message, reader);
        break;
      case DKV_REQ_DISCONNECT:
      case DKV_REQ_CREATE_INSTANCE:
      case DKV_REQ_DELETE_INSTANCE:
      case DKV_REQ_RELEASE_INSTANCE:
      case DKV_REQ_INVOKE:
      case DKV_REQ_INVOKE_ASYNC:
      case DKV_REQ_GET_PROPERTY:
      case DKV_REQ_SET_PROPERTY:
        QueuePath(code, version, message, reader);
        break;
      case DKV_REQ_GET_CONNECTION_INFO:
        GetConnectionInfo(message, reader);
        break;
      case DKV_REQ_GET_SESSION_INFO:
        GetSessionInfo(reader);
        break;
      case DKV_REQ_STOP_CONNECT:
        StopConnect(message, reader);
        break;
      case DKV_REQ_STOP_SERVER:
        StopServer(message, reader);
        break;
      case DKV_REQ_WAS_FORCED_DISCONNECT:
        WasForcedDisconnect();
        break;
      case DKV_REQ_EXEC_WEB_KV:
        DKVWebExecuteRequest(message, version, reader, connection_);
        break;
      default:
        // CONNECT_SESSION is sent by no side of this system.
        connection_->SetError(DKV_E_INTERNAL, kSiteCode);
        break;
    }
  }
  dkvsess_error_reply_step(connection_, message);
  if (reader) shmi_DataIter_Release(reader);
  Release();
  return code == DKV_REQ_EXEC_WEB_KV ? kStopReading : 0;
}

void DKV_SESSION_SERVICE::CreateSession(SMIMSG* message, DataIter* reader) {
  // A second logon on one connection is refused before its body is read:
  // the first logon's texts stay in use.
  if (session_ || server_) {
    connection_->SetError(kDkvSessionFailed, "dkvsess", static_cast<long>(__LINE__));
    return;
  }
  DKV_CONNECT_BODY body{};
  const int32_t result = dkvsess_read_connect_body(reader, &body);
  if (result < 0) {
    ReadFailed(result);
    dkvsess_free_connect_body(&body);
    return;
  }
  connection_->Lock();
  FreeTexts();
  location_ = body.computer;
  loginUser_ = body.user;
  userId_ = body.userId;
  password_ = body.password;
  connectString_ = body.connectString;
  connection_->Unlock();
  body.computer = body.user = body.userId = body.password = body.connectString = nullptr;
  DkvHeapText clientSession;
  clientSession.text = body.session;
  body.session = nullptr;
  const uint32_t clientSessionId = body.sessionId;
  dkvsess_free_connect_body(&body);
  if (trace_)
    trace_->Trace(kDkvTraceSmiCalls, 25309, connection_, dkv_or_empty(loginUser_), dkv_or_empty(location_),
                  dkv_or_empty(userId_), dkv_or_empty(connectString_), -1L, "...", 0);

  int32_t r = 0;
  SMI_LISTENER* listener = nullptr;
  if (connection_->GetListener(&listener) >= 0 && listener) {
    void* made = nullptr;
    r = listener->CreateSession(&made);
    listener->Release();
    if (r >= 0 && made) {
      auto* session = static_cast<OB_LOCAL_SESSION*>(made);
      r = UseSession(session);
      session->Release();
    } else if (r >= 0) {
      r = DKV_E_INTERNAL;
    }
  } else if (!session_) {
    connection_->SetError(DKV_E_INTERNAL, kSiteNoListener);
    r = DKV_E_INTERNAL;
  }
  if (r >= 0) {
    OB_LOCAL_SESSION* session = HeldSession();
    server_ = session ? dkvsess_new_server_connection(session, connection_, clientSessionId) : nullptr;
    // The session's thread reads the client's next requests itself while
    // it has nothing else to do.
    if (server_) dkvsess_begin_idle_reading(session, connection_);
    if (session) session->Release();
    if (server_) {
      remote_ = server_->RemoteServer();
      remote_->AddRef();
    } else {
      r = SMI_E_NOMEMORY;
    }
  }
  if (r >= 0) ConnectStep(message, clientSession.str());
  if (connection_->GetErrorCode() < 0 && r >= 0) r = connection_->GetErrorCode();
  if (trace_)
    trace_->Trace(kDkvTraceConnection, 25309, connection_, dkv_or_empty(loginUser_), dkv_or_empty(location_),
                  dkv_or_empty(userId_), dkv_or_empty(connectString_),
                  r >= 0 ? static_cast<long>(SessionId()) : -1L, status_of(r), r);
  if (r < 0) connection_->SetError(kDkvSessionFailed, "dkvsess", static_cast<long>(__LINE__));
}

void DKV_SESSION_SERVICE::ConnectStep(SMIMSG* message, const char* clientSession) {
  OB_LOCAL_SESSION* session = HeldSession();
  if (!session) return;
  obThis* ctx = session->GetContext();
  auto* application = ctx ? static_cast<OB_OBJECT*>(rt_application_object(ctx)) : nullptr;
  if (application && ob_does_event_script_exist(ctx, ob_get_obinst_class_hndl(ctx, application), kDkvConnectionBegin)) {
    // The event runs on the session's thread, which answers the logon.
    const int32_t r = dkvsess_post_connect_event(this, session, message, application, SessionId(), clientSession,
                                                userId_, password_, connectString_);
    if (r < 0) connection_->SetError(r, kSiteLogon);
  } else {
    // Without a connectionbegin script every client may connect.
    SetPrivilege(1);
    dkvsess_send_session_reply(connection_, message, SessionId(), 1);
    MemoryTrace();
  }
  session->Release();
}

void DKV_SESSION_SERVICE::QueuePath(uint8_t code, uint8_t version, SMIMSG* message, DataIter* reader) {
  OB_LOCAL_SESSION* session = HeldSession();
  if (!session) {
    connection_->SetError(kDkvNoSession, kSiteLogon);
    return;
  }
  DkvHeapText requester;
  int32_t r = dkvsess_read_text(reader, &requester.text);
  OB_INSTANCE_HANDLE* handle = nullptr;
  if (r >= 0 && code >= DKV_REQ_DELETE_INSTANCE) {
    uint32_t instanceId = 0;
    r = shmi_DataIter_GetULong(reader, &instanceId);
    if (r >= 0) {
      const int32_t found = session->FindInstanceHandle(instanceId, &handle);
      if (found == OB_E_NOHANDLE || !handle) {
        connection_->SetError(kDkvNoInstance, kSiteNoInstance);
        handle = nullptr;
        session->Release();
        return;
      }
    }
  }
  if (r < 0) {
    ReadFailed(r);
  } else {
    r = dkvsess_post_session_request(this, session, code, version, message, reader, handle, requester.text);
    if (r < 0 && connection_->GetErrorCode() >= 0) connection_->SetError(DKV_E_INTERNAL, kSiteNotServed);
  }
  if (handle) handle->Release();
  session->Release();
}

void DKV_SESSION_SERVICE::GetConnectionInfo(SMIMSG* message, DataIter* reader) {
  int32_t all = 0;
  int32_t result = shmi_DataIter_GetBool(reader, &all);
  if (result < 0) {
    ReadFailed(result);
    return;
  }
  if (trace_) trace_->Trace(kDkvTraceSmiCalls, 25323, static_cast<unsigned long>(SessionId()), flag_text(all), "...", 0);
  DKV_CONNECTION_INFO_LIST list;
  if (DKV_CONNECTION_INFO* own = MakeInfo()) dkvsess_append_connection_info(&list, own);
  SMI_LISTENER* listener = nullptr;
  // Without administrator privilege "all" gives only the caller's record.
  if (all && Privilege() == 2 && connection_->GetListener(&listener) >= 0 && listener) {
    listener->Lock();
    SMI_CONNECTION_ENUM* e = listener->EnumConnections();
    for (SMI_CONNECTION* c = e ? e->First() : nullptr; c; c = e->Next()) {
      DKV_SESSION_SERVICE* other = dkvsess_service_of(c);
      if (!other) continue;
      DKV_CONNECTION_INFO* r = other != this ? other->MakeInfo() : nullptr;
      if (r && dkvsess_append_connection_info(&list, r) < 0) dkvsess_free_connection_info_record(r);
      other->Release();
    }
    if (e) e->DeletingDestructor(1);
    listener->Unlock();
    listener->Release();
  }
  result = dkvsess_send_connection_info_reply(connection_, message, &list);
  dkvsess_free_connection_info_list(&list);
  if (trace_) trace_->Trace(kDkvTraceObjectLife, 25323, static_cast<unsigned long>(SessionId()), flag_text(all),
                            status_of(result), result);
}

void DKV_SESSION_SERVICE::GetSessionInfo(DataIter* reader) {
  int32_t all = 0;
  const int32_t result = shmi_DataIter_GetBool(reader, &all);
  if (result < 0) {
    ReadFailed(result);
    return;
  }
  if (trace_) trace_->Trace(kDkvTraceObjectLife, 25324, static_cast<unsigned long>(SessionId()), flag_text(all),
                            "SUCCEEDED", 0);
  // There is no session information to send; an error reply keeps the
  // client from waiting for ever.
  connection_->SetError(DKV_E_INTERNAL, kSiteNoInfo);
}

void DKV_SESSION_SERVICE::StopConnect(SMIMSG* message, DataIter* reader) {
  DkvHeapText requester, id;
  int32_t result = dkvsess_read_text(reader, &requester.text);
  if (result >= 0) result = dkvsess_read_text(reader, &id.text);
  if (result < 0) {
    ReadFailed(result);
    return;
  }
  if (trace_) trace_->Trace(kDkvTraceSmiCalls, 25326, static_cast<unsigned long>(SessionId()), id.str(), "...", 0);
  const char* colon = id.text ? fjstrchr(id.text, ':') : nullptr;
  SMI_LISTENER* listener = nullptr;
  SMI_CONNECTION* target = nullptr;
  if (colon && connection_->GetListener(&listener) >= 0 && listener) {
    listener->FindConnection(kvstg_atoul_imp(colon + 1), &target);
    listener->Release();
  }
  if (!target) {
    connection_->SetError(kDkvNoSuchConnection, id.str());
    result = kDkvNoSuchConnection;
  } else {
    target->ForceDisconnect(requester.text);
    target->Release();
    result = dkvsess_send_done_reply(connection_, message);
  }
  if (trace_) trace_->Trace(kDkvTraceObjectLife, 25326, static_cast<unsigned long>(SessionId()), id.str(),
                            status_of(result), result);
}

void DKV_SESSION_SERVICE::StopServer(SMIMSG* message, DataIter* reader) {
  DkvHeapText requester;
  int32_t force = 0;
  int32_t result = dkvsess_read_text(reader, &requester.text);
  if (result >= 0) result = shmi_DataIter_GetBool(reader, &force);
  if (result < 0) {
    ReadFailed(result);
    return;
  }
  if (trace_) trace_->Trace(kDkvTraceSmiCalls, 25325, static_cast<unsigned long>(SessionId()), flag_text(force), "...", 0);
  SMI_LISTENER* listener = nullptr;
  if (connection_->GetListener(&listener) < 0 || !listener) {
    connection_->SetError(DKV_E_INTERNAL, kSiteNoListener);
    return;
  }
  result = dkvsess_send_done_reply(connection_, message);
  // "force" is traced, not passed on: the listener ends every connection.
  dkvlistener_stop_owner(listener);
  listener->Release();
  if (trace_) trace_->Trace(kDkvTraceObjectLife, 25325, static_cast<unsigned long>(SessionId()), flag_text(force),
                            status_of(result), result);
}

// The server ended this client's connection: its session is aborted. A
// server is never told so.
void DKV_SESSION_SERVICE::WasForcedDisconnect() {
  SMI_LISTENER* listener = nullptr;
  if (connection_->GetListener(&listener) >= 0 && listener) {
    listener->Release();
    connection_->SetError(DKV_E_INTERNAL, kSiteCode);
    return;
  }
  if (trace_) trace_->Trace(kDkvTraceSmiCalls, 25327, static_cast<unsigned long>(session_ ? SessionId() : 0xFFFFFFFFu));
  accepting_ = 0;
  forced_ = 1;
  if (OB_LOCAL_SESSION* session = HeldSession()) {
    session->Release();
    dkvsess_abort(this, kDkvForced);
  }
}

void DKV_SESSION_SERVICE::LetConnectionGo() {
  if (!InterlockedExchange(&held_, 0)) return;
  // A listener's connection leaves the listener's list with its last
  // reference, in the same hold of the listener's lock.
  connection_->Release();
}

int32_t DKV_SESSION_SERVICE::PostDisconnection(const char* requester) {
  OB_LOCAL_SESSION* session = HeldSession();
  if (!session) return 0;
  const int32_t r =
      dkvsess_post_session_request(this, session, DKV_REQ_DISCONNECT, 0, nullptr, nullptr, nullptr, requester);
  session->Release();
  return r;
}

void DKV_SESSION_SERVICE::ConnectionLost(int32_t clientSide) {
  accepting_ = 0;
  if (trace_) trace_->Trace(kDkvTraceObjectLife | kDkvTraceObjectCalls, 25315, static_cast<unsigned long>(SessionId()));
  OB_LOCAL_SESSION* session = HeldSession();
  if (!session) {
    // No session will tear the link down: it lets the connection go here.
    LetConnectionGo();
    return;
  }
  session->Release();
  if (clientSide) {
    // The server's end of the link follows its forced disconnection, which
    // has aborted the session already.
    if (!forced_) dkvsess_abort(this, kDkvLinkLost);
  } else {
    PostDisconnection(nullptr);
  }
}

void DKV_SESSION_SERVICE::ForceDisconnect(const char* requester) {
  accepting_ = 0;
  forced_ = 1;
  if (trace_) trace_->Trace(kDkvTraceObjectLife | kDkvTraceObjectCalls, 25327, static_cast<unsigned long>(SessionId()));
  OB_LOCAL_SESSION* session = HeldSession();
  if (!session) {
    // Nobody has logged on: the link ends, and its end lets the
    // connection go.
    connection_->Disconnect();
    return;
  }
  session->Release();
  PostDisconnection(requester);
}

namespace {

class SessionFactory final : public SMI_SERVICE {
 public:
  int32_t QueryInterface(const void*, void** out) override {
    if (out) *out = nullptr;
    return kDkvNoInterface;
  }
  uint32_t AddRef() override { return static_cast<uint32_t>(InterlockedIncrement(&references_)); }
  uint32_t Release() override {
    const long n = InterlockedDecrement(&references_);
    if (n == 0) DeletingDestructor(1);
    return static_cast<uint32_t>(n);
  }
  void DeletingDestructor(uint32_t flags) override {
    if (flags & 1) delete this;
  }
  int32_t CreateInstance(SMI_CONNECTION* connection, SMI_SERVICE_INSTANCE** out) override {
    auto* service = new DKV_SESSION_SERVICE(connection);
    service->AddRef();
    *out = service;
    return 0;
  }

 private:
  volatile long references_ = 0;
};

}  // namespace

void dkvsess_register_factory(SMI_SERVICE_MANAGER* manager) {
  manager->Lock();
  SMI_SERVICE* existing = nullptr;
  manager->GetService(0, &existing);  // not counted
  if (!existing) manager->SetService(0, new SessionFactory);
  manager->Unlock();
}

DKV_SESSION_SERVICE* dkvsess_service_of(SMI_CONNECTION* connection) {
  SMI_SERVICE_INSTANCE* instance = nullptr;
  if (connection->GetService(0, &instance) < 0 || !instance) return nullptr;
  DKV_SESSION_SERVICE* service = dkvsess_as_service(instance);
  if (service) service->AddRef();
  return service;
}

DKV_SESSION_SERVICE* dkvsess_as_service(SMI_SERVICE_INSTANCE* instance) {
  // Only this file's services are session services.
  return dynamic_cast<DKV_SESSION_SERVICE*>(instance);
}

void dkvsess_release_service(DKV_SESSION_SERVICE* service) { service->Release(); }
int32_t dkvsess_use_session(DKV_SESSION_SERVICE* service, OB_LOCAL_SESSION* session) {
  return service->UseSession(session);
}
void dkvsess_use_remote_server(DKV_SESSION_SERVICE* service, DKV_REMOTE_SERVER* server) {
  service->UseRemoteServer(server);
}
DKV_CONNECTION_INFO* dkvsess_make_connection_info(DKV_SESSION_SERVICE* service) { return service->MakeInfo(); }
uint32_t dkvsess_call_count(DKV_SESSION_SERVICE* service) { return service->CallCount(); }
uint8_t dkvsess_connect_privilege(DKV_SESSION_SERVICE* service) { return service->Privilege(); }
