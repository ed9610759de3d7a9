// The connection object: one end of a message link. It opens a transport of
// the named driver, sends messages, matches replies to waiting requests,
// hands requests to the service registered for their id and answers failed
// requests with an error reply.
#include <string.h>

#include <new>

#include "dob/api/smi.h"
#include "kvdobguids.h"
#include "smi_local.h"
#include "smi_object.h"

namespace {

constexpr uint8_t kErrorReplyService = 0xFF;
// Diagnostic number of an unreadable header.
constexpr int kHeaderUnreadable = 0x8C1;

const char* status_of(int32_t r) { return r < 0 ? "FAILED" : "SUCCEEDED"; }
const char* or_empty(const char* text) { return text ? text : ""; }

class Connection final : public SmiObject<SMI_CONNECTION> {
 public:
  explicit Connection(SMI_SERVICE_MANAGER* manager) : SmiObject("SMI_CONNECTION", 26308), manager_(manager) {
    sink_.connection = this;
    properties_ = new SMI_PROPERTY_LIST;
    error_ = new SMI_ERROR_INFO;
    replies_ = smi_new_reply_queue();
    instances_.step = 15;
    lastActivity_ = manager->GetTime();
  }

  // The connection's own identifier: the only one it answers.
  int32_t QueryInterface(const void* iid, void** out) override;

  void DeletingDestructor(uint32_t flags) override {
    if (!closed_) Close();
    if (ownsParts_) {
      properties_->DeletingDestructor(1);
      error_->DeletingDestructor(1);
    }
    // A listener's connection left its list when its last reference went.
    if (listener_) listener_->Release();
    manager_->RemoveConnection(this);
    if (replies_) replies_->Release();
    ReleaseObjects();
    for (int32_t id = 0; id < instances_.count; ++id)
      if (auto* s = Instance(id)) s->Release();
    dynvec_free(&instances_);
    if (flags & 1) delete this;
  }

  // The last reference of a listener's connection is given back under the
  // listener's lock, which takes the connection out of the listener's list
  // in the same hold: a walk of that list under the lock (closing all
  // connections, the idle monitor, a look-up by id) then never takes a
  // reference of a connection that is already going, whichever thread lets
  // it go last (the link's own thread as its link ends, or the walker).
  // Other references are given back without the lock.
  uint32_t Release() override {
    SMI_LISTENER* listener = listener_;
    if (!listener) return SmiObject::Release();
    TraceRelease();
    for (long n = references_; n > 1; n = references_)
      if (InterlockedCompareExchange(&references_, n - 1, n) == n) return 0;
    listener->Lock();
    const bool last = InterlockedDecrement(&references_) == 0;
    if (last) listener->RemoveConnection(this);
    listener->Unlock();
    if (last) DeletingDestructor(1);
    return 0;
  }

  SMIMSG* CreateMessage() override { return sink_.CreateMessage(0); }

  int32_t Send(SMIMSG* message, int32_t synchronous) override {
    Lock();
    int32_t isReply = 0;
    uint32_t number = 0;
    message->GetFlags(&isReply, nullptr, nullptr);
    message->GetSequenceNumber(&number);
    const char* word = isReply ? "Reply " : "";
    const char* mode = synchronous ? "Synchronous" : "Asynchronous";
    trace_->Trace(SMI_TRACE_SMICALLS, 26309, this, word, message, number, mode, "...", 0);
    int32_t result;
    if (!transport_) {
      SetError(SMI_E_NOT_CONNECTED);
      result = SMI_E_NOT_CONNECTED;
    } else {
      if (synchronous) replies_->PushWait(number);
      SMI_ERROR_INFO* error = Error();
      error->Clear();
      transport_->Send(message);
      result = error->code;
    }
    lastActivity_ = manager_->GetTime();
    trace_->Trace(SMI_TRACE_SMICALLS, 26309, this, word, message, number, mode, status_of(result), result);
    Unlock();
    return result;
  }

  int32_t WaitForReply(uint32_t number, SMIMSG** reply) override {
    trace_->Trace(SMI_TRACE_SMICALLS, 26312, this, number);
    // A transport that can lets this thread read the link while it waits.
    SMI_WAIT_READER* reader = BeginWaitRead();
    const int32_t r = reader ? replies_->WaitReplyReading(number, reply, reader) : replies_->WaitReply(number, reply);
    if (reader) reader->Finish();
    trace_->Trace(SMI_TRACE_SMICALLS, 26313, this, *reply, number, status_of(r), r);
    return r;
  }

  SMI_WAIT_READER* BeginWaitRead() override { return OnHeldTransport(&SMI_TRANSPORT::BeginWaitRead); }
  SMI_IDLE_READER* BeginIdleRead() override { return OnHeldTransport(&SMI_TRANSPORT::BeginIdleRead); }

  // What the transport's operation answers, called on a reference of its
  // own outside the lock; null without a transport.
  template <typename T>
  T* OnHeldTransport(T* (SMI_TRANSPORT::*operation)()) {
    Lock();
    SMI_TRANSPORT* t = transport_;
    if (t) t->AddRef();
    Unlock();
    T* made = t ? (t->*operation)() : nullptr;
    if (t) t->Release();
    return made;
  }

  int32_t SetReplyQueue(SMI_REPLY_QUEUE* queue) override {
    if (queue) queue->AddRef();
    if (replies_) replies_->Release();
    replies_ = queue;
    return 0;
  }

  int32_t GetReplyQueue(SMI_REPLY_QUEUE** out) override {
    *out = replies_;
    return 0;
  }

  int32_t Disconnect() override { return OnTransport(26316, &SMI_TRANSPORT::Disconnect); }
  int32_t WaitForDisconnect() override { return OnTransport(26317, &SMI_TRANSPORT::WaitForDisconnect); }

  // Ends the link and gives the transport back.
  int32_t Close() override {
    Lock();
    closed_ = 1;
    SMI_TRANSPORT* t = transport_;
    transport_ = nullptr;
    Unlock();
    if (t) {
      t->Disconnect();
      t->WaitForDisconnect();
      t->Release();
    }
    return 0;
  }

  // An instance may end the connection from here: it stays alive until
  // every instance was told.
  int32_t ForceDisconnect(const char* requester) override {
    AddRef();
    for (int32_t id = 0; id < instances_.count; ++id)
      if (auto* s = Instance(id)) s->ForceDisconnect(requester);
    Release();
    return 0;
  }

  int32_t Connect() override {
    const char* driver = GetProperty("__DriverName", nullptr);
    SMI_CONNECT_INFO info{10, GetProperty("__Location", nullptr), GetProperty("__ApplicationName", nullptr)};
    trace_->Trace(SMI_TRACE_SMICALLS, 26315, this, or_empty(info.computerName), or_empty(info.serviceName),
                  or_empty(driver), "...", 0);
    if (trace_->IsEnabled(SMI_TRACE_PROPERTIES)) properties_->Dump(trace_);
    int32_t r;
    if (transport_) {
      SetError(static_cast<int32_t>(SMI_E_ALREADY_CONNECTED), 0x8C2);
      r = SMI_E_ALREADY_CONNECTED;
    } else {
      SMI_TRANSPORT* t = nullptr;
      r = manager_->CreateConnection(driver, this, &t);
      if (r >= 0) {
        Lock();
        transport_ = t;
        Unlock();
        t->SetReceiveSink(&sink_);
        SMI_ERROR_INFO* error = Error();
        error->Clear();
        t->Connect(&info);
        r = error->code;
      }
      if (r < 0) {
        Lock();
        if (transport_) transport_->Release();
        transport_ = nullptr;
        Unlock();
      }
    }
    trace_->Trace(SMI_TRACE_SMICALLS, 26315, this, or_empty(info.computerName), or_empty(info.serviceName),
                  or_empty(driver), status_of(r), r);
    return r;
  }

  int32_t SetService(uint8_t id, SMI_SERVICE_INSTANCE* instance) override {
    void** slot = dynvec_ptr_at(&instances_, id);
    if (instance) instance->AddRef();
    if (auto* old = static_cast<SMI_SERVICE_INSTANCE*>(*slot)) old->Release();
    *slot = instance;
    return 0;
  }

  int32_t GetService(uint8_t id, SMI_SERVICE_INSTANCE** out) override {
    *out = Instance(id);
    return 0;
  }

  int32_t GetListener(SMI_LISTENER** out) override {
    if (listener_) listener_->AddRef();
    *out = listener_;
    return 0;
  }

  int32_t GetOwner(void** out) override {
    *out = owner_;
    return 0;
  }

  void Init(void* owner, SMI_ERROR_INFO* error, SMI_PROPERTY_LIST* properties, SMI_TRACE* trace) override {
    if (ownsParts_) {
      properties_->DeletingDestructor(1);
      error_->DeletingDestructor(1);
      ownsParts_ = 0;
    }
    error_ = error;
    properties_ = properties;
    ReplaceTrace(trace);
    owner_ = owner;
  }

  void SetTransport(SMI_TRANSPORT* transport) override { AttachTransport(transport, nullptr); }

  void SetTrace(SMI_TRACE* trace) override {
    ReplaceTrace(trace);
    for (int32_t id = 0; id < instances_.count; ++id)
      if (auto* s = Instance(id)) s->SetTrace(trace);
  }

  void SetErrorRecord(const RT_ERROR_STRUCT* record) override {
    Lock();
    Error()->SetFromRecord(record);
    Unlock();
  }
  void GetErrorRecord(RT_ERROR_STRUCT* record) override { Error()->GetRecord(record); }

  void AddObject(IUnknown* object) override {
    object->lpVtbl->AddRef(object);
    objects_.Append(object);
  }

  void RemoveObject(IUnknown* object) override {
    if (objects_.Unlink(object)) object->lpVtbl->Release(object);
  }

  void ReleaseObjects() override {
    while (objects_.head) {
      auto* o = static_cast<IUnknown*>(objects_.head->item);
      objects_.Unlink(o);
      o->lpVtbl->Release(o);
    }
  }

  int32_t AttachTransport(SMI_TRANSPORT* transport, SMI_LISTENER* listener) override {
    transport->AddRef();
    Lock();
    if (transport_) transport_->Release();
    transport_ = transport;
    Unlock();
    if (listener) {
      SetTrace(listener->GetTrace());
      listener->AddRef();
      listener_ = listener;
    }
    transport->SetConnection(this);
    transport->SetReceiveSink(&sink_);
    return 0;
  }

  void StopAccepting() override {
    Lock();
    accepting_ = 0;
    Unlock();
  }

  int32_t IsAccepting() override {
    Lock();
    const int32_t a = accepting_;
    Unlock();
    return a;
  }

  int32_t HandleIncoming(SMIMSG* message) override;

  void ConnectionLost() override {
    AddRef();
    replies_->CancelAll();
    const int32_t clientSide = listener_ ? 0 : 1;
    for (int32_t id = 0; id < instances_.count; ++id)
      if (auto* s = Instance(id)) s->ConnectionLost(clientSide);
    Release();
  }

  int32_t DeliverReply(SMIMSG* message, int32_t, int32_t more) override {
    uint32_t number = 0;
    message->GetSequenceNumber(&number);
    return replies_->PostReply(number, more, message);
  }

  int32_t CheckIdle(int32_t timeoutMs, int32_t* remaining) override {
    const int32_t idle = static_cast<int32_t>(manager_->GetTime() - lastActivity_);
    if (idle <= timeoutMs) {
      *remaining = timeoutMs - idle;
      return 0;
    }
    *remaining = 0;
    int32_t answer = 1;
    for (int32_t id = 0; id < instances_.count; ++id) {
      SMI_SERVICE_INSTANCE* s = Instance(id);
      if (!s) continue;
      answer = s->MayTimeOut(timeoutMs);
      if (answer == 0) break;
    }
    return answer;
  }

  void Touch() { lastActivity_ = manager_->GetTime(); }

 private:
  bool TransportErrorText(int32_t kind, char* buffer, uint32_t size) override {
    return transport_ && transport_->GetErrorText(kind, buffer, size) != 0;
  }

  SMI_SERVICE_INSTANCE* Instance(int32_t id) {
    return id < instances_.count ? static_cast<SMI_SERVICE_INSTANCE*>(*dynvec_ptr_at(&instances_, id)) : nullptr;
  }

  void SendErrorReply(uint32_t number);

  // A transport operation, traced before and after; the result is the
  // error the transport reported. The operation runs outside the lock, on a
  // reference of its own: a disconnect waits for the link's reader, which
  // reports its end to this connection under the lock.
  int32_t OnTransport(uint32_t message, int32_t (SMI_TRANSPORT::*operation)()) {
    Lock();
    trace_->Trace(SMI_TRACE_SMICALLS, message, this, "...", 0);
    SMI_TRANSPORT* t = transport_;
    if (t) {
      t->AddRef();
      Error()->Clear();
    }
    Unlock();
    int32_t r = 0;
    if (t) {
      (t->*operation)();
      t->Release();
      Lock();
      r = Error()->code;
      Unlock();
    }
    trace_->Trace(SMI_TRACE_SMICALLS, message, this, status_of(r), r);
    return r;
  }

  SMI_TRANSPORT* transport_ = nullptr;
  SMI_SERVICE_MANAGER* manager_;
  SMI_RECEIVE_SINK sink_;
  SMI_LISTENER* listener_ = nullptr;
  dynvec instances_ = {};
  SMI_REPLY_QUEUE* replies_ = nullptr;
  void* owner_ = nullptr;
  int32_t accepting_ = 1;
  int32_t closed_ = 0;
  int32_t ownsParts_ = 1;
  SmiList objects_;
  uint32_t lastActivity_ = 0;
};

// The error reply: service 0xFF, the request's sequence number, and the
// connection's error code and text as its body.
void Connection::SendErrorReply(uint32_t number) {
  SMIMSG* reply = CreateMessage();
  if (!reply) return;
  reply->InitReply(kErrorReplyService, 0, number, 0);
  SMI_ERROR_INFO* error = Error();
  shmi_DataBlob_addULong(reply->Blob(), static_cast<uint32_t>(error->code));
  shmi_DataBlob_addString(reply->Blob(), error->text);
  Send(reply, 0);
  reply->Release();
}

int32_t Connection::HandleIncoming(SMIMSG* message) {
  lastActivity_ = manager_->GetTime();
  // A request and its replies use an error holder of their own: the
  // session's thread answers earlier requests from the shared one meanwhile.
  SmiThreadError own(this);
  int32_t isReply = 0, flag = 0, more = 0;
  uint8_t service = 0xFF;
  uint32_t number = 0xFFFFFFFFu;
  int32_t r = message->GetFlags(&isReply, &flag, &more);
  if (r == 0) r = message->GetServiceId(&service);
  if (r == 0) r = message->GetSequenceNumber(&number);
  if (r < 0) {
    const int32_t failure = r;
    SetError(SMI_E_BAD_HEADER, failure, kHeaderUnreadable);
    r = SMI_E_BAD_HEADER;
    isReply = 0;
  } else if (isReply) {
    r = DeliverReply(message, flag, more);
  } else if (message->GetTextFlag()) {
    SetError(SMI_E_OTHER_WIDTH, 0x8C3);
    r = SMI_E_OTHER_WIDTH;
  } else if (!IsAccepting()) {
    SetError(SMI_E_SHUTTING_DOWN, "");
    r = SMI_E_SHUTTING_DOWN;
  } else if (SMI_SERVICE_INSTANCE* s = Instance(service)) {
    r = s->HandleRequest(message);
  } else {
    r = 0;
  }
  trace_->Trace(SMI_TRACE_SMICALLS, 26314, this, isReply ? "reply" : "request", message, service, number,
                status_of(r), r);
  if (r < 0 && !isReply) {
    SendErrorReply(number);
    if (r == SMI_E_OTHER_WIDTH) Disconnect();
  }
  return r;
}

int32_t Connection::QueryInterface(const void* iid, void** out) {
  if (iid && memcmp(iid, &KVDOB_GUID_SMICONNECTION, sizeof(GUID)) == 0) {
    AddRef();
    *out = static_cast<SMI_CONNECTION*>(this);
    return 0;
  }
  if (out) *out = nullptr;
  return static_cast<int32_t>(E_NOINTERFACE);
}

}  // namespace

SMI_CONNECTION* smi_new_connection(SMI_SERVICE_MANAGER* manager) {
  return new (std::nothrow) Connection(manager);
}

SMIMSG* SMI_RECEIVE_SINK::CreateMessage(uint32_t initialSize) {
  SMIMSG* m = smi_new_message(initialSize);
  connection->GetTrace()->Trace(SMI_TRACE_SMICALLS, 26307, connection, m, initialSize);
  return m;
}

int32_t SMI_RECEIVE_SINK::MessageReceived(SMIMSG* message) { return connection->HandleIncoming(message); }

void SMI_RECEIVE_SINK::ConnectionLost() { connection->ConnectionLost(); }
