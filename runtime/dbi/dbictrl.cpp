// The database control object and the debug view's entry points. The object
// is one allocation from the general allocator; its count changes only by
// interlocked operations, the other fields are not guarded.
#include <string.h>

#include "heapkit.h"
#include "kvdbctrl.h"
#include "synchapi.h"

extern "C" const IID IID_IKVDBControl = {0x5C1D0A70, 0x4B56, 0x11D2, {0x9E, 0x31, 0x00, 0x60, 0x08, 0x4B, 0x44, 0x43}};

namespace {

struct DBControl {
  const IKVDBControlVtbl* vtbl;
  IValueString* first;
  IValueString* second;
  IUnknown* parent;
  LONG refs;
  LONG kind;
  DWORD handle;
  IUnknown* object;
  IUnknown* object2;
  DWORD pair;
};

DBControl* self_of(IKVDBControl* self) { return reinterpret_cast<DBControl*>(self); }

template <typename T>
T* held(T* iface) {
  if (iface) reinterpret_cast<IUnknown*>(iface)->lpVtbl->AddRef(reinterpret_cast<IUnknown*>(iface));
  return iface;
}

template <typename T>
void let_go(T* iface) {
  if (iface) reinterpret_cast<IUnknown*>(iface)->lpVtbl->Release(reinterpret_cast<IUnknown*>(iface));
}

// Keeps the new interface with a reference in place of the old one.
template <typename T>
void replace(T*& field, T* iface) {
  T* old = field;
  field = held(iface);
  let_go(old);
}

template <typename T>
HRESULT hand_out(T* iface, T** out) {
  if (!out) return E_INVALIDARG;
  *out = held(iface);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE QueryInterface(IKVDBControl* self, const IID* iid, void** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (!iid || (memcmp(iid, &IID_IUnknown, sizeof *iid) != 0 && memcmp(iid, &IID_IKVDBControl, sizeof *iid) != 0))
    return E_NOINTERFACE;
  *out = held(self);
  return S_OK;
}

ULONG STDMETHODCALLTYPE AddRef(IKVDBControl* self) { return (ULONG)InterlockedIncrement(&self_of(self)->refs); }

ULONG STDMETHODCALLTYPE Release(IKVDBControl* self) {
  DBControl* c = self_of(self);
  const LONG refs = InterlockedDecrement(&c->refs);
  if (refs != 0) return (ULONG)refs;
  let_go(c->object);
  let_go(c->object2);
  let_go(c->first);
  let_go(c->second);
  let_go(c->parent);
  hk_free(c);
  return 0;
}

HRESULT STDMETHODCALLTYPE GetParent(IKVDBControl* self, IUnknown** out) { return hand_out(self_of(self)->parent, out); }

HRESULT STDMETHODCALLTYPE SetParent(IKVDBControl* self, IUnknown* parent) {
  if (!parent) return E_INVALIDARG;
  replace(self_of(self)->parent, parent);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE GetKind(IKVDBControl* self, LONG* out) {
  if (!out) return E_INVALIDARG;
  *out = self_of(self)->kind;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE GetFirstText(IKVDBControl* self, IValueString** out) {
  return hand_out(self_of(self)->first, out);
}

HRESULT STDMETHODCALLTYPE GetSecondText(IKVDBControl* self, IValueString** out) {
  return hand_out(self_of(self)->second, out);
}

HRESULT STDMETHODCALLTYPE GetObject(IKVDBControl* self, IUnknown** out) { return hand_out(self_of(self)->object, out); }

HRESULT STDMETHODCALLTYPE GetHandle(IKVDBControl* self, DWORD* out) {
  if (!out) return E_INVALIDARG;
  *out = self_of(self)->handle;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE GetObjectPair(IKVDBControl* self, DWORD* value, IUnknown** object, IUnknown** second) {
  if (!value || !object || !second) return E_INVALIDARG;
  DBControl* c = self_of(self);
  *value = c->pair;
  *object = held(c->object);
  *second = held(c->object2);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE SetObject(IKVDBControl* self, IUnknown* object) {
  if (!object) return E_INVALIDARG;
  DBControl* c = self_of(self);
  replace(c->object, object);
  c->kind = KVDBCONTROL_OBJECT;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE SetHandle(IKVDBControl* self, DWORD handle) {
  if (!handle) return E_INVALIDARG;
  DBControl* c = self_of(self);
  c->handle = handle;
  c->kind = KVDBCONTROL_HANDLE;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE SetObjectPair(IKVDBControl* self, DWORD value, IUnknown* object, IUnknown* second) {
  if (!object) return E_INVALIDARG;
  DBControl* c = self_of(self);
  c->pair = value;
  replace(c->object, object);
  replace(c->object2, second);
  c->kind = KVDBCONTROL_OBJECT_PAIR;
  return S_OK;
}

const IKVDBControlVtbl kVtbl = {QueryInterface, AddRef,     Release,       GetParent, SetParent,
                                GetKind,        GetFirstText, GetSecondText, GetObject, GetHandle,
                                GetObjectPair,  SetObject,  SetHandle,     SetObjectPair};

}  // namespace

HRESULT KVAPI KV_CreateDBControl(LONG kind, LPCSTR first, LPCSTR second, IKVDBControl** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  auto* c = (DBControl*)hk_alloc(hk_default_pool(), sizeof(DBControl), HK_ZEROINIT);
  if (!c) return E_OUTOFMEMORY;
  c->vtbl = &kVtbl;
  c->refs = 1;
  c->kind = kind;
  if ((first && CreateString(first, &c->first) != S_OK) || (second && CreateString(second, &c->second) != S_OK)) {
    Release(reinterpret_cast<IKVDBControl*>(c));
    return E_OUTOFMEMORY;
  }
  *out = reinterpret_cast<IKVDBControl*>(c);
  return S_OK;
}

void KVAPI DBGVW_AddINT(void) {}
void KVAPI DBGVW_AddLPTSTR(void) {}
void KVAPI DBGVW_Remove(void) {}
void KVAPI DBGVW_Show(void) {}
LRESULT KVAPI DBGVW_DlgProc(HWND, UINT, WPARAM, LPARAM) { return 0; }
