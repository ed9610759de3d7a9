// The in-process class store: class objects registered by a thread for its
// apartment (a local-server registration reached from other threads
// through a proxy, as by the clients of a server program), and class
// libraries named in the registry, loaded once each and unloaded when they
// say they can be.
#include <string.h>

#include <mutex>
#include <string>
#include <vector>

#include "apartment_local.h"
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
  kvcom::Apartment* home;  // with a reference
  DWORD context;           // CLSCTX_LOCAL_SERVER: reached from other threads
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

// The registered class object for the class: this thread's, else, when
// the asked context names a local server, another thread's local-server
// registration (in *home, with a reference, and *cookie). The object comes
// with a reference only when it is this thread's; a single-use registration
// is spent by it.
IUnknown* registered_object(const CLSID& clsid, DWORD context, kvcom::Apartment** home, DWORD* cookie) {
  Store& s = store();
  std::lock_guard<std::mutex> hold(s.lock);
  const DWORD thread = GetCurrentThreadId();
  *home = nullptr;
  auto other = s.registrations.end();
  for (auto it = s.registrations.begin(); it != s.registrations.end(); ++it) {
    if (memcmp(&it->clsid, &clsid, sizeof clsid) != 0) continue;
    if (it->thread != thread) {
      if (other == s.registrations.end() && (it->context & context & CLSCTX_LOCAL_SERVER)) other = it;
      continue;
    }
    IUnknown* object = it->object;
    if (it->flags == REGCLS_SINGLEUSE) {
      kvcom::apartment_release(it->home);
      s.registrations.erase(it);  // the registration's reference passes to the caller
      return object;
    }
    object->lpVtbl->AddRef(object);
    return object;
  }
  if (other == s.registrations.end()) return nullptr;
  kvcom::apartment_add_ref(other->home);
  *home = other->home;
  *cookie = other->cookie;
  return other->object;
}

// On the registering thread: the interface of the class object that the
// registration `cookie` still holds; REGDB_E_CLASSNOTREG once revoked.
HRESULT registered_interface(DWORD cookie, const IID& iid, IUnknown** out) {
  IUnknown* object = nullptr;
  {
    Store& s = store();
    std::lock_guard<std::mutex> hold(s.lock);
    for (auto it = s.registrations.begin(); it != s.registrations.end(); ++it)
      if (it->cookie == cookie) {
        object = it->object;
        if (it->flags == REGCLS_SINGLEUSE) {
          kvcom::apartment_release(it->home);
          s.registrations.erase(it);
        } else {
          object->lpVtbl->AddRef(object);
        }
        break;
      }
  }
  if (!object) return REGDB_E_CLASSNOTREG;
  HRESULT hr = object->lpVtbl->QueryInterface(object, &iid, reinterpret_cast<void**>(out));
  object->lpVtbl->Release(object);
  return hr;
}

// The class object another thread registered, as a proxy.
HRESULT foreign_class_object(kvcom::Apartment* home, DWORD cookie, const IID& iid, void** ppv) {
  struct Ask {
    DWORD cookie;
    IID iid;
    IUnknown* got;
  } ask{cookie, iid, nullptr};
  HRESULT hr = kvcom::apartment_call(
      home, [](void* a) -> HRESULT {
        auto* q = static_cast<Ask*>(a);
        return registered_interface(q->cookie, q->iid, &q->got);
      },
      &ask);
  if (SUCCEEDED(hr)) {
    kvcom::Apartment* here = kvcom::apartment_self();
    hr = kvcom::proxy_into(home, here, ask.got, iid, reinterpret_cast<IUnknown**>(ppv));
    kvcom::apartment_release(here);
  }
  kvcom::apartment_release(home);
  return hr;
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
  if (!(dwClsContext & (CLSCTX_INPROC | CLSCTX_LOCAL_SERVER))) return REGDB_E_CLASSNOTREG;
  kvcom::Apartment* home = nullptr;
  DWORD cookie = 0;
  if (IUnknown* object = registered_object(*rclsid, dwClsContext, &home, &cookie)) {
    if (home) return foreign_class_object(home, cookie, *riid, ppv);
    HRESULT hr = object->lpVtbl->QueryInterface(object, riid, ppv);
    object->lpVtbl->Release(object);
    return hr;
  }
  std::string path;
  if (!(dwClsContext & CLSCTX_INPROC)) return REGDB_E_CLASSNOTREG;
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
  s.registrations.push_back({cookie, GetCurrentThreadId(), *rclsid, pUnk, flags, kvcom::apartment_self(), dwClsContext});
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
        kvcom::apartment_release(it->home);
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
