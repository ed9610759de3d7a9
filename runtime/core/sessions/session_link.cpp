// OB_SESSION_LINK: how one session holds another. Requests pass on to the
// target; the target learns on its own thread, through a connect-client
// and a disconnect-client request, which sessions hold it.
#include <stdlib.h>
#include <string.h>

#include "core/api/obinst.h"
#include "core/api/oblocalsession.h"
#include "core/api/obreqqueue.h"
#include "session_list.h"
#include "synchapi.h"

namespace {

// A request that adds (connect) or removes its session object from the
// clients of the serving session's local session.
class ClientRequest : public OB_REQUEST {
 public:
  // The request holds its own counted reference to the client until it is destroyed, so the
  // pointer stays valid while the request waits in the target's queue.
  ClientRequest(OB_SESSION* client, bool connect) : client_(client), connect_(connect) { client_->AddRef(); }
  ~ClientRequest() override { client_->Release(); }
  int32_t KVAPI Execute(obThis* session) override {
    OB_LOCAL_SESSION* ls = ob_get_local_session(session);
    if (connect_)
      ls->AddClient(client_);
    else
      ls->RemoveClient(client_);
    return 0;
  }
  int32_t KVAPI Abort(obThis*) override { return OB_E_FAIL; }
  int32_t KVAPI Cancel(obThis*) override { return 0; }
  int KVAPI IsSynchronous() override { return 0; }
  int KVAPI IsLocal() override { return 0; }
  int KVAPI IsReply() override { return 0; }
  void KVAPI MarkObjects(obThis*) override {}

 private:
  OB_SESSION* client_;
  bool connect_;
};

// A new request starts with a count of 0. The reference taken here keeps it alive across
// AddRequest even if the target takes and drops its own before returning; whichever Release brings
// the count back to 0 deletes it.
void send_client_request(OB_SESSION* target, OB_SESSION* client, bool connect) {
  auto* request = new ClientRequest(client, connect);
  request->AddRef();
  target->AddRequest(request);
  request->Release();
}

}  // namespace

// The link's own count starts at 0, so a holder has to call AddRef. The owner and the target are
// each held by a counted reference until the destructor.
OB_SESSION_LINK::OB_SESSION_LINK(OB_LOCAL_SESSION* owner_session, OB_SESSION* target_session, int connect)
    : owner(owner_session), target(target_session), refs(0), objects{} {
  InitializeCriticalSection(&lock);
  owner->AddRef();
  target->AddRef();
  if (connect) send_client_request(target, owner, true);
}

OB_SESSION_LINK::~OB_SESSION_LINK() {
  target->Release();
  owner->Release();
  ob_slist_clear(&objects);
  DeleteCriticalSection(&lock);
}

int32_t KVAPI OB_SESSION_LINK::QueryInterface(const uint8_t* iid, void** out) { return target->QueryInterface(iid, out); }

uint32_t KVAPI OB_SESSION_LINK::AddRef() { return (uint32_t)InterlockedIncrement((volatile LONG*)&refs); }

// Close has to come before the delete because it still uses owner and target, whose references the
// destructor gives back. The new count is kept in a local, so it can be returned after the link is
// gone.
uint32_t KVAPI OB_SESSION_LINK::Release() {
  LONG left = InterlockedDecrement((volatile LONG*)&refs);
  if (left == 0) {
    Close();
    delete this;
  }
  return (uint32_t)left;
}

OB_SESSION* KVAPI OB_SESSION_LINK::Self() { return this; }
int32_t KVAPI OB_SESSION_LINK::IsBusy() { return target->IsBusy(); }

int32_t KVAPI OB_SESSION_LINK::Close() {
  send_client_request(target, owner, false);
  owner->RemoveLink(this);
  return 0;
}

int32_t KVAPI OB_SESSION_LINK::CreateObject(const char* class_name, OB_OBJECT** out) {
  return target->CreateObject(class_name, out);
}
int32_t KVAPI OB_SESSION_LINK::AddRequest(OB_REQUEST* request) { return target->AddRequest(request); }
int32_t KVAPI OB_SESSION_LINK::CompleteCall() { return 0; }

// Remote objects answer the remote-object interface with themselves and
// take no reference.
int32_t KVAPI OB_SESSION_LINK::RegisterObject(OB_OBJECT* object) {
  void* remote = nullptr;
  // An object that does not answer this interface is left out of the list, and the call still
  // returns 0.
  if (object->query_interface(OB_IID_REMOTE_OBJECT, &remote) >= 0 && remote) {
    EnterCriticalSection(&lock);
    ob_slist_append(&objects, remote);
    LeaveCriticalSection(&lock);
  }
  return 0;
}

int32_t KVAPI OB_SESSION_LINK::UnregisterObject(OB_OBJECT* object) {
  EnterCriticalSection(&lock);
  void* remote = nullptr;
  if (object->query_interface(OB_IID_REMOTE_OBJECT, &remote) >= 0 && remote) ob_slist_remove(&objects, remote);
  LeaveCriticalSection(&lock);
  return 0;
}

// Works on a copy taken under the lock, so the destroy calls run without holding it and later
// changes to the list do not disturb the loop. For a remote proxy, destroy(1, 1) sends a release,
// not an explicit destroy, and the force argument deletes the proxy even if that send fails.
int32_t KVAPI OB_SESSION_LINK::DestroyObjects() {
  EnterCriticalSection(&lock);
  uint32_t count = 0;
  void** copy = ob_slist_copy(&objects, &count);
  LeaveCriticalSection(&lock);
  for (uint32_t i = 0; i < count; ++i) static_cast<OB_OBJECT*>(copy[i])->destroy(1, 1);
  free(copy);
  return 0;
}

void KVAPI OB_SESSION_LINK::Reserved() {}
OB_SESSION* KVAPI OB_SESSION_LINK::GetTarget() { return target; }
