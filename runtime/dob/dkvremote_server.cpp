// DKV_REMOTE_SERVER: the peer's session as the object manager's proxies
// see it. Proxies register here; their calls come as call requests whose
// call data marshal them over the owner's connection; disconnecting the
// owner disconnects every proxy.
#include <stdlib.h>
#include <string.h>

#include <new>

#include "core/api/obremotecreate.h"
#include "core/api/obsession.h"
#include "dob/api/dkvconn.h"

namespace {

// The proxies' call factory: one call data over a new marshaller of the
// remote server's factory per call.
class RemoteCalls final : public OB_CALL_FACTORY {
 public:
  explicit RemoteCalls(DKV_REMOTE_SERVER* server) : OB_CALL_FACTORY(server->Owner()->LocalSession()), server_(server) {}
  int32_t KVAPI Create(OB_SESSION*, OB_CALL_DATA** out) override {
    *out = nullptr;
    DKV_MARSHALING* m = nullptr;
    if (!server_->Owner() || server_->MarshalingFactory()->Create(&m) < 0 || !m) return DKV_E_FAIL;
    *out = dkv_new_call(m, server_, 0, server_->Owner()->LocalSession()->GetContext());
    m->Release();
    return *out ? 0 : DKV_E_FAIL;
  }

 private:
  DKV_REMOTE_SERVER* server_;  // not counted: it owns this factory
};

}  // namespace

DKV_REMOTE_SERVER::DKV_REMOTE_SERVER(DKV_ConnectionBase* owner, uint32_t peerSessionId)
    : owner_(owner), peerSessionId_(peerSessionId) {}

DKV_REMOTE_SERVER* DKV_REMOTE_SERVER::Create(DKV_ConnectionBase* owner, uint32_t peerSessionId) {
  if (!owner || !owner->LocalSession()) return nullptr;
  auto* server = new (std::nothrow) DKV_REMOTE_SERVER(owner, peerSessionId);
  if (!server) return nullptr;
  server->factory_ = new (std::nothrow) DKV_MARSHALING_FACTORY(owner, owner->LocalSession(), owner->Connection());
  auto* calls = new (std::nothrow) RemoteCalls(server);
  if (calls) calls->AddRef();
  server->calls_ = calls;
  server->AddRef();
  if (!server->factory_ || !server->calls_) {
    server->Release();
    return nullptr;
  }
  return server;
}

DKV_REMOTE_SERVER::~DKV_REMOTE_SERVER() {
  while (WaitingCall* call = waiting_) {
    waiting_ = call->next;
    if (call->reading) dkvsess_end_reading_wait(call->reading);
    delete call;
  }
  if (calls_) calls_->Release();
  if (factory_) factory_->Release();
  for (OB_SLIST_NODE* n = proxies_.head; n;) {
    OB_SLIST_NODE* next = n->next;
    free(n);
    n = next;
  }
}

int32_t KVAPI DKV_REMOTE_SERVER::QueryInterface(const uint8_t* iid, void** out) {
  *out = nullptr;
  if (!closing_ && owner_ && calls_ && memcmp(iid, OB_IID_CALL_FACTORY, 16) == 0) {
    calls_->AddRef();
    *out = calls_;
    return 0;
  }
  return DKV_E_NOINTERFACE;
}

uint32_t KVAPI DKV_REMOTE_SERVER::AddRef() { return static_cast<uint32_t>(InterlockedIncrement(&references_)); }

uint32_t KVAPI DKV_REMOTE_SERVER::Release() {
  const long left = InterlockedDecrement(&references_);
  if (left == 0) delete this;
  return static_cast<uint32_t>(left);
}

OB_SESSION* KVAPI DKV_REMOTE_SERVER::Self() { return this; }
int32_t KVAPI DKV_REMOTE_SERVER::IsBusy() { return 0; }
int32_t KVAPI DKV_REMOTE_SERVER::Close() { return DKV_E_FAIL; }
int32_t KVAPI DKV_REMOTE_SERVER::DestroyObjects() { return 0; }
DKV_REMOTE_SERVER* KVAPI DKV_REMOTE_SERVER::GetRemoteServer() { return this; }

int32_t KVAPI DKV_REMOTE_SERVER::CreateObject(const char* class_name, OB_OBJECT** out) {
  if (!owner_) {
    *out = nullptr;
    return DKV_E_FAIL;
  }
  return owner_->CreateInstance(class_name, nullptr, out, 0);
}

// A synchronous call's caller (the session's thread, which alone touches
// the list) waits for its reply next, until CompleteCall: the wait reads
// the connection from before the request goes out. A request handed over
// again (sent again) is the same call.
int32_t KVAPI DKV_REMOTE_SERVER::AddRequest(OB_REQUEST* request) {
  OB_LOCAL_SESSION* local = owner_ ? owner_->LocalSession() : nullptr;
  if (local && local->session && ob_is_session_thread(local->session) && request && request->IsSynchronous() &&
      !(waiting_ && waiting_->request == request)) {
    auto* call = new (std::nothrow) WaitingCall{request, GetCurrentThreadId(), nullptr, waiting_};
    if (call) {
      call->reading = dkvsess_begin_reading_wait(owner_->LocalSession(), owner_->Connection());
      waiting_ = call;
    }
  }
  return owner_ ? owner_->PostMessage(request) : DKV_E_FAIL;
}

int32_t KVAPI DKV_REMOTE_SERVER::CompleteCall() {
  if (WaitingCall* call = waiting_; call && call->thread == GetCurrentThreadId()) {
    waiting_ = call->next;
    if (call->reading) dkvsess_end_reading_wait(call->reading);
    delete call;
  }
  return owner_ ? owner_->EndCall() : 0;
}

int32_t KVAPI DKV_REMOTE_SERVER::RegisterObject(OB_OBJECT* proxy) {
  auto* node = static_cast<OB_SLIST_NODE*>(malloc(sizeof(OB_SLIST_NODE)));
  if (!node) return DKV_E_FAIL;
  *node = {nullptr, proxies_.tail, proxy};
  (proxies_.tail ? proxies_.tail->next : proxies_.head) = node;
  proxies_.tail = node;
  ++proxies_.count;
  return 0;
}

int32_t KVAPI DKV_REMOTE_SERVER::UnregisterObject(OB_OBJECT* proxy) {
  for (OB_SLIST_NODE* n = proxies_.head; n; n = n->next) {
    if (n->item != proxy) continue;
    (n->prev ? n->prev->next : proxies_.head) = n->next;
    (n->next ? n->next->prev : proxies_.tail) = n->prev;
    --proxies_.count;
    free(n);
    break;
  }
  return 0;
}

OB_OBJECT* DKV_REMOTE_SERVER::FindProxy(uint32_t instanceId) const {
  for (OB_SLIST_NODE* n = proxies_.head; n; n = n->next) {
    uint32_t word = 0;
    auto* proxy = static_cast<OB_OBJECT*>(n->item);
    if (proxy && ob_remote_object_word(proxy, &word) == 0 && word == instanceId) return proxy;
  }
  return nullptr;
}

void DKV_REMOTE_SERVER::Detach() { owner_ = nullptr; }

int32_t KVAPI DKV_REMOTE_SERVER::DisconnectAll() {
  closing_ = 1;
  AddRef();
  while (OB_SLIST_NODE* n = proxies_.head) {
    auto* proxy = static_cast<OB_OBJECT*>(n->item);
    proxies_.head = n->next;
    (proxies_.head ? proxies_.head->prev : proxies_.tail) = nullptr;
    --proxies_.count;
    free(n);
    // Closing: the proxy's destroy request finds no call factory, so it
    // ends here without a message.
    if (proxy) proxy->destroy(0, 1);
  }
  closing_ = 0;
  Release();
  return 0;
}
