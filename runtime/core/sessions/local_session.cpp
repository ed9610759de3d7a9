// OB_LOCAL_SESSION: the session object of a session of this process. It
// reaches the session only through its queue and its own operations; what
// must run in the session itself is sent there as a request.
#include <stdlib.h>
#include <string.h>

#include "core/api/obgroup.h"
#include "core/api/obinst.h"
#include "core/api/oblocalsession.h"
#include "core/api/obmgr.h"
#include "core/api/obsearch.h"
#include "core/api/obsession.h"
#include "core/api/obtypedef.h"
#include "obmgr_internal.h"
#include "session_list.h"
#include "synchapi.h"

OB_SESSION::~OB_SESSION() {}

int32_t KVAPI OB_SESSION::DestroyObjects() { return 0; }

OB_LOCAL_SESSION::OB_LOCAL_SESSION()
    : refs(0), session(nullptr), owns_runtime(0), activated(0), state(OB_LSESSION_OPEN), pool(nullptr),
      handles{}, links{}, clients{}, factory(nullptr) {
  InitializeCriticalSection(&lock);
}

OB_LOCAL_SESSION::~OB_LOCAL_SESSION() {
  if (factory) factory->Release();
  DeleteCriticalSection(&lock);
  ob_slist_clear(&handles);
  ob_slist_clear(&links);
  ob_slist_clear(&clients);
}

int32_t KVAPI OB_LOCAL_SESSION::QueryInterface(const uint8_t* iid, void** out) {
  if (memcmp(iid, OB_IID_CALL_FACTORY, 16) == 0) {
    factory->AddRef();
    *out = factory;
    return 0;
  }
  if (memcmp(iid, OB_IID_SESSION, 16) == 0) {
    AddRef();
    *out = static_cast<OB_SESSION*>(this);
    return 0;
  }
  *out = nullptr;
  return OB_E_NOINTERFACE;
}

uint32_t KVAPI OB_LOCAL_SESSION::AddRef() { return (uint32_t)InterlockedIncrement((volatile LONG*)&refs); }

// The last release closes the session object; it is deleted by Detach, or
// here when Detach already ran.
uint32_t KVAPI OB_LOCAL_SESSION::Release() {
  if (InterlockedDecrement((volatile LONG*)&refs) == 0) Close();
  return 0;
}

OB_SESSION* KVAPI OB_LOCAL_SESSION::Self() { return this; }

int32_t KVAPI OB_LOCAL_SESSION::IsBusy() {
  auto* queue = static_cast<OB_REQUEST_QUEUE*>(session ? session->request_queue : nullptr);
  return queue ? queue->IsBusy() : 0;
}

int32_t KVAPI OB_LOCAL_SESSION::Close() {
  if (state == OB_LSESSION_DETACHED) {
    delete this;
    return 0;
  }
  EnterCriticalSection(&lock);
  if (state == OB_LSESSION_OPEN) state = OB_LSESSION_CLOSED;
  LeaveCriticalSection(&lock);
  return 0;
}

int32_t KVAPI OB_LOCAL_SESSION::CreateObject(const char* class_name, OB_OBJECT** out) {
  *out = nullptr;
  if (!session) return OB_E_FAIL;
  OT_DATA_NODE made{};
  int32_t status = ob_create_object_using(session, &made, nullptr, class_name);
  *out = status >= 0 ? reinterpret_cast<OB_OBJECT*>((uintptr_t)made.value) : nullptr;
  return status;
}

// A session object whose runtime has ended takes no request.
int32_t KVAPI OB_LOCAL_SESSION::AddRequest(OB_REQUEST* request) {
  return session ? ob_add_request(session, request) : OB_E_FAIL;
}

int32_t KVAPI OB_LOCAL_SESSION::CompleteCall() { return 0; }
int32_t KVAPI OB_LOCAL_SESSION::RegisterObject(OB_OBJECT*) { return 0; }
int32_t KVAPI OB_LOCAL_SESSION::UnregisterObject(OB_OBJECT*) { return 0; }

// Each link destroys the remote objects made through it; the walk runs over
// a copy, since a link may leave the list meanwhile.
int32_t KVAPI OB_LOCAL_SESSION::DestroyObjects() {
  EnterCriticalSection(&lock);
  uint32_t count = 0;
  void** copy = ob_slist_copy(&links, &count);
  LeaveCriticalSection(&lock);
  for (uint32_t i = 0; i < count; ++i) static_cast<OB_SESSION_LINK*>(copy[i])->DestroyObjects();
  free(copy);
  return 0;
}

obThis* KVAPI OB_LOCAL_SESSION::GetContext() { return session; }

int32_t KVAPI OB_LOCAL_SESSION::Activate() {
  if (!session) return OB_E_FAIL;
  activated = 1;
  ob_activate_session(session);
  return 0;
}

// The runtime ends: the context gives back its reference. With other
// references left the object lives on, detached, until the last release.
int32_t KVAPI OB_LOCAL_SESSION::Detach() {
  if (!owns_runtime && session) ob_store_local_session(session, nullptr);
  // The context ends after this: a holder of a reference left reaches no
  // runtime through the object any more.
  session = nullptr;
  if (InterlockedDecrement((volatile LONG*)&refs) == 0) {
    delete this;
  } else {
    EnterCriticalSection(&lock);
    state = OB_LSESSION_DETACHED;
    LeaveCriticalSection(&lock);
  }
  return 0;
}

int32_t KVAPI OB_LOCAL_SESSION::FindInstanceHandle(uint32_t number, OB_INSTANCE_HANDLE** out) {
  int32_t status = OB_E_NOHANDLE;
  EnterCriticalSection(&lock);
  *out = nullptr;
  for (OB_SLIST_NODE* n = handles.head; n; n = n->next) {
    auto* h = static_cast<OB_INSTANCE_HANDLE*>(n->item);
    if (h->GetNumber() != number) continue;
    h->AddRef();
    *out = h;
    status = 0;
    break;
  }
  LeaveCriticalSection(&lock);
  return status;
}

namespace {
OB_APPSERVER_HANDLE_MAKER g_appserver_handles = nullptr;
}  // namespace

OBEXPORT OB_APPSERVER_HANDLE_MAKER OBAPI ob_set_appserver_handle_maker(OB_APPSERVER_HANDLE_MAKER maker) {
  OB_APPSERVER_HANDLE_MAKER before = g_appserver_handles;
  g_appserver_handles = maker;
  return before;
}

int32_t KVAPI OB_LOCAL_SESSION::GetInstanceHandle(OB_OBJECT* instance, OB_INSTANCE_HANDLE** out, uint32_t kind) {
  int32_t status = 0;
  EnterCriticalSection(&lock);
  *out = nullptr;
  for (OB_SLIST_NODE* n = handles.head; n && !*out; n = n->next) {
    auto* h = static_cast<OB_INSTANCE_HANDLE*>(n->item);
    if (h->GetInstance() != instance) continue;
    h->AddRef();
    *out = h;
  }
  if (!*out) {
    OB_INSTANCE_HANDLE* h = kind == OB_HANDLE_KIND_APPSERVER && g_appserver_handles
                                ? g_appserver_handles(this, instance)
                                : new OB_INSTANCE_HANDLE(this, instance);
    if (!h) {
      LeaveCriticalSection(&lock);
      return OB_E_FAIL;
    }
    h->AddRef();
    if (ob_slist_append(&handles, h) < 0) {
      status = OB_E_FAIL;
      h->Release();
    } else {
      *out = h;
    }
  }
  LeaveCriticalSection(&lock);
  return status;
}

int32_t KVAPI OB_LOCAL_SESSION::RemoveInstanceHandle(OB_INSTANCE_HANDLE* handle) {
  EnterCriticalSection(&lock);
  ob_slist_remove(&handles, handle);
  LeaveCriticalSection(&lock);
  return 0;
}

int32_t KVAPI OB_LOCAL_SESSION::ExpectReply(uint32_t sequence_number) {
  return session ? ob_expect_reply(session, sequence_number) : OB_E_FAIL;
}
int32_t KVAPI OB_LOCAL_SESSION::WaitForReply(OB_REQUEST** out) { return session ? ob_wait_for_reply(session, out) : OB_E_FAIL; }
int32_t KVAPI OB_LOCAL_SESSION::AbortReplyWaits() { return session ? ob_abort_reply_waits(session) : OB_E_FAIL; }
void KVAPI OB_LOCAL_SESSION::Lock() { EnterCriticalSection(&lock); }
void KVAPI OB_LOCAL_SESSION::Unlock() { LeaveCriticalSection(&lock); }

int32_t KVAPI OB_LOCAL_SESSION::GetLink(OB_SESSION* target, OB_SESSION_LINK** out) {
  EnterCriticalSection(&lock);
  for (OB_SLIST_NODE* n = links.head; n; n = n->next) {
    auto* link = static_cast<OB_SESSION_LINK*>(n->item);
    if (link->GetTarget() != target) continue;
    link->AddRef();
    *out = link;
    LeaveCriticalSection(&lock);
    return 0;
  }
  LeaveCriticalSection(&lock);
  void* iface = nullptr;
  if (target->QueryInterface(OB_IID_SESSION, &iface) < 0 || !iface) return 0;
  auto* session_iface = static_cast<OB_SESSION*>(iface);
  auto* link = new OB_SESSION_LINK(this, session_iface, 1);
  EnterCriticalSection(&lock);
  ob_slist_append(&links, link);
  LeaveCriticalSection(&lock);
  link->AddRef();
  *out = link;
  session_iface->Release();
  return 0;
}

int32_t KVAPI OB_LOCAL_SESSION::RemoveLink(OB_SESSION_LINK* link) {
  EnterCriticalSection(&lock);
  ob_slist_remove(&links, link);
  LeaveCriticalSection(&lock);
  return 0;
}

int32_t KVAPI OB_LOCAL_SESSION::AddClient(OB_SESSION* client) {
  EnterCriticalSection(&lock);
  ob_slist_append(&clients, client);
  LeaveCriticalSection(&lock);
  return 0;
}

int32_t KVAPI OB_LOCAL_SESSION::RemoveClient(OB_SESSION* client) {
  EnterCriticalSection(&lock);
  ob_slist_remove(&clients, client);
  LeaveCriticalSection(&lock);
  return 0;
}

uint32_t KVAPI OB_LOCAL_SESSION::GetState() { return state; }

int32_t KVAPI OB_LOCAL_SESSION::GetRuntimeClass(const char* class_name, OB_RUNTIME_CLASS** out) {
  if (!session) return OB_E_FAIL;
  int enum_flag = 0;
  OB_CLASS_HNDL cls = ob_get_class_from_name(session, class_name, &enum_flag);
  if (OB_HNDL_CLASS(cls) == OB_NO_CLASS) return 0;
  session->rt_error_id = 0;
  OB_GROUP* group = OB_HNDL_GROUP(cls) == 0xFFFF ? nullptr : ob_group_data_srch(session, OB_HNDL_GROUP(cls));
  *out = ob_get_runtime_class(session, group, OB_HNDL_CLASS(cls));
  return 0;
}

OBEXPORT OB_LOCAL_SESSION* OBAPI ob_get_local_session(obThis* ctx) {
  // Asked on every call between sessions: once made, it is read without the
  // lock, which only keeps two first askers from each making one.
  if (OB_LOCAL_SESSION* made = ob_local_session_word(ctx)) return made;
  ob_enter_critical_section(ctx);
  auto* ls = ctx->local_session;
  if (!ls) {
    ls = new OB_LOCAL_SESSION();
    ls->session = ctx;
    ls->factory = new OB_CALL_FACTORY(ls);
    ls->factory->AddRef();
    // The context holds one reference while its runtime lives, so that the
    // release of a passing holder does not close a session in use.
    ls->AddRef();
    ob_store_local_session(ctx, ls);
  }
  ob_leave_critical_section(ctx);
  return ls;
}

OBEXPORT void OBAPI ob_detach_local_session(obThis* ctx) {
  auto* ls = ctx->local_session;
  if (ls) ls->Detach();
}
