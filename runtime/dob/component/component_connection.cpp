// The connection of a hosted component's session: the session-service
// connection the distributed-object code reaches the session through,
// over the session itself, with an application-server connection as its
// partner. It keeps the objects registered on it and destroys them when
// it closes.
#include <stdlib.h>
#include <string.h>

#include <new>

#include <unknwn.h>

#include "component_local.h"
#include "core/api/obinst.h"
#include "core/api/oblocalsession.h"
#include "core/api/obremotecreate.h"
#include "core/api/obreqqueue.h"
#include "dob/api/dkvincoming.h"
#include "dob/api/ostrel.h"
#include "kvdobguids.h"

namespace {

constexpr int32_t kFail = static_cast<int32_t>(0x80004005u);
constexpr int32_t kNotImplemented = static_cast<int32_t>(0x80004001u);
constexpr int32_t kNoInterface = static_cast<int32_t>(0x80004002u);

// A node of the registered objects.
struct Node {
  Node* next;
  Node* previous;
  OB_OBJECT* object;
};

}  // namespace

// The inner object: answers IUnknown for the connection it was made over.
struct KvConnectionHelper final {
  KvComponentConnection* connection;  // not counted: the connection holds the helper
  volatile LONG refs = 1;
  explicit KvConnectionHelper(KvComponentConnection* c) : connection(c) {}
  virtual int32_t KVAPI QueryInterface(const void* iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!iid || memcmp(iid, &IID_IUnknown, sizeof(GUID)) != 0) return E_NOINTERFACE;
    AddRef();
    *out = this;
    return S_OK;
  }
  virtual uint32_t KVAPI AddRef() { return static_cast<uint32_t>(InterlockedIncrement(&refs)); }
  virtual uint32_t KVAPI Release() {
    const LONG left = InterlockedDecrement(&refs);
    if (left == 0) delete this;
    return static_cast<uint32_t>(left);
  }
};

// The session-service connection interface in its slot order.
struct KvComponentConnection {
  virtual int32_t KVAPI QueryInterface(const void* iid, void** out);  // 0
  virtual uint32_t KVAPI AddRef();                                     // 1
  virtual uint32_t KVAPI Release();                                    // 2
  virtual void KVAPI DeletingDestructor(uint32_t flags);               // 3
  virtual void* KVAPI Owner() { return owner; }                        // 4
  virtual int32_t KVAPI Slot5() { return 0; }
  virtual int32_t KVAPI Slot6() { return kFail; }
  virtual int32_t KVAPI Slot7(void** out) {
    if (out) *out = nullptr;
    return kNotImplemented;
  }
  virtual int32_t KVAPI PostMessage(void* message);                    // 8
  virtual int32_t KVAPI Slot9() { return kNotImplemented; }
  virtual int32_t KVAPI RegisterObject(OB_OBJECT* object);             // 10
  virtual int32_t KVAPI UnregisterObject(OB_OBJECT* object);           // 11
  virtual int32_t KVAPI Slot12() { return 0; }
  virtual int32_t KVAPI Close();                                       // 13
  virtual int32_t KVAPI Slot14() { return 0; }
  virtual OST_CONNECTION* KVAPI Partner() { return server; }           // 15
  virtual SMI_TRACE* KVAPI PartnerTrace() { return server ? server->trace : nullptr; }  // 16

  volatile LONG refs = 0;
  void* owner = nullptr;
  KvConnectionHelper* inner = nullptr;  // counted
  Node* head = nullptr;
  Node* tail = nullptr;
  uint32_t closing = 0;
  OB_LOCAL_SESSION* session = nullptr;  // counted
  OST_CONNECTION* server = nullptr;     // counted
  // The ORB session the proxies of references a hosted call receives use,
  // made on the first one; counted (it holds the server connection).
  OST_ORB_SESSION* orb = nullptr;
};

int32_t KVAPI KvComponentConnection::QueryInterface(const void* iid, void** out) {
  if (!out) return kNoInterface;
  *out = nullptr;
  if (iid && memcmp(iid, &IID_IUnknown, sizeof(GUID)) == 0) {
    if (closing || !inner) return kNoInterface;
    inner->AddRef();
    *out = inner;
    return 0;
  }
  if (iid && memcmp(iid, &KVDOB_GUID_SESSIONCONNECTION, sizeof(GUID)) == 0) {
    AddRef();
    *out = this;
    return 0;
  }
  return kNoInterface;
}

uint32_t KVAPI KvComponentConnection::AddRef() { return static_cast<uint32_t>(InterlockedIncrement(&refs)); }

uint32_t KVAPI KvComponentConnection::Release() {
  const LONG left = InterlockedDecrement(&refs);
  if (left == 0) DeletingDestructor(1);
  return static_cast<uint32_t>(left);
}

void KVAPI KvComponentConnection::DeletingDestructor(uint32_t flags) {
  if (session) session->Release();
  session = nullptr;
  if (inner) inner->Release();
  inner = nullptr;
  if (orb) {
    server->orb = nullptr;
    orb->Release();
  }
  orb = nullptr;
  if (server) server->Release();
  server = nullptr;
  while (head) {
    Node* next = head->next;
    free(head);
    head = next;
  }
  tail = nullptr;
  if (flags & 1) {
    this->~KvComponentConnection();
    free(this);
  }
}

namespace {

// The request holder a posted message's request travels in through the
// session's queue: a request of its own (a fresh sequence number, an empty
// call-chain identifier) that runs the one it holds.
class KvPostedRequest final : public OB_REQUEST {
 public:
  ~KvPostedRequest() override {
    if (held_) held_->Release();
  }
  void Hold(OB_REQUEST* request) {
    if (request) request->AddRef();
    if (held_) held_->Release();
    held_ = request;
  }
  int32_t KVAPI Execute(obThis* session) override { return held_ ? held_->Execute(session) : kFail; }
  int32_t KVAPI Abort(obThis* session) override { return held_ ? held_->Abort(session) : 0; }
  int32_t KVAPI Cancel(obThis* session) override { return held_ ? held_->Cancel(session) : 0; }
  int KVAPI IsSynchronous() override { return held_ ? held_->IsSynchronous() : 0; }
  int KVAPI IsLocal() override { return 0; }
  int KVAPI IsReply() override { return 0; }
  void KVAPI MarkObjects(obThis* session) override {
    if (held_) held_->MarkObjects(session);
  }

 private:
  OB_REQUEST* held_ = nullptr;  // counted
};

}  // namespace

// An incoming message: its target told whether the message is one-way,
// its request queued to the session in a holder of its own. A message
// without the message interface or its header posts nothing (0).
int32_t KVAPI KvComponentConnection::PostMessage(void* message) {
  DKV_INCOMING_MESSAGE* incoming = nullptr;
  if (!message || static_cast<DKV_INCOMING_MESSAGE*>(message)->QueryInterface(
                      &KVDOB_GUID_INCOMINGMESSAGE, reinterpret_cast<void**>(&incoming)) < 0 ||
      !incoming)
    return 0;
  DKV_INCOMING_HEADER* header = nullptr;
  if (incoming->GetHeader(&header) < 0 || !header) {
    incoming->Release();
    return 0;
  }
  DKV_INCOMING_TARGET* target = nullptr;
  if (incoming->GetTarget(&target) >= 0 && target) {
    if (header->delivering) header->delivering(header);
    target->oneway = header->reply_expected == 0 ? 1 : 0;
  } else {
    target = nullptr;
  }
  int32_t result = static_cast<int32_t>(0x8007000Eu);
  auto* holder = new (std::nothrow) KvPostedRequest;
  if (holder) {
    holder->Hold(incoming->GetPayload());
    holder->AddRef();
    result = session ? session->AddRequest(holder) : kFail;
    holder->Release();
  }
  incoming->Release();
  if (target) target->Release();
  return result;
}

int32_t KVAPI KvComponentConnection::RegisterObject(OB_OBJECT* object) {
  auto* node = static_cast<Node*>(malloc(sizeof(Node)));
  if (!node) return static_cast<int32_t>(0x8007000Eu);
  node->next = nullptr;
  node->previous = tail;
  node->object = object;
  if (tail) tail->next = node;
  else head = node;
  tail = node;
  return 0;
}

int32_t KVAPI KvComponentConnection::UnregisterObject(OB_OBJECT* object) {
  for (Node* n = head; n; n = n->next) {
    if (n->object != object) continue;
    if (n->previous) n->previous->next = n->next;
    else head = n->next;
    if (n->next) n->next->previous = n->previous;
    else tail = n->previous;
    free(n);
    break;
  }
  return 0;
}

int32_t KVAPI KvComponentConnection::Close() {
  closing = 1;
  while (head) {
    Node* n = head;
    head = n->next;
    if (head) head->previous = nullptr;
    else tail = nullptr;
    OB_OBJECT* object = n->object;
    free(n);
    if (object) object->destroy(0, 1);
  }
  closing = 0;
  return 0;
}

int32_t kvcomp_connection_make_proxy(KvComponentConnection* c, OstObjectRef* ref, const char* actual_class,
                                     const char* declared_class, OB_OBJECT** out) {
  *out = nullptr;
  if (!c->server || !c->session) return kFail;
  if (!c->orb) {
    // Never initialised: the references name their servers themselves, no
    // session with the session manager is needed to call them.
    OST_ORB_SESSION* made = ostorb_new(c->server);
    if (!made) return kFail;
    made->AddRef();
    c->orb = made;
    c->server->orb = made;  // the connection's errors and trace; not counted there
  }
  // The proxy's object word is the reference, which it keeps from here.
  return ob_create_remote_object(c->session, c->orb, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ref)),
                                 actual_class, declared_class, 1, out);
}

KvComponentConnection* kvcomp_connection_new(OB_LOCAL_SESSION* session) {
  void* memory = malloc(sizeof(KvComponentConnection));
  if (!memory) return nullptr;
  auto* c = new (memory) KvComponentConnection();
  if (session) {
    session->AddRef();
    c->session = session;
  }
  c->inner = new (std::nothrow) KvConnectionHelper(c);
  // The partner over the session's connect object without a script
  // instance; without one (or without memory) the field stays null.
  CONNECT_OBJECT* connect = session ? ostconn_make_connect(session) : nullptr;
  if (connect) {
    OST_CONNECTION* server = ostconn_new(session, connect, nullptr, nullptr);
    connect->Release();  // the connection holds its own reference
    if (server) {
      server->AddRef();
      c->server = server;
    }
  }
  return c;
}

ULONG kvcomp_connection_add_ref(KvComponentConnection* c) { return c->AddRef(); }
ULONG kvcomp_connection_release(KvComponentConnection* c) { return c->Release(); }

// The interface's operations the tests drive.
int32_t kvcomp_connection_query(KvComponentConnection* c, const void* iid, void** out) {
  return c->QueryInterface(iid, out);
}
int32_t kvcomp_connection_register(KvComponentConnection* c, OB_OBJECT* object) { return c->RegisterObject(object); }
int32_t kvcomp_connection_unregister(KvComponentConnection* c, OB_OBJECT* object) {
  return c->UnregisterObject(object);
}
int32_t kvcomp_connection_close(KvComponentConnection* c) { return c->Close(); }
int32_t kvcomp_connection_post(KvComponentConnection* c, void* message) { return c->PostMessage(message); }
