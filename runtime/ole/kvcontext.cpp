// The context object: services registered under 16-byte identifiers in a
// hash table of 17 buckets made with the first entry (chains unordered,
// new nodes at the end), questions it cannot answer passed to its parent,
// and listeners told once when it closes.
#include <stdlib.h>
#include <string.h>
#include <objbase.h>
#include <windows.h>

#include <vector>

#include "kvcontext.h"

// {7A3C0210-4B56-11D2-9E31-0060084B5670}
const IID IID_KvContext = {0x7A3C0210u, 0x4B56, 0x11D2, {0x9E, 0x31, 0x00, 0x60, 0x08, 0x4B, 0x56, 0x70}};

namespace {

// The table never grows; further entries only lengthen the chains.
constexpr ULONG kBuckets = 17;

struct Node {
  Node* next;
  IID service;
  // Holds one reference while the node is in the table; null may be registered.
  IUnknown* object;
};

// The interface must stay the first member, since of() turns its address straight into the whole
// object.
struct Context {
  KvContext face;
  volatile LONG refs;
  Node** buckets;  // null while the table is empty
  ULONG bucket_count;
  IValueList* listeners;  // null when it could not be made
  // A counted reference, null for a root context.
  KvContext* parent;
  CRITICAL_SECTION lock;
};
Context* of(KvContext* c) { return reinterpret_cast<Context*>(c); }

// Folds the identifier's four words by XOR: words 20, 1, 0, 0 give 21, and 21 % 17 is bucket 4.
// The table must exist, because bucket_count is 0 before that and the remainder would divide by
// zero.
ULONG bucket_of(const Context* c, const IID* id) {
  uint32_t words[4];
  memcpy(words, id, sizeof words);
  return (words[0] ^ words[1] ^ words[2] ^ words[3]) % c->bucket_count;
}

// The node's link that holds the identifier, or null.
Node** find(Context* c, const IID* id) {
  if (c->buckets == nullptr) return nullptr;
  // Walking the links instead of the nodes lets RevokeService unlink the first node of a chain and
  // a later one in the same way.
  for (Node** at = &c->buckets[bucket_of(c, id)]; *at != nullptr; at = &(*at)->next)
    if (memcmp(&(*at)->service, id, sizeof *id) == 0) return at;
  return nullptr;
}

HRESULT STDMETHODCALLTYPE Query(KvContext* self, const IID* iid, void** out) {
  if (IsEqualGUID(iid, &IID_IUnknown) || IsEqualGUID(iid, &IID_KvContext)) {
    self->lpVtbl->AddRef(self);
    *out = self;
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE AddRef(KvContext* self) { return static_cast<ULONG>(InterlockedIncrement(&of(self)->refs)); }

ULONG STDMETHODCALLTYPE Release(KvContext* self) {
  Context* c = of(self);
  // The decremented value itself decides who destroys the object, so only one caller can see 0.
  const LONG left = InterlockedDecrement(&c->refs);
  if (left != 0) return static_cast<ULONG>(left);
  if (c->parent) c->parent->lpVtbl->Release(c->parent);
  // Close still needs the listener list and the buckets, so both are freed after it.
  self->lpVtbl->Close(self);
  DeleteCriticalSection(&c->lock);
  if (c->listeners) c->listeners->lpVtbl->Release(c->listeners);
  free(c->buckets);
  free(c);
  return 0;
}

HRESULT STDMETHODCALLTYPE QueryService(KvContext* self, const IID* service, void** out) {
  Context* c = of(self);
  // The own table wins, so a nested registration hides the parent's under the same identifier. The
  // caller receives its own reference.
  if (Node** at = find(c, service)) {
    (*at)->object->lpVtbl->AddRef((*at)->object);
    *out = (*at)->object;
    return S_OK;
  }
  // The question climbs from parent to parent until a context without one answers E_FAIL.
  if (c->parent) return c->parent->lpVtbl->QueryService(c->parent, service, out);
  return E_FAIL;
}

HRESULT STDMETHODCALLTYPE RegisterService(KvContext* self, const IID* service, IUnknown* object) {
  Context* c = of(self);
  if (Node** at = find(c, service)) {
    // The new reference first: the interface held may be the same one.
    if (object) object->lpVtbl->AddRef(object);
    if ((*at)->object) (*at)->object->lpVtbl->Release((*at)->object);
    (*at)->object = object;
    return S_OK;
  }
  if (c->buckets == nullptr) {
    c->buckets = static_cast<Node**>(calloc(kBuckets, sizeof(Node*)));
    if (c->buckets == nullptr) return E_OUTOFMEMORY;
    // Set only once the allocation has succeeded, so a count above 0 means the buckets exist.
    c->bucket_count = kBuckets;
  }
  auto* node = static_cast<Node*>(malloc(sizeof(Node)));
  if (node == nullptr) return E_OUTOFMEMORY;
  *node = Node{nullptr, *service, object};
  Node** end = &c->buckets[bucket_of(c, service)];
  while (*end != nullptr) end = &(*end)->next;
  *end = node;
  // Taken after the last step that can fail, so the error returns above have no reference to give
  // back.
  if (object) object->lpVtbl->AddRef(object);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE RevokeService(KvContext* self, const IID* service) {
  Node** at = find(of(self), service);
  if (at == nullptr) return E_FAIL;
  // The node leaves the chain before its object is released, so a lookup made during that release
  // no longer finds it.
  Node* gone = *at;
  *at = gone->next;
  if (gone->object) gone->object->lpVtbl->Release(gone->object);
  free(gone);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE Close(KvContext* self) {
  Context* c = of(self);
  // The listeners over a snapshot: one may leave while it is told.
  IEnumUnknown* each = nullptr;
  if (c->listeners && SUCCEEDED(c->listeners->lpVtbl->Enumerate(c->listeners, &each)) && each) {
    IUnknown* item = nullptr;
    ULONG got = 0;
    while (each->lpVtbl->Next(each, 1, &item, &got) == S_OK && got == 1) {
      // The cast relies on AddListener having put the listener's own pointer into the list as an
      // IUnknown.
      auto* listener = reinterpret_cast<KvContextListener*>(item);
      listener->lpVtbl->ContextClosing(listener);
      item->lpVtbl->Release(item);
    }
    each->lpVtbl->Release(each);
  }
  // The services let go of after the table is emptied, so that one that
  // asks the context while it goes finds nothing; the buckets stay.
  std::vector<IUnknown*> held;
  // Before the first registration the count is 0, and the null bucket pointer is not touched.
  for (ULONG b = 0; b < c->bucket_count; ++b) {
    while (Node* n = c->buckets[b]) {
      c->buckets[b] = n->next;
      // The node's reference moves to the vector and is given back below.
      held.push_back(n->object);
      free(n);
    }
  }
  for (IUnknown* object : held)
    if (object) object->lpVtbl->Release(object);
  // Listeners stay in the list, so a later Close, such as the one in the final Release, tells them
  // again.
  return S_OK;
}

HRESULT STDMETHODCALLTYPE AddListener(KvContext* self, KvContextListener* listener) {
  IValueList* list = of(self)->listeners;
  return list ? list->lpVtbl->AddTail(list, reinterpret_cast<IUnknown*>(listener)) : E_POINTER;
}

HRESULT STDMETHODCALLTYPE RemoveListener(KvContext* self, KvContextListener* listener) {
  IValueList* list = of(self)->listeners;
  return list ? list->lpVtbl->Remove(list, reinterpret_cast<IUnknown*>(listener)) : E_POINTER;
}

// The other methods of the table do not enter this lock; a caller brackets its own steps with Lock
// and Unlock, one Unlock for each Lock.
HRESULT STDMETHODCALLTYPE Lock(KvContext* self) {
  EnterCriticalSection(&of(self)->lock);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE Unlock(KvContext* self) {
  LeaveCriticalSection(&of(self)->lock);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE GetParent(KvContext* self, KvContext** out) {
  KvContext* parent = of(self)->parent;
  *out = parent;
  if (parent == nullptr) return E_FAIL;
  parent->lpVtbl->AddRef(parent);
  return S_OK;
}

// The entries are positional and must follow the order of the declared table.
const KvContextVtbl kTable = {Query,       AddRef,         Release, QueryService, RegisterService, RevokeService,
                              Close,       AddListener,    RemoveListener, Lock,   Unlock,          GetParent};

HRESULT make(KvContext* parent, KvContext** out) {
  *out = nullptr;
  auto* c = static_cast<Context*>(calloc(1, sizeof(Context)));
  if (c == nullptr) return E_OUTOFMEMORY;
  c->face.lpVtbl = &kTable;
  // The first reference belongs to the creator.
  c->refs = 1;
  // A missing list does not fail the creation: services still work, while adding or removing a
  // listener answers E_POINTER.
  if (FAILED(CreateList(&c->listeners))) c->listeners = nullptr;
  c->parent = parent;
  // Keeps the parent alive for as long as the nested context may ask it.
  if (parent) parent->lpVtbl->AddRef(parent);
  InitializeCriticalSection(&c->lock);
  *out = &c->face;
  return S_OK;
}

}  // namespace

HRESULT KVAPI KV_CreateContext(KvContext** out) { return make(nullptr, out); }

HRESULT KVAPI KV_CreateNestedContext(KvContext* parent, KvContext** out) { return make(parent, out); }
