// The requests the session service hands to its session's thread: the
// peer's disconnection, instance creation and object calls, the logon's
// connectionbegin event, and the abort of a client whose link ended. Only
// the session's thread touches script objects; each request ends with the
// error-reply step, so a request that failed there is always answered.
#include <new>
#include <stdlib.h>
#include <string.h>

#include "core/api/obcall.h"
#include "core/api/obclass.h"
#include "core/api/obinst.h"
#include "core/api/oblocalsession.h"
#include "core/api/obmgr.h"
#include "core/api/oboverload.h"
#include "core/api/obref.h"
#include "core/api/obsearch.h"
#include "core/api/obsession.h"
#include "core/api/obthis.h"
#include "core/api/rterror.h"
#include "core/api/rtexec.h"
#include "core/api/rtrunctl.h"
#include "dkvmsg_local.h"
#include "dkvsess_service_local.h"
#include "dob/api/dkvconn.h"
#include "kvstg.h"

namespace {

constexpr uint16_t kHeapText = 0x0D00;

enum : uint32_t {
  kSiteAbandoned = 0x821,
  kSiteNoEventRecord,
  kSiteCallKind,
  kSiteClass,
  kSiteExport,
};

const char* status_of(int32_t r) { return r < 0 ? "FAILED" : "SUCCEEDED"; }

// The runtime error the session holds becomes the connection's current
// error; without one, the fallback code is reported with its site.
void take_runtime_error(obThis* ctx, SMI_CONNECTION* connection, int32_t fallback, uint32_t site,
                        const char* argument = nullptr) {
  if (RT_ERROR_STRUCT* record = ctx ? _rt_get_current_error_struct(ctx, ctx) : nullptr) {
    connection->SetErrorRecord(record);
    rt_free_error_struct(ctx, record);
  } else if (argument) {
    connection->SetError(fallback, argument, site);
  } else {
    connection->SetError(fallback, site);
  }
}

// The instance of the request's target, or null.
OB_OBJECT* target_instance(DKV_MARSHALING* m) {
  OB_INSTANCE_HANDLE* handle = nullptr;
  if (m->GetTarget(&handle) < 0 || !handle) return nullptr;
  OB_OBJECT* instance = handle->GetInstance();
  handle->Release();
  return instance;
}

bool public_function_at(obThis* ctx, OB_OBJECT* instance, uint32_t slot) {
  RT_ROUTINE_INFO info = {};
  if (!instance || !rtRoutineInfo(ctx, 0, instance, RT_MODE_OBJECT, 0, slot, &info)) return false;
  const bool ok = !info.event && info.access == 0;
  rtRoutineInfoFree(ctx, &info);
  return ok;
}

bool public_field(obThis* ctx, OB_OBJECT* instance, uint16_t index) {
  OB_RUNTIME_CLASS* rc = nullptr;
  if (!instance || instance->get_runtime_class(&rc) < 0 || !rc) return false;
  uint32_t count = 0;
  int status = 0;
  OB_FIELD_INFO* items = ob_get_type_field_info(ctx, rc->group, rc->class_id, &count, &status, 1);
  if (!items) return false;
  bool ok = false;
  if (index < count) {
    const char* name = dkv_pointer<const char>(items[index].name);
    ok = items[index].access == 0 && name && name[0] != '\x01';
  }
  ob_free_memory(ctx, items);
  return ok;
}

// A peer reaches only what is public: a call only a public function (no
// event, nothing private or protected, whether named or chosen by its
// signature), a property only a public field. Else the name that was not
// found, for the error reply.
const char* refused_member(obThis* ctx, DKV_MARSHALING* m, uint32_t kind) {
  OB_OBJECT* instance = target_instance(m);
  if (kind == OB_CALL_KIND_INVOKE) {
    uint16_t slot = OB_CALL_BY_NAME;
    int32_t sync = 0;
    const char* name = nullptr;
    m->GetRoutineId(&slot, &sync);
    m->GetRoutineName(&name, &sync);
    if (!name) name = m->GetLookupName();
    if (slot != OB_CALL_BY_NAME) return public_function_at(ctx, instance, slot) ? nullptr : dkv_or_empty(name);
    uint32_t found = OB_NO_INDEX;
    const bool ok = name && instance &&
                    rtRoutineSearch(ctx, 0, instance, RT_MODE_OBJECT, 0, name, m->arguments, m->argumentCount,
                                    RT_KIND_FUNCTION, &found) &&
                    public_function_at(ctx, instance, found);
    return ok ? nullptr : dkv_or_empty(name);
  }
  if (kind == OB_CALL_KIND_GET_FIELD || kind == OB_CALL_KIND_SET_FIELD) {
    uint16_t index = OB_CALL_NO_FIELD;
    m->GetFieldIndex(&index);
    return public_field(ctx, instance, index) ? nullptr : "";
  }
  return nullptr;
}

// The kinds of the object manager's requests for the codes 4 to 9.
uint32_t call_kind(uint8_t code) {
  switch (code) {
    case DKV_REQ_DELETE_INSTANCE: return OB_CALL_KIND_DESTROY;
    case DKV_REQ_RELEASE_INSTANCE: return OB_CALL_KIND_RELEASE;
    case DKV_REQ_INVOKE:
    case DKV_REQ_INVOKE_ASYNC: return OB_CALL_KIND_INVOKE;
    case DKV_REQ_GET_PROPERTY: return OB_CALL_KIND_GET_FIELD;
    case DKV_REQ_SET_PROPERTY: return OB_CALL_KIND_SET_FIELD;
  }
  return 0;
}

// What the service's requests share: the service and the request message
// they hold, and the answer of a request the queue drops unserved. The
// connection outlives the request: a teardown on the session's thread lets
// go of the service's own reference to it.
class ServiceRequest : public OB_REQUEST {
 public:
  ServiceRequest(DKV_SESSION_SERVICE* service, SMIMSG* message) : service_(service), message_(message) {
    service_->Connection()->AddRef();
    service_->AddRef();
    if (message_) message_->AddRef();
  }
  ~ServiceRequest() override {
    if (message_) message_->Release();
    SMI_CONNECTION* connection = service_->Connection();
    service_->Release();
    connection->Release();
  }
  int32_t KVAPI Abort(obThis*) override { return Abandon(); }
  int32_t KVAPI Cancel(obThis*) override { return Abandon(); }
  int KVAPI IsLocal() override { return 0; }
  int KVAPI IsReply() override { return 0; }
  void KVAPI MarkObjects(obThis*) override {}

 protected:
  int32_t Abandon() {
    SMI_CONNECTION* connection = service_->Connection();
    connection->SetError(kDkvRequestAborted, kSiteAbandoned);
    dkvsess_error_reply_step(connection, message_);
    return 0;
  }

  DKV_SESSION_SERVICE* service_;
  SMIMSG* message_;
};

// A request of the peer (or a disconnection started here) for the session
// thread.
class SessionRequest final : public ServiceRequest {
 public:
  SessionRequest(DKV_SESSION_SERVICE* service, uint8_t code, uint8_t version, SMIMSG* message, DataIter* reader,
                 OB_INSTANCE_HANDLE* handle)
      : ServiceRequest(service, message), code_(code), version_(version), reader_(reader), handle_(handle) {
    if (reader_) shmi_DataIter_AddRef(reader_);
    if (handle_) handle_->AddRef();
  }
  ~SessionRequest() override {
    if (handle_) handle_->Release();
    if (reader_) shmi_DataIter_Release(reader_);
  }

  int32_t KVAPI Execute(obThis*) override {
    SMI_CONNECTION* connection = service_->Connection();
    // The peer's requests wait for its logon: behind a refused or failed
    // one they are dropped. A disconnection started here always runs. The
    // server a client logged on to only calls the client's objects: it
    // neither creates objects there nor ends the client's session.
    const bool creates_or_ends = code_ == DKV_REQ_CREATE_INSTANCE || code_ == DKV_REQ_DISCONNECT;
    if (message_ && (service_->Privilege() < 1 || (service_->ClientSide() && creates_or_ends))) {
      connection->SetError(kDkvNoSession, kSiteAbandoned);
      dkvsess_error_reply_step(connection, message_);
      return 0;
    }
    connection->SetError(0);
    switch (code_) {
      case DKV_REQ_DISCONNECT:
        service_->ClientDisconnection(message_);
        return 0;
      case DKV_REQ_CREATE_INSTANCE:
        service_->CreateInstance(message_, reader_);
        break;
      default:
        service_->ObjectCall(code_, version_, message_, reader_, handle_);
        break;
    }
    dkvsess_error_reply_step(connection, message_);
    service_->MemoryTrace();
    return 0;
  }
  int KVAPI IsSynchronous() override { return code_ != DKV_REQ_INVOKE_ASYNC; }

 private:
  uint8_t code_;
  uint8_t version_;
  DataIter* reader_;
  OB_INSTANCE_HANDLE* handle_;
};

// A general-heap copy whose bytes are wiped when it goes.
struct SecretCopy {
  char* text;
  explicit SecretCopy(const char* from) : text(strdup(from ? from : "")) {}
  ~SecretCopy() {
    if (!text) return;
    volatile char* p = text;
    while (*p) *p++ = 0;
    free(text);
  }
};

// The logon's connectionbegin event. It owns copies of the logon's texts:
// the service's own may be replaced or freed before it runs.
class ConnectEventRequest final : public ServiceRequest {
 public:
  ConnectEventRequest(DKV_SESSION_SERVICE* service, SMIMSG* message, OB_OBJECT* application, uint32_t sessionId,
                      const char* userId, const char* password, const char* connectString)
      : ServiceRequest(service, message), application_(application), sessionId_(sessionId), userId_(userId),
        password_(password), connectString_(connectString) {}
  bool Made() const { return userId_.text && password_.text && connectString_.text; }

  int32_t KVAPI Execute(obThis* ctx) override {
    service_->ConnectEvent(message_, application_, sessionId_, userId_.text, password_.text, connectString_.text);
    service_->MemoryTrace();
    ob_run_garbage_collection(ctx, 0);
    return 0;
  }
  int KVAPI IsSynchronous() override { return 1; }

 private:
  OB_OBJECT* application_;
  uint32_t sessionId_;
  SecretCopy userId_, password_, connectString_;
};

// The end of a client's link, on the session's thread: the connection
// disconnects without a request, then the code goes to its error handling.
class AbortRequest final : public OB_REQUEST {
 public:
  AbortRequest(DKV_ConnectionBase* owner, SMI_CONNECTION* connection, int32_t code)
      : owner_(owner), connection_(connection), code_(code) {
    owner_->AddRef();
    connection_->AddRef();
  }
  ~AbortRequest() override {
    connection_->Release();
    owner_->Release();
  }
  int32_t KVAPI Execute(obThis*) override {
    owner_->DisconnectSession(0);
    connection_->SetError(code_);
    int32_t retry = 0;
    owner_->HandleError(code_, &retry, nullptr, 0);
    return 0;
  }
  int32_t KVAPI Abort(obThis*) override { return 0; }
  int32_t KVAPI Cancel(obThis*) override { return 0; }
  int KVAPI IsSynchronous() override { return 0; }
  int KVAPI IsLocal() override { return 0; }
  int KVAPI IsReply() override { return 0; }
  void KVAPI MarkObjects(obThis*) override {}

 private:
  DKV_ConnectionBase* owner_;
  SMI_CONNECTION* connection_;
  int32_t code_;
};

}  // namespace

int32_t dkvsess_post_session_request(DKV_SESSION_SERVICE* service, OB_LOCAL_SESSION* session, uint8_t code,
                                     uint8_t version, SMIMSG* message, DataIter* reader,
                                     OB_INSTANCE_HANDLE* handle, const char* requester) {
  auto* request = new (std::nothrow) SessionRequest(service, code, version, message, reader, handle);
  if (!request) return SMI_E_NOMEMORY;
  request->AddRef();
  // A request of the peer continues the peer's call chain; one started here
  // begins a chain of its own.
  if (!requester || !*requester || request->SetCallChainIdFromText(requester) < 0) {
    KVIID chain;
    ob_new_call_chain_id(&chain);
    request->SetCallChainId(&chain);
  }
  const int32_t r = session->AddRequest(request);
  request->Release();
  return r;
}

int32_t dkvsess_post_connect_event(DKV_SESSION_SERVICE* service, OB_LOCAL_SESSION* session, SMIMSG* message,
                                   OB_OBJECT* application, uint32_t sessionId, const char* clientSession,
                                   const char* userId, const char* password, const char* connectString) {
  auto* request = new (std::nothrow)
      ConnectEventRequest(service, message, application, sessionId, userId, password, connectString);
  if (!request) return SMI_E_NOMEMORY;
  request->AddRef();
  int32_t r = request->Made() ? 0 : SMI_E_NOMEMORY;
  if (r >= 0) {
    if (clientSession && *clientSession) request->SetCallChainIdFromText(clientSession);
    r = session->AddRequest(request);
  }
  request->Release();
  return r;
}

// --- the session thread's work of the service ---

namespace {

// The session's two outside-call mode words at 1 for the life of the
// object (an event or an instance creation made for the peer), then back
// to what they were.
class OutsideCall {
 public:
  explicit OutsideCall(obThis* ctx) : ctx_(ctx), saved_{ctx->outside_call[0], ctx->outside_call[1]} {
    ctx_->outside_call[0] = ctx_->outside_call[1] = 1;
  }
  ~OutsideCall() {
    ctx_->outside_call[0] = saved_[0];
    ctx_->outside_call[1] = saved_[1];
  }
  OutsideCall(const OutsideCall&) = delete;
  OutsideCall& operator=(const OutsideCall&) = delete;

 private:
  obThis* ctx_;
  int32_t saved_[2];
};

int32_t CreateForPeer(OB_LOCAL_SESSION* session, obThis* ctx, const char* className, OB_OBJECT** out) {
  const OutsideCall outside(ctx);
  return session->CreateObject(className, out);
}

}  // namespace

int DKV_SESSION_SERVICE::RunLogonEvent(OB_OBJECT* application, uint16_t slot, const char* userId,
                                       const char* password, const char* connectString) {
  OB_LOCAL_SESSION* session = HeldSession();
  obThis* ctx = session ? session->GetContext() : nullptr;
  if (session) session->Release();
  if (!ctx || !application) return 0;
  OT_DATA_NODE args[3];
  const char* texts[3] = {userId, password, connectString};
  for (int i = 0; i < 3; i++) {
    char* copy = ob_dup_string_in_pool(ctx, texts[i] ? texts[i] : "", ctx->value_subpool);
    args[i] = OT_DATA_NODE{dkv_word(copy), kHeapText, OT_STRING};
  }
  const OutsideCall outside(ctx);
  const int32_t ran = rtRoutineExec(ctx, 0, application, RT_MODE_OBJECT, 0, args, 3, slot, RT_KIND_EVENT, 1);
  return ran == RT_EXEC_RAN ? 1 : 0;
}

void DKV_SESSION_SERVICE::ConnectEvent(SMIMSG* message, OB_OBJECT* application, uint32_t sessionId,
                                       const char* userId, const char* password, const char* connectString) {
  OB_LOCAL_SESSION* session = HeldSession();
  obThis* ctx = session ? session->GetContext() : nullptr;
  if (session) session->Release();
  if (!ctx) return;
  if (!RunLogonEvent(application, kDkvConnectionBegin, userId, password, connectString)) {
    rtReturnValFree(ctx);
    take_runtime_error(ctx, connection_, DKV_E_INTERNAL, kSiteNoEventRecord);
    dkvsess_send_error_reply(connection_, message);
    Teardown(0);
    return;
  }
  OT_STACK_NODE* returned = rtReturnValGet(ctx);
  const uint8_t privilege = returned ? static_cast<uint8_t>(returned->item.value & 0xFF) : 0;
  rtReturnValFree(ctx);
  SetPrivilege(privilege);
  dkvsess_send_session_reply(connection_, message, sessionId, privilege);
  if (privilege == 0) Teardown(0);
}

void DKV_SESSION_SERVICE::ClientDisconnection(SMIMSG* message) {
  // connectionend runs once: a disconnection posted while the first one
  // drains the session's queue finds the link already ended.
  if (InterlockedExchange(&disconnected_, 1)) return;
  if (trace_)
    trace_->Trace(kDkvTraceSmiCalls, 25310, this, dkv_or_empty(userId_), dkv_or_empty(connectString_),
                  static_cast<unsigned long>(SessionId()), "...", 0);
  connection_->ReleaseObjects();
  bool answered = false;
  OB_LOCAL_SESSION* session = HeldSession();
  obThis* ctx = session ? session->GetContext() : nullptr;
  if (session) session->Release();
  auto* application = ctx ? static_cast<OB_OBJECT*>(rt_application_object(ctx)) : nullptr;
  if (application && ob_does_event_script_exist(ctx, ob_get_obinst_class_hndl(ctx, application), kDkvConnectionEnd)) {
    // The logoff's texts are handed to the event as copies of the pool.
    if (!RunLogonEvent(application, kDkvConnectionEnd, userId_, password_, connectString_)) {
      take_runtime_error(ctx, connection_, DKV_E_INTERNAL, kSiteNoEventRecord);
      if (message) {
        dkvsess_send_error_reply(connection_, message);
        answered = true;
      }
    }
    rtReturnValFree(ctx);
  }
  if (trace_)
    trace_->Trace(kDkvTraceConnection, 25310, this, dkv_or_empty(userId_), dkv_or_empty(connectString_),
                  static_cast<unsigned long>(SessionId()), "SUCCEEDED", 0);
  if (remote_) remote_->DisconnectAll();
  if (message && !answered) {
    dkvsess_send_done_reply(connection_, message);
  } else if (!message && forced_) {
    dkvsess_send_forced_disconnect(connection_);
  }
  Teardown(1);
}

void DKV_SESSION_SERVICE::Teardown(int drain) {
  accepting_ = 0;
  // Closing ends the link (its disconnect handshake) and gives the
  // transport back.
  connection_->Close();
  ReleaseServerConnection();
  OB_LOCAL_SESSION* session = HeldSession();
  if (drain && session && session->GetContext()) ob_run_dispatch_loop(session->GetContext(), 0, 1);
  connection_->Lock();
  OB_LOCAL_SESSION* attached = session_;
  session_ = nullptr;
  FreeTexts();
  connection_->Unlock();
  if (attached) attached->Release();
  if (session) session->Release();
  LetConnectionGo();
}

void DKV_SESSION_SERVICE::CreateInstance(SMIMSG* message, DataIter* reader) {
  DkvHeapText className;
  int32_t r = dkvsess_read_text(reader, &className.text);
  if (r < 0) {
    ReadFailed(r);
    return;
  }
  const unsigned long sessionId = SessionId();
  if (trace_) trace_->Trace(kDkvTraceSmiCalls, 25316, sessionId, className.str(), 0UL, "...", 0);
  OB_LOCAL_SESSION* session = HeldSession();
  obThis* ctx = session ? session->GetContext() : nullptr;
  uint32_t instanceId = 0;
  // Only a class of the application's libraries is made for a peer.
  int enumeration = 0;
  const OB_CLASS_HNDL cls = ctx && !className.empty() ? ob_get_class_from_name(ctx, className.text, &enumeration)
                                                       : static_cast<OB_CLASS_HNDL>(0xFFFFFFFFu);
  OB_OBJECT* instance = nullptr;
  if (!ctx || cls == static_cast<OB_CLASS_HNDL>(0xFFFFFFFFu) || enumeration ||
      OB_HNDL_GROUP(cls) == ctx->system_group_id) {
    connection_->SetError(kDkvClassNotFound, className.str(), kSiteClass);
    r = kDkvClassNotFound;
  } else if ((r = CreateForPeer(session, ctx, className.text, &instance)) < 0 || !instance) {
    take_runtime_error(ctx, connection_, kDkvClassNotFound, kSiteClass, className.str());
    r = r < 0 ? r : kDkvClassNotFound;
  } else {
    OB_INSTANCE_HANDLE* handle = nullptr;
    r = session->GetInstanceHandle(instance, &handle, OB_HANDLE_KIND_PLAIN);
    if (r >= 0 && handle) {
      connection_->AddObject(reinterpret_cast<IUnknown*>(handle));
      instanceId = handle->GetNumber();
      r = dkvsess_send_instance_reply(connection_, message, instanceId);
      handle->Release();
    } else {
      connection_->SetError(DKV_E_INTERNAL, kSiteExport);
      r = DKV_E_INTERNAL;
    }
  }
  if (session) session->Release();
  if (trace_)
    trace_->Trace(kDkvTraceObjectLife, 25316, sessionId, className.str(), static_cast<unsigned long>(instanceId),
                  status_of(r), r);
}

void DKV_SESSION_SERVICE::ObjectCall(uint8_t code, uint8_t version, SMIMSG* message, DataIter* reader,
                                     OB_INSTANCE_HANDLE* handle) {
  const uint32_t kind = call_kind(code);
  if (!kind) {
    connection_->SetError(DKV_E_INTERNAL, kSiteCallKind);
    return;
  }
  OB_LOCAL_SESSION* session = HeldSession();
  obThis* ctx = session ? session->GetContext() : nullptr;
  if (!ctx || !remote_) {
    connection_->SetError(kDkvNoSession, kSiteCallKind);
    if (session) session->Release();
    return;
  }
  auto* m = new (std::nothrow) DKV_MARSHALING(remote_, session, connection_, message);
  if (!m || !m->replySink) {
    if (m) m->DeletingDestructor(1);
    session->Release();
    connection_->SetError(SMI_E_NOMEMORY, "marshaller");
    return;
  }
  m->AddRef();
  int32_t r = m->ReadRequest(kind, code, version, reader, handle);
  if (r < 0 && connection_->GetErrorCode() >= 0) connection_->SetError(dkvsess_body_failure(r), r, kSiteCallKind);
  if (r >= 0) {
    if (const char* refused = refused_member(ctx, m, kind)) {
      const int id = kind == OB_CALL_KIND_INVOKE ? RT_ERR_EXT_FUNCTION : RT_ERR_EXT_PROPERTY;
      if (RT_ERROR_STRUCT* error = _rt_build_error_struct(ctx, id, refused)) {
        m->SendErrorReply(error);
        rt_free_error_struct(ctx, error);
      }
    } else {
      OB_CALL_DATA* call = dkv_new_call(m, remote_, 1, ctx);
      OB_CALL_REQUEST* request = nullptr;
      if (call) {
        call->SetKind(kind);
        request = kind == OB_CALL_KIND_INVOKE ? ob_init_invoke_request(call, code == DKV_REQ_INVOKE)
                                              : ob_init_queue_request(call);
      }
      if (request) {
        request->AddRef();
        request->Execute(ctx);
        request->Release();
      } else {
        connection_->SetError(SMI_E_NOMEMORY, "request");
      }
      if (call) call->Release();
    }
  }
  m->Release();
  session->Release();
}

void DKV_SESSION_SERVICE::MemoryTrace() {
  if (!trace_ || !trace_->IsEnabled(kDkvTraceMemory)) return;
  KVSTG_STAT stat{};
  OB_LOCAL_SESSION* session = HeldSession();
  obThis* ctx = session ? session->GetContext() : nullptr;
  if (ctx) {
    kvstg_stat(ctx->pool, &stat);
    trace_->Trace(kDkvTraceMemory, 25338, this, static_cast<long>(stat.blocks_in_use),
                  static_cast<long>(stat.total_size), static_cast<long>(stat.bytes_in_use),
                  static_cast<long>(stat.bytes_free));
  }
  if (session) session->Release();
  stat = KVSTG_STAT{};
  kvstg_stat(nullptr, &stat);
  trace_->Trace(kDkvTraceMemory, 25339, static_cast<long>(stat.blocks_in_use), static_cast<long>(stat.total_size),
                static_cast<long>(stat.bytes_in_use), static_cast<long>(stat.bytes_free));
}

void dkvsess_abort(DKV_SESSION_SERVICE* service, int32_t code) {
  SMI_CONNECTION* connection = service->Connection();
  void* word = nullptr;
  if (connection->GetOwner(&word) < 0 || !word) return;
  auto* owner = static_cast<DKV_ConnectionBase*>(word);
  owner->AddRef();
  // The owner disconnects on the session's thread: this thread (the link's
  // reader) must not wait for the connection's lock, which a disconnect
  // under way holds while it waits for this reader to end.
  OB_LOCAL_SESSION* session = owner->LocalSession();
  auto* request = session ? new (std::nothrow) AbortRequest(owner, connection, code) : nullptr;
  if (request) {
    request->AddRef();
    session->AddRequest(request);
    request->Release();
  }
  owner->Release();
}
