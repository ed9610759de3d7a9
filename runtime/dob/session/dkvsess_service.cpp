// The session service: takes every message of service 0 on its connection,
// answers the session-management requests and keeps the connection's
// statistics. Nothing but a logon runs before the peer has logged on.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "core/api/oblocalsession.h"
#include "dob/api/dkvsess.h"
#include "dob/api/dkvweb.h"
#include "dkvmsg_local.h"
#include "fjstr.h"
#include "kvstg.h"

namespace {

constexpr int32_t kNoInterface = static_cast<int32_t>(0x80004002u);
constexpr int32_t kShuttingDown = static_cast<int32_t>(0x80042006u);
constexpr int32_t kNeedsAdministrator = static_cast<int32_t>(0x80042011u);
constexpr int32_t kNoSuchConnection = static_cast<int32_t>(0x80042014u);
constexpr int32_t kSessionFailed = static_cast<int32_t>(0x80042016u);
constexpr int32_t kNoSession = static_cast<int32_t>(0x80042069u);
constexpr int32_t kSessionAttached = static_cast<int32_t>(0x8004206Au);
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

}  // namespace

class DKV_SESSION_SERVICE final : public SMI_SERVICE_INSTANCE {
 public:
  explicit DKV_SESSION_SERVICE(SMI_CONNECTION* connection) : connection_(connection) {
    connection_->AddRef();
    trace_ = connection_->GetTrace();
    if (trace_) trace_->AddRef();
  }

  int32_t QueryInterface(const void*, void** out) override {
    if (out) *out = nullptr;
    return kNoInterface;
  }
  uint32_t AddRef() override { return static_cast<uint32_t>(InterlockedIncrement(&references_)); }
  uint32_t Release() override {
    const long n = InterlockedDecrement(&references_);
    if (n == 0) DeletingDestructor(1);
    return static_cast<uint32_t>(n);
  }
  void DeletingDestructor(uint32_t flags) override {
    if (session_) session_->Release();
    FreeTexts();
    if (held_) {
      connection_->Disconnect();
      connection_->Release();
    }
    if (trace_) trace_->Release();
    if (flags & 1) delete this;
  }

  int32_t HandleRequest(SMIMSG* message) override;

  void ConnectionLost(int32_t) override {
    accepting_ = 0;
    // UNFINISHED: the disconnection of a lost link (the client's abort with
    // 0x8004206E, the server's DISCONNECT request on the session thread
    // ending in the teardown) waits for the session queue requests and the
    // connection objects; until then the link's end lets the connection go
    // here.
    if (held_) {
      held_ = 0;
      connection_->Release();
    }
  }
  void ForceDisconnect(const char*) override {
    accepting_ = 0;
    forced_ = 1;
    // UNFINISHED: the forced disconnection's DISCONNECT request on the
    // session thread (which tells the peer WAS_FORCED_DISCONNECT) waits for
    // the session queue requests.
  }
  int32_t MayTimeOut(int32_t) override { return session_ ? !session_->IsBusy() : 1; }
  void SetTrace(SMI_TRACE* trace) override {
    if (trace) trace->AddRef();
    if (trace_) trace_->Release();
    trace_ = trace;
  }

  int32_t UseSession(OB_LOCAL_SESSION* session) {
    if (session_) {
      connection_->SetError(kSessionAttached, kSiteAttached);
      return kSessionAttached;
    }
    session->AddRef();
    session_ = session;
    SMI_REPLY_QUEUE* queue = dkvsess_new_reply_queue(session);
    connection_->SetReplyQueue(queue);
    queue->Release();
    connection_->Lock();
    shdtNow(&connectTime_);
    connection_->Unlock();
    return 0;
  }

  DKV_CONNECTION_INFO* MakeInfo() {
    if (!session_) return nullptr;
    DKV_CONNECTION_INFO* r = dkvsess_new_connection_info();
    if (!r) return nullptr;
    char id[32];
    connection_->Lock();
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

  uint32_t CallCount() {
    connection_->Lock();
    const uint32_t n = callCount_;
    connection_->Unlock();
    return n;
  }
  // Read as one word: the receiving thread gates on it while the session
  // thread's logon sets it.
  uint8_t Privilege() const { return __atomic_load_n(&privilege_, __ATOMIC_ACQUIRE); }

 private:
  ~DKV_SESSION_SERVICE() = default;

  void FreeTexts() {
    free(location_);
    free(loginUser_);
    free(userId_);
    wipe(password_);
    free(connectString_);
    location_ = loginUser_ = userId_ = connectString_ = nullptr;
  }
  // The failure of a body read, as a handler reports it.
  void ReadFailed(int32_t readerCode) {
    const int32_t code = dkvsess_body_failure(readerCode);
    connection_->SetError(code, readerCode, kSiteHeader);
  }
  // The request's code is allowed at the peer's privilege: requests 2 to
  // 15 only after a logon, the two that stop something only for an
  // administrator. The web request keeps its own logon gate.
  bool Allowed(uint8_t code) {
    if (code < DKV_REQ_DISCONNECT || code > DKV_REQ_STOP_SERVER) return true;
    const uint8_t privilege = Privilege();
    if (privilege < 1) {
      connection_->SetError(kNoSession, kSiteLogon);
      return false;
    }
    if ((code == DKV_REQ_STOP_CONNECT || code == DKV_REQ_STOP_SERVER) && privilege < 2) {
      connection_->SetError(kNeedsAdministrator, kSiteAdministrator);
      return false;
    }
    return true;
  }

  void CreateSession(SMIMSG* message, DataIter* reader);
  void GetConnectionInfo(SMIMSG* message, DataIter* reader);
  void GetSessionInfo(DataIter* reader);
  void StopConnect(SMIMSG* message, DataIter* reader);

  volatile long references_ = 0;
  SMI_CONNECTION* connection_;
  SMI_TRACE* trace_ = nullptr;
  OB_LOCAL_SESSION* session_ = nullptr;
  char* location_ = nullptr;
  char* loginUser_ = nullptr;
  char* userId_ = nullptr;
  char* password_ = nullptr;
  char* connectString_ = nullptr;
  uint8_t privilege_ = 0;
  volatile uint32_t accepting_ = 1;
  volatile uint32_t forced_ = 0;
  // The service holds its connection until the link ends.
  uint32_t held_ = 1;
  uint32_t callCount_ = 0;
  SH_TIME connectTime_{};
  SH_TIME lastCallTime_{};

  friend DKV_SESSION_SERVICE* dkvsess_service_of(SMI_CONNECTION*);
};

// UNFINISHED: the service's own trace lines (its reference counts, the
// requests taken, the connects, the memory statistics) are not written yet;
// the transports' and the message layer's traces show the traffic.
int32_t DKV_SESSION_SERVICE::HandleRequest(SMIMSG* message) {
  AddRef();
  uint8_t code = 0xFF, version = 0xFF;
  DataIter* reader = nullptr;
  int32_t result = dkvsess_read_header(message, &code, &version, &reader);
  bool failed = true;
  if (result < 0) {
    connection_->SetError(DKV_E_FORMAT, result, kSiteHeader);
  } else if (version != 0) {
    connection_->SetError(DKV_E_VERSION, version, kSiteVersion);
  } else if (!accepting_) {
    connection_->SetError(kShuttingDown, "");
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
      case DKV_REQ_GET_CONNECTION_INFO:
        GetConnectionInfo(message, reader);
        break;
      case DKV_REQ_GET_SESSION_INFO:
        GetSessionInfo(reader);
        break;
      case DKV_REQ_STOP_CONNECT:
        StopConnect(message, reader);
        break;
      case DKV_REQ_EXEC_WEB_KV:
        DKVWebExecuteRequest(message, version, reader, connection_);
        break;
      case DKV_REQ_DISCONNECT:
      case DKV_REQ_CREATE_INSTANCE:
      case DKV_REQ_DELETE_INSTANCE:
      case DKV_REQ_RELEASE_INSTANCE:
      case DKV_REQ_INVOKE:
      case DKV_REQ_INVOKE_ASYNC:
      case DKV_REQ_GET_PROPERTY:
      case DKV_REQ_SET_PROPERTY:
        // UNFINISHED: the queue path (DKV_SESSION_REQUEST on the session
        // thread: disconnection, instance creation, object calls) waits for
        // the session queue requests; until then these are refused.
      case DKV_REQ_STOP_SERVER:
        // UNFINISHED: stopping the server needs the listener object of the
        // connection classes (its StopListening), not built yet.
        connection_->SetError(DKV_E_INTERNAL, kSiteNotServed);
        break;
      default:
        // CONNECT_SESSION is sent by no side of this system; a server is
        // never told WAS_FORCED_DISCONNECT.
        connection_->SetError(DKV_E_INTERNAL, kSiteCode);
        break;
    }
  }
  dkvsess_error_reply_step(connection_, message);
  if (reader) shmi_DataIter_Release(reader);
  Release();
  return code == DKV_REQ_EXEC_WEB_KV ? kStopReading : 0;
}

void DKV_SESSION_SERVICE::CreateSession(SMIMSG*, DataIter* reader) {
  // A second logon on one connection is refused before its body is read:
  // the first logon's texts stay in use.
  if (session_) {
    connection_->SetError(kSessionFailed, "dkvsess", static_cast<long>(__LINE__));
    return;
  }
  DKV_CONNECT_BODY body{};
  const int32_t result = dkvsess_read_connect_body(reader, &body);
  if (result < 0) {
    ReadFailed(result);
    return;
  }
  FreeTexts();
  location_ = body.computer;
  loginUser_ = body.user;
  userId_ = body.userId;
  password_ = body.password;
  connectString_ = body.connectString;
  body.computer = body.user = body.userId = body.password = body.connectString = nullptr;
  dkvsess_free_connect_body(&body);
  // UNFINISHED: the session of a logon (the listener's CreateSession, the
  // server connection object and the connect step with `connectionbegin`
  // on the session thread) waits for the connection and listener objects
  // and the connect event request; until then a logon fails.
  connection_->SetError(kSessionFailed, "dkvsess", static_cast<long>(__LINE__));
}

void DKV_SESSION_SERVICE::GetConnectionInfo(SMIMSG* message, DataIter* reader) {
  int32_t all = 0;
  const int32_t result = shmi_DataIter_GetBool(reader, &all);
  if (result < 0) {
    ReadFailed(result);
    return;
  }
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
  dkvsess_send_connection_info_reply(connection_, message, &list);
  dkvsess_free_connection_info_list(&list);
}

void DKV_SESSION_SERVICE::GetSessionInfo(DataIter* reader) {
  int32_t all = 0;
  const int32_t result = shmi_DataIter_GetBool(reader, &all);
  if (result < 0) {
    ReadFailed(result);
    return;
  }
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
  const char* colon = id.text ? fjstrchr(id.text, ':') : nullptr;
  SMI_LISTENER* listener = nullptr;
  SMI_CONNECTION* target = nullptr;
  if (colon && connection_->GetListener(&listener) >= 0 && listener) {
    listener->FindConnection(kvstg_atoul_imp(colon + 1), &target);
    listener->Release();
  }
  if (!target) {
    connection_->SetError(kNoSuchConnection, id.str());
    return;
  }
  target->ForceDisconnect(requester.text);
  target->Release();
  dkvsess_send_done_reply(connection_, message);
}

namespace {

class SessionFactory final : public SMI_SERVICE {
 public:
  int32_t QueryInterface(const void*, void** out) override {
    if (out) *out = nullptr;
    return kNoInterface;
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
DKV_CONNECTION_INFO* dkvsess_make_connection_info(DKV_SESSION_SERVICE* service) { return service->MakeInfo(); }
uint32_t dkvsess_call_count(DKV_SESSION_SERVICE* service) { return service->CallCount(); }
uint8_t dkvsess_connect_privilege(DKV_SESSION_SERVICE* service) { return service->Privilege(); }
