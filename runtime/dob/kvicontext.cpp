// The context object: a session's context-service provider wrapped for the
// interface family, counted atomically.
#include <stdlib.h>
#include <winerror.h>

#include "dob/api/kvi.h"
#include "ole/api/kvcontextsvc.h"

namespace {

// Wraps a service provider in a counted object with two faces. The provider face hands the wrapped
// provider back, while the context face asks it for a named service on behalf of a requesting
// instance and returns the result as an instance of the session. Both faces share the atomic
// count, and the release that reaches zero calls Destroy, which gives the provider back.
struct ContextObject {
  // Must stay first, because from(KVIContext*) casts the face pointer directly.
  KVIContext primary;
  KVIContextProvider provider_face;
  void* provider;  // one reference held, or null
  uint32_t count;  // atomic
};

ContextObject* from(KVIContext* i) { return reinterpret_cast<ContextObject*>(i); }
ContextObject* from(KVIContextProvider* i) {
  return reinterpret_cast<ContextObject*>((char*)i - offsetof(ContextObject, provider_face));
}

// Leaves the caller's pointer untouched for an unknown interface; on success the added reference
// belongs to the caller.
int32_t query(ContextObject* c, const KVIID* iid, void** out) {
  if (!out || !iid) return KVRESULT_FAIL;
  if (KVUtil_IsEqualKVIID(iid, &IID_KVIBase) || KVUtil_IsEqualKVIID(iid, &IID_KVIContext))
    *out = &c->primary;
  else if (KVUtil_IsEqualKVIID(iid, &IID_KVIContextProvider))
    *out = &c->provider_face;
  else
    return KVRESULT_FAIL;
  __atomic_add_fetch(&c->count, 1, __ATOMIC_SEQ_CST);
  return 0;
}
uint32_t add_ref(ContextObject* c) { return __atomic_add_fetch(&c->count, 1, __ATOMIC_SEQ_CST); }
uint32_t release(ContextObject* c) {
  // The decision to destroy uses the value returned by this one atomic step, so only one thread
  // can see zero. Reading count again afterwards would break that.
  uint32_t left = __atomic_sub_fetch(&c->count, 1, __ATOMIC_SEQ_CST);
  if (left == 0) c->primary.ops->Destroy(&c->primary);
  return left;
}

int32_t KVAPI c_query(KVIUnknown* i, const KVIID* iid, void** out) { return query(from((KVIContext*)i), iid, out); }
uint32_t KVAPI c_add_ref(KVIUnknown* i) { return add_ref(from((KVIContext*)i)); }
uint32_t KVAPI c_release(KVIUnknown* i) { return release(from((KVIContext*)i)); }
// One of the runtime's context services for the requesting instance,
// handed out as a component instance of the session.
int32_t KVAPI c_get_context_service(KVIContext* i, void* session, KVIString* name, void* requester, void** out) {
  // The cast needs the wrapped object to be a KvServiceProvider. A context made without a provider
  // fails on the next line.
  auto* provider = static_cast<KvServiceProvider*>(from(i)->provider);
  if (!provider || !session || !name || !requester || !out) return KVRESULT_FAIL;
  KVISessionRuntime* session_face = nullptr;
  KVIInstanceRuntime* requester_face = nullptr;
  obThis* runtime = nullptr;
  void* caller = nullptr;
  OB_OBJECT* service = nullptr;
  KVIInstanceRuntime* made = nullptr;
  // From here each step runs only while status is 0, so any failure falls through to the shared
  // releases at the end.
  int32_t status = kvi_query(session, &IID_KVISessionRuntime, (void**)&session_face);
  if (status == 0) status = kvi_query(requester, &IID_KVIInstanceRuntime, (void**)&requester_face);
  if (status == 0) status = session_face->ops->GetRuntime(session_face, &runtime);
  const char* text = kvi_string_text(name);
  if (status == 0 && !text) status = KVRESULT_FAIL;
  if (status == 0) status = requester_face->ops->GetObjectInstance(requester_face, &caller);
  // A successful call that yields no service also counts as failure, so a null service does not
  // reach CreateKVIInstanceRuntime.
  if (status == 0 && (FAILED(provider->vtbl->GetService(provider, runtime, text, (OB_OBJECT*)caller, &service)) || !service))
    status = KVRESULT_FAIL;
  if (status == 0) status = CreateKVIInstanceRuntime(service, session, &made);
  if (status == 0) {
    // Exchanges the runtime face for the instance face: the query adds the caller's reference and
    // the release drops the one from creation.
    status = kvi_query(made, &IID_KVIInstance, out);
    kvi_release(made);
  }
  // The pointers started as null, so only the interfaces actually obtained are released.
  if (requester_face) kvi_release(requester_face);
  if (session_face) kvi_release(session_face);
  return status;
}
void KVAPI c_destroy(KVIContext* i) {
  if (from(i)->provider) kvi_release(from(i)->provider);
  free(from(i));
}
const KVIContextOps kOps = {c_query, c_add_ref, c_release, c_get_context_service, c_destroy};

int32_t KVAPI p_query(KVIUnknown* i, const KVIID* iid, void** out) {
  return query(from((KVIContextProvider*)i), iid, out);
}
uint32_t KVAPI p_add_ref(KVIUnknown* i) { return add_ref(from((KVIContextProvider*)i)); }
uint32_t KVAPI p_release(KVIUnknown* i) { return release(from((KVIContextProvider*)i)); }
// Without a provider this still succeeds and hands out null; otherwise the caller owns the added
// reference and must release it.
int32_t KVAPI p_get_provider(KVIContextProvider* i, void** out) {
  if (!out) return KVRESULT_FAIL;
  *out = from(i)->provider;
  if (*out) kvi_addref(*out);
  return 0;
}
const KVIContextProviderOps kProviderOps = {p_query, p_add_ref, p_release, p_get_provider};

}  // namespace

extern "C" {

// Returns the provider face with one reference; a caller that wants the context face queries for
// it. A null provider is accepted.
int32_t KVAPI CreateKVIContextRuntime(void* provider, KVIContextProvider** out) {
  if (!out) return KVRESULT_FAIL;
  *out = nullptr;
  ContextObject* c = (ContextObject*)calloc(1, sizeof(ContextObject));
  if (!c) return KVRESULT_FAIL;
  c->primary.ops = &kOps;
  c->provider_face.ops = &kProviderOps;
  c->provider = provider;
  // Takes a reference of its own, so the caller keeps and later releases the one it had.
  if (provider) kvi_addref(provider);
  c->count = 1;
  *out = &c->provider_face;
  return 0;
}

}  // extern "C"
