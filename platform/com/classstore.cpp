// The in-process class store: class objects registered by a thread for its
// apartment, and class libraries named in the registry, loaded once each and
// unloaded when they say they can be.
#include <string.h>

#include <mutex>
#include <string>
#include <vector>

#include "com_local.h"
#include "libloaderapi.h"
#include "processthreadsapi.h"

namespace {

struct Registration {
  DWORD cookie;
  DWORD thread;
  CLSID clsid;
  IUnknown* object;
  DWORD flags;
};

struct ClassLibrary {
  std::string path;  // as the registry names it
  HMODULE module;
  LPFNGETCLASSOBJECT get_class_object;
};

struct Store {
  std::mutex lock;
  std::vector<Registration> registrations;
  std::vector<ClassLibrary> libraries;
  DWORD next_cookie = 1;
};

Store& store() {
  static Store* s = new Store;  // outlives every thread that may still revoke
  return *s;
}

// The registered class object of this thread, with a reference; a
// single-use registration is spent by it.
IUnknown* registered_object(const CLSID& clsid) {
  Store& s = store();
  std::lock_guard<std::mutex> hold(s.lock);
  const DWORD thread = GetCurrentThreadId();
  for (auto it = s.registrations.begin(); it != s.registrations.end(); ++it) {
    if (it->thread != thread || memcmp(&it->clsid, &clsid, sizeof clsid) != 0) continue;
    IUnknown* object = it->object;
    if (it->flags == REGCLS_SINGLEUSE) {
      s.registrations.erase(it);  // the registration's reference passes to the caller
      return object;
    }
    object->lpVtbl->AddRef(object);
    return object;
  }
  return nullptr;
}

// The "DllGetClassObject" of the library, loading it on first use.
HRESULT library_entry(const std::string& path, LPFNGETCLASSOBJECT* entry) {
  Store& s = store();
  std::lock_guard<std::mutex> hold(s.lock);
  for (const ClassLibrary& lib : s.libraries)
    if (lib.path == path) {
      *entry = lib.get_class_object;
      return S_OK;
    }
  HMODULE module = LoadLibraryA(path.c_str());
  if (!module) return CO_E_DLLNOTFOUND;
  auto get = (LPFNGETCLASSOBJECT)(void*)GetProcAddress(module, "DllGetClassObject");
  if (!get) {
    FreeLibrary(module);
    return CO_E_ERRORINDLL;
  }
  s.libraries.push_back({path, module, get});
  *entry = get;
  return S_OK;
}

}  // namespace

HRESULT WINAPI CoGetClassObject(REFCLSID rclsid, DWORD dwClsContext, LPVOID, const IID* riid, LPVOID* ppv) {
  if (!ppv) return E_INVALIDARG;
  *ppv = nullptr;
  if (!rclsid || !riid) return E_INVALIDARG;
  if (!kvcom::thread_initialised()) return CO_E_NOTINITIALIZED;
  if (!(dwClsContext & CLSCTX_INPROC)) return REGDB_E_CLASSNOTREG;
  if (IUnknown* object = registered_object(*rclsid)) {
    HRESULT hr = object->lpVtbl->QueryInterface(object, riid, ppv);
    object->lpVtbl->Release(object);
    return hr;
  }
  std::string path;
  if (!kvcom::class_value("CLSID\\" + kvcom::guid_text(*rclsid) + "\\InprocServer32", &path) || path.empty())
    return REGDB_E_CLASSNOTREG;
  LPFNGETCLASSOBJECT get = nullptr;
  HRESULT hr = library_entry(path, &get);
  if (FAILED(hr)) return hr;
  return get(rclsid, riid, ppv);
}

HRESULT kvcom::create_inproc(REFCLSID clsid, IUnknown* outer, DWORD context, IUnknown** out) {
  *out = nullptr;
  IClassFactory* factory = nullptr;
  HRESULT hr = CoGetClassObject(clsid, context, nullptr, &IID_IClassFactory, (void**)&factory);
  if (FAILED(hr)) return hr;
  hr = factory->lpVtbl->CreateInstance(factory, outer, &IID_IUnknown, (void**)out);
  factory->lpVtbl->Release(factory);
  if (FAILED(hr)) *out = nullptr;
  return hr;
}

HRESULT WINAPI CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter, DWORD dwClsContext, const IID* riid,
                                LPVOID* ppv) {
  if (!ppv) return E_INVALIDARG;
  *ppv = nullptr;
  if (!riid) return E_INVALIDARG;
  IClassFactory* factory = nullptr;
  HRESULT hr = CoGetClassObject(rclsid, dwClsContext, nullptr, &IID_IClassFactory, (void**)&factory);
  if (FAILED(hr)) return hr;
  hr = factory->lpVtbl->CreateInstance(factory, pUnkOuter, riid, ppv);
  factory->lpVtbl->Release(factory);
  if (FAILED(hr)) *ppv = nullptr;
  return hr;
}

HRESULT WINAPI CoRegisterClassObject(REFCLSID rclsid, LPUNKNOWN pUnk, DWORD dwClsContext, DWORD flags,
                                     LPDWORD lpdwRegister) {
  if (!rclsid || !pUnk || !lpdwRegister) return E_INVALIDARG;
  *lpdwRegister = 0;
  if (!kvcom::thread_initialised()) return CO_E_NOTINITIALIZED;
  if (!(dwClsContext & CLSCTX_SERVER) || flags > REGCLS_MULTI_SEPARATE) return E_INVALIDARG;
  pUnk->lpVtbl->AddRef(pUnk);
  Store& s = store();
  std::lock_guard<std::mutex> hold(s.lock);
  const DWORD cookie = s.next_cookie++;
  s.registrations.push_back({cookie, GetCurrentThreadId(), *rclsid, pUnk, flags});
  *lpdwRegister = cookie;
  return S_OK;
}

HRESULT WINAPI CoRevokeClassObject(DWORD dwRegister) {
  IUnknown* object = nullptr;
  {
    Store& s = store();
    std::lock_guard<std::mutex> hold(s.lock);
    const DWORD thread = GetCurrentThreadId();
    for (auto it = s.registrations.begin(); it != s.registrations.end(); ++it)
      if (it->cookie == dwRegister && it->thread == thread) {
        object = it->object;
        s.registrations.erase(it);
        break;
      }
  }
  if (!object) return CO_E_OBJNOTREG;
  object->lpVtbl->Release(object);  // outside the lock: the object may call back in
  return S_OK;
}

void WINAPI CoFreeUnusedLibraries(void) {
  std::vector<HMODULE> unload;
  {
    Store& s = store();
    std::lock_guard<std::mutex> hold(s.lock);
    for (auto it = s.libraries.begin(); it != s.libraries.end();) {
      auto can_unload = (LPFNCANUNLOADNOW)(void*)GetProcAddress(it->module, "DllCanUnloadNow");
      if (can_unload && can_unload() == S_OK) {
        unload.push_back(it->module);
        it = s.libraries.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (HMODULE module : unload) FreeLibrary(module);
}
