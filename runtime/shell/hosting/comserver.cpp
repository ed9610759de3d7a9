// The external-access server of an executable session: the class objects
// of the entry class, the Rowscriber access class and the rich-text access
// class, registered for multiple use in process and for other threads, so
// that a client thread reaches them through the apartments and its calls
// run on the session's GUI thread. Nothing outside the process reaches
// them.
#include <stdlib.h>

#include <atomic>
#include <new>

#include "extaccess_local.h"
#include "kvoleguids.h"
#include "shell/api/fnxcom.h"

namespace {

// A class object making the objects of one class.
struct ClassFactory {
  const IClassFactoryVtbl* vtbl;
  std::atomic<LONG> refs;
  const GUID* clsid;
};

ClassFactory* of(IClassFactory* face) { return reinterpret_cast<ClassFactory*>(face); }

HRESULT STDMETHODCALLTYPE factory_qi(IClassFactory* self, const IID* iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!iid || (!IsEqualGUID(iid, &IID_IUnknown) && !IsEqualGUID(iid, &IID_IClassFactory))) return E_NOINTERFACE;
  ++of(self)->refs;
  *out = self;
  return S_OK;
}

ULONG STDMETHODCALLTYPE factory_add_ref(IClassFactory* self) { return (ULONG)++of(self)->refs; }

ULONG STDMETHODCALLTYPE factory_release(IClassFactory* self) {
  const LONG left = --of(self)->refs;
  if (left == 0) delete of(self);
  return (ULONG)left;
}

HRESULT STDMETHODCALLTYPE factory_create(IClassFactory* self, IUnknown* outer, const IID* iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (outer) return CLASS_E_NOAGGREGATION;
  ExtAccessObject* made = extaccess_new(*of(self)->clsid);
  if (!made) return E_OUTOFMEMORY;
  const HRESULT hr = extaccess_qi(made, iid, out);
  extaccess_release(made);
  return hr;
}

HRESULT STDMETHODCALLTYPE factory_lock(IClassFactory*, BOOL) { return S_OK; }

const IClassFactoryVtbl kFactoryVtbl = {factory_qi, factory_add_ref, factory_release, factory_create, factory_lock};

const GUID* const kClasses[] = {&KVOLE_GUID_EXTACCESS, &KVOLE_GUID_ROWSCRIBERACCESS, &KVOLE_GUID_RICHTEXTACCESS};
constexpr int kCount = 3;

}  // namespace

struct FNX_COMSERVER {
  IClassFactory* factories[kCount];
  DWORD cookies[kCount];  // 0: not registered
};

FNX_COMSERVER* KVAPI FNX_ComServerCreate(void) {
  FNX_COMSERVER* server = (FNX_COMSERVER*)calloc(1, sizeof(FNX_COMSERVER));
  if (!server) return nullptr;
  for (int k = 0; k < kCount; ++k) {
    ClassFactory* factory = new (std::nothrow) ClassFactory{&kFactoryVtbl, {1}, kClasses[k]};
    if (!factory) continue;
    server->factories[k] = reinterpret_cast<IClassFactory*>(factory);
    // A class nobody can register is simply not found by its clients.
    if (FAILED(CoRegisterClassObject(kClasses[k], (IUnknown*)server->factories[k],
                                     CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE,
                                     &server->cookies[k])))
      server->cookies[k] = 0;
  }
  return server;
}

void KVAPI FNX_ComServerDestroy(FNX_COMSERVER* server) {
  if (!server) return;
  for (int k = 0; k < kCount; ++k) {
    if (server->cookies[k]) CoRevokeClassObject(server->cookies[k]);
    if (server->factories[k]) server->factories[k]->lpVtbl->Release(server->factories[k]);
  }
  free(server);
}
