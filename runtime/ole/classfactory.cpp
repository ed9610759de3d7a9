// The class objects of the in-process server: one per class id and thread,
// kept in the thread OLE state record's list, for the Application object,
// the property page and every user class a registry file registered.
#include <stddef.h>
#include <string.h>

#include <string>

#include <comclass.h>
#include <windows.h>

#include "kvoleguids.h"
#include "kvunknwn.h"
#include "ole/api/kvolepropertypage.h"
#include "ole/api/kvoleserver.h"
#include "ole/api/kvroimodule.h"
#include "ole/server_local.h"

namespace {

struct KVICLASSFACTORY {
  const IClassFactoryVtbl* lpVtbl;
  LONG refs;
  KVOLEAPPLICATIONDATA* app;
  CLSID clsid;  // the list's entries point here
};

KVICLASSFACTORY* from_entry(void* entry) {
  return (KVICLASSFACTORY*)((char*)entry - offsetof(KVICLASSFACTORY, clsid));
}

HRESULT STDMETHODCALLTYPE factory_query(IClassFactory* self, const IID* iid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (!IsEqualGUID(iid, &IID_IUnknown) && !IsEqualGUID(iid, &IID_IClassFactory)) return E_NOINTERFACE;
  self->lpVtbl->AddRef(self);
  *out = self;
  return S_OK;
}

ULONG STDMETHODCALLTYPE factory_addref(IClassFactory* self) { return (ULONG)++((KVICLASSFACTORY*)self)->refs; }

ULONG STDMETHODCALLTYPE factory_release(IClassFactory* self) {
  auto* f = (KVICLASSFACTORY*)self;
  const LONG refs = --f->refs;
  if (refs == 0) {
    KVOLEAPPLICATIONDATA_RemoveClassObject(f->app, &f->clsid);
    kvstg_fee(f->app->pool, f);
  }
  return (ULONG)refs;
}

HRESULT STDMETHODCALLTYPE factory_create(IClassFactory* self, IUnknown* outer, const IID* iid, void** out) {
  auto* f = (KVICLASSFACTORY*)self;
  if (outer != nullptr) return CLASS_E_NOAGGREGATION;
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (IsEqualGUID(&f->clsid, &KVOLE_GUID_PROPPAGE)) {
    IPropertyPage* page = nullptr;
    if (FAILED(KvOleCreatePropertyPage(&page))) return E_OUTOFMEMORY;
    page->lpVtbl->AddRef(page);
    const HRESULT hr = page->lpVtbl->QueryInterface(page, iid, out);
    page->lpVtbl->Release(page);
    return hr;
  }
  KVOLEKORVANTHEMISSESSION* session = nullptr;
  IDispatch* object = nullptr;
  if (kvole_session_create(f->app, &f->clsid, &session, &object) < 0) return E_OUTOFMEMORY;
  // The new object's own reference is the one the interface asked for
  // gives: held while asking, released after.
  object->lpVtbl->AddRef(object);
  const HRESULT hr = object->lpVtbl->QueryInterface(object, iid, out);
  object->lpVtbl->Release(object);
  return hr;
}

HRESULT STDMETHODCALLTYPE factory_lock(IClassFactory*, BOOL lock) {
  KVROI_ModuleLock();
  if (KVROI_GetOleState() == nullptr) KVROI_Init();
  if (KVOLEAPPLICATIONDATA* app = KVROI_GetOleState()) KVOLEAPPLICATIONDATA_Lock(app, lock ? 1 : 0);
  KVROI_ModuleUnlock();
  return S_OK;
}

const IClassFactoryVtbl kFactoryVtbl = {factory_query, factory_addref, factory_release, factory_create,
                                        factory_lock};

// A user class is served when its key names the class to create.
bool registered_user_class(const CLSID* clsid) {
  OLECHAR* text = nullptr;
  if (FAILED(StringFromCLSID(clsid, &text)) || text == nullptr) return false;
  std::string key = "CLSID\\";
  for (const OLECHAR* c = text; *c; ++c) key += (char)*c;
  CoTaskMemFree(text);
  key += "\\Korvanthemis\\ClassName";
  char name[256] = {};
  LONG size = sizeof name;
  return RegQueryValueA(HKEY_CLASSES_ROOT, key.c_str(), name, &size) == ERROR_SUCCESS && name[0] != '\0';
}

}  // namespace

HRESULT KVAPI DllGetClassObject(const CLSID* clsid, const IID* iid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (clsid == nullptr || iid == nullptr) return E_INVALIDARG;
  if (!IsEqualGUID(clsid, &KVOLE_GUID_APPLICATION) && !IsEqualGUID(clsid, &KVOLE_GUID_PROPPAGE) &&
      !registered_user_class(clsid))
    return E_FAIL;
  if (!IsEqualGUID(iid, &IID_IUnknown) && !IsEqualGUID(iid, &IID_IClassFactory)) return E_NOINTERFACE;
  if (KVROI_GetOleState() == nullptr) {
    // The client that loaded the library has initialised COM itself.
    KVROI_SetHostInitialisedOle(1);
    const int rc = KVROI_Init();
    KVROI_SetHostInitialisedOle(0);
    if (rc < 0) return E_FAIL;
  }
  KVOLEAPPLICATIONDATA* app = KVROI_GetOleState();
  if (app == nullptr) return E_FAIL;
  void* entry = nullptr;
  KVICLASSFACTORY* factory = nullptr;
  if (KVOLEAPPLICATIONDATA_FindClassObject(app, clsid, &entry) == 0) {
    // This reference stays with the record's list.
    factory = from_entry(entry);
    ++factory->refs;
  } else {
    factory = (KVICLASSFACTORY*)kvstg_alc(app->pool, sizeof(KVICLASSFACTORY), app->sub);
    if (factory == nullptr) return E_OUTOFMEMORY;
    *factory = KVICLASSFACTORY{&kFactoryVtbl, 0, app, *clsid};
    if (KVOLEAPPLICATIONDATA_AddClassObject(app, &factory->clsid) != 0) {
      kvstg_fee(app->pool, factory);
      return E_OUTOFMEMORY;
    }
  }
  return factory_query((IClassFactory*)factory, iid, out);
}

HRESULT KVAPI DllCanUnloadNow(void) {
  if (KVOLEAPPLICATIONDATA* app = KVROI_GetOleState()) {
    if (!KVOLEAPPLICATIONDATA_CanUnload(app)) return S_FALSE;
    KVROI_Term();
  }
  return KVROI_ModuleRuntimesExist() ? S_FALSE : S_OK;
}
