// The COM frame the test servers of this folder share: an object with one
// reference count for all its interfaces, interface records that point
// back at it, a class factory, and the texts and verbs the servers hand
// out. Each server library compiles its own copy.
#pragma once

#include <string.h>

#include <atomic>
#include <string>
#include <vector>

#include "comclass.h"
#include "objbase.h"
#include "ocidl.h"
#include "oleauto.h"
#include "oleidl.h"
#include "windows.h"

namespace comkit {

inline bool same(const IID* a, const IID& b) { return memcmp(a, &b, sizeof b) == 0; }

// The module handle of the library this header is compiled into (each
// library has its own copy of the anchor): its window classes are
// registered for it and its windows made with it.
inline HINSTANCE module_instance() {
  static const char anchor = 0;
  HMODULE module = nullptr;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, &anchor,
                     &module);
  return module;
}

// A window class of the library: registered for the library's module when
// first needed and unregistered when the library unloads (the object is a
// static of the library), so a later load of the library registers its
// own window procedure instead of meeting the class of the earlier load.
class WindowClass {
 public:
  WindowClass(const char* name, WNDPROC proc, LPCSTR cursor = nullptr) : name_(name), proc_(proc), cursor_(cursor) {}
  ~WindowClass() {
    if (registered_) UnregisterClassA(name_, module_instance());
  }
  WindowClass(const WindowClass&) = delete;
  WindowClass& operator=(const WindowClass&) = delete;
  // The class name, registered first if it is not yet.
  const char* name() {
    if (!registered_) {
      WNDCLASSA wc{};
      wc.lpfnWndProc = proc_;
      wc.hInstance = module_instance();
      wc.lpszClassName = name_;
      if (cursor_) wc.hCursor = LoadCursorA(nullptr, cursor_);
      registered_ = RegisterClassA(&wc) != 0;
    }
    return name_;
  }

 private:
  const char* name_;
  WNDPROC proc_;
  LPCSTR cursor_;
  bool registered_ = false;
};

// An object of a server: faces (interface records) hand QueryInterface,
// AddRef and Release to it. `live` counts the library's objects.
struct Object {
  explicit Object(std::atomic<LONG>* live) : live_(live) { ++*live_; }
  virtual ~Object() { --*live_; }
  // The face answering the interface id, or null.
  virtual void* face(const IID* iid) = 0;

  HRESULT query(const IID* iid, void** out) {
    if (!out) return E_POINTER;
    *out = face(iid);
    if (!*out) return E_NOINTERFACE;
    add_ref();
    return S_OK;
  }
  ULONG add_ref() { return ++refs_; }
  ULONG release() {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

 private:
  std::atomic<ULONG> refs_{1};
  std::atomic<LONG>* live_;
};

// An interface record of an object: the interface (its table pointer
// first), then the object it belongs to.
template <class I>
struct Face {
  I iface;
  Object* owner;
};
template <class I>
Object* owner_of(I* self) {
  return reinterpret_cast<Face<I>*>(self)->owner;
}
template <class I, class O>
O* object_of(I* self) {
  return static_cast<O*>(owner_of(self));
}
template <class I, class V>
void attach(Face<I>& f, const V* table, Object* owner) {
  f.iface.lpVtbl = table;
  f.owner = owner;
}

template <class I>
HRESULT STDMETHODCALLTYPE Query(I* self, const IID* iid, void** out) {
  return owner_of(self)->query(iid, out);
}
template <class I>
ULONG STDMETHODCALLTYPE AddRef(I* self) {
  return owner_of(self)->add_ref();
}
template <class I>
ULONG STDMETHODCALLTYPE Release(I* self) {
  return owner_of(self)->release();
}
#define COMKIT_UNKNOWN(I) comkit::Query<I>, comkit::AddRef<I>, comkit::Release<I>

// IDispatch's type information and names for a dispatch interface known
// by its DISPIDs alone (sinks, ambient properties).
inline HRESULT STDMETHODCALLTYPE NoTypeInfoCount(IDispatch*, UINT* n) {
  *n = 0;
  return S_OK;
}
inline HRESULT STDMETHODCALLTYPE NoTypeInfo(IDispatch*, UINT, LCID, void** out) {
  *out = nullptr;
  return E_NOTIMPL;
}
inline HRESULT STDMETHODCALLTYPE NoNames(IDispatch*, const IID*, LPOLESTR*, UINT, LCID, DISPID*) {
  return DISP_E_UNKNOWNNAME;
}
#define COMKIT_NO_TYPE_INFO comkit::NoTypeInfoCount, comkit::NoTypeInfo, comkit::NoNames

// The class factory of one class; LockServer counts in `locks`.
struct Factory {
  IClassFactory iface;
  CLSID clsid;
  Object* (*make)();
  std::atomic<LONG>* locks;
};
inline Factory* factory_of(IClassFactory* self) { return reinterpret_cast<Factory*>(self); }
inline HRESULT STDMETHODCALLTYPE FactoryQuery(IClassFactory* self, const IID* iid, void** out) {
  *out = nullptr;
  if (!same(iid, IID_IUnknown) && !same(iid, IID_IClassFactory)) return E_NOINTERFACE;
  *out = self;
  return S_OK;
}
inline ULONG STDMETHODCALLTYPE FactoryAddRef(IClassFactory*) { return 2; }
inline ULONG STDMETHODCALLTYPE FactoryRelease(IClassFactory*) { return 1; }
inline HRESULT STDMETHODCALLTYPE FactoryCreate(IClassFactory* self, IUnknown* outer, const IID* iid, void** out) {
  *out = nullptr;
  if (outer) return CLASS_E_NOAGGREGATION;
  Object* made = factory_of(self)->make();
  if (!made) return E_OUTOFMEMORY;
  const HRESULT hr = made->query(iid, out);
  made->release();
  return hr;
}
inline HRESULT STDMETHODCALLTYPE FactoryLock(IClassFactory* self, BOOL lock) {
  lock ? ++*factory_of(self)->locks : --*factory_of(self)->locks;
  return S_OK;
}
inline const IClassFactoryVtbl kFactoryTable = {FactoryQuery, FactoryAddRef, FactoryRelease, FactoryCreate,
                                                FactoryLock};

// DllGetClassObject over the library's factories.
inline HRESULT class_object(Factory* factories, size_t count, REFCLSID clsid, const IID* iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  for (size_t k = 0; k < count; ++k)
    if (same(clsid, factories[k].clsid)) return FactoryQuery(&factories[k].iface, iid, out);
  return CLASS_E_CLASSNOTAVAILABLE;
}

inline std::u16string wide(const char* s) { return std::u16string(s, s + strlen(s)); }
inline std::string narrow(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) out += c < 0x80 ? (char)c : '?';
  return out;
}
inline const OLECHAR* ole(const std::u16string& s) { return reinterpret_cast<const OLECHAR*>(s.c_str()); }
inline std::u16string from_ole(const OLECHAR* s) {
  return s ? std::u16string(reinterpret_cast<const char16_t*>(s)) : std::u16string();
}
inline BSTR bstr(const std::u16string& s) { return SysAllocStringLen(ole(s), (UINT)s.size()); }
// A copy from the task allocator, as GetUserType and the like hand out.
inline HRESULT task_text(const std::u16string& s, LPOLESTR* out) {
  if (!out) return E_POINTER;
  auto* copy = static_cast<char16_t*>(CoTaskMemAlloc((s.size() + 1) * sizeof(char16_t)));
  *out = reinterpret_cast<LPOLESTR>(copy);
  if (!copy) return E_OUTOFMEMORY;
  memcpy(copy, s.c_str(), (s.size() + 1) * sizeof(char16_t));
  return S_OK;
}

// The argument k of a call (the first argument is the last entry) as a
// long or a text.
inline HRESULT long_arg(const DISPPARAMS* p, UINT k, LONG* out) {
  if (!p || k >= p->cArgs) return DISP_E_BADPARAMCOUNT;
  VARIANT v;
  VariantInit(&v);
  if (FAILED(VariantChangeType(&v, const_cast<VARIANT*>(&p->rgvarg[p->cArgs - 1 - k]), 0, VT_I4)))
    return DISP_E_TYPEMISMATCH;
  *out = v.lVal;
  return S_OK;
}
inline HRESULT text_arg(const DISPPARAMS* p, UINT k, std::u16string* out) {
  if (!p || k >= p->cArgs) return DISP_E_BADPARAMCOUNT;
  VARIANT v;
  VariantInit(&v);
  if (FAILED(VariantChangeType(&v, const_cast<VARIANT*>(&p->rgvarg[p->cArgs - 1 - k]), 0, VT_BSTR)))
    return DISP_E_TYPEMISMATCH;
  *out = from_ole(v.bstrVal);
  VariantClear(&v);
  return S_OK;
}
inline void set_long(VARIANT* result, LONG value) {
  if (!result) return;
  result->vt = VT_I4;
  result->lVal = value;
}
inline void set_text(VARIANT* result, const std::u16string& value) {
  if (!result) return;
  result->vt = VT_BSTR;
  result->bstrVal = bstr(value);
}

// A name's id in a table of (name, id), compared without regard to case.
struct Member {
  const char* name;
  DISPID id;
};
inline bool same_name(const OLECHAR* a, const char* b) {
  size_t i = 0;
  for (; a[i] && b[i]; ++i) {
    unsigned x = a[i], y = (unsigned char)b[i];
    if (x >= 'a' && x <= 'z') x -= 32;
    if (y >= 'a' && y <= 'z') y -= 32;
    if (x != y) return false;
  }
  return a[i] == 0 && b[i] == 0;
}
template <size_t N>
HRESULT ids_of_names(const Member (&members)[N], LPOLESTR* names, UINT count, DISPID* ids) {
  if (!names || !ids || count == 0) return E_INVALIDARG;
  for (UINT k = 0; k < count; ++k) ids[k] = DISPID_UNKNOWN;
  for (const Member& m : members)
    if (same_name(names[0], m.name)) {
      ids[0] = m.id;
      return count == 1 ? S_OK : DISP_E_UNKNOWNNAME;  // no named parameters
    }
  return DISP_E_UNKNOWNNAME;
}

// Releases and forgets an interface pointer.
template <class I>
void unref(I*& p) {
  if (p) p->lpVtbl->Release(p);
  p = nullptr;
}

// Connected sinks with their cookies (advise holders, connection points).
struct Sinks {
  struct Sink {
    DWORD cookie;
    IUnknown* sink;
  };
  std::vector<Sink> list;
  DWORD next = 1;

  ~Sinks() {
    for (Sink& s : list) unref(s.sink);
  }
  HRESULT add(IUnknown* sink, DWORD* cookie) {
    if (!sink || !cookie) return E_POINTER;
    sink->lpVtbl->AddRef(sink);
    *cookie = next++;
    list.push_back({*cookie, sink});
    return S_OK;
  }
  // CONNECT_E_NOCONNECTION for a cookie it never gave.
  HRESULT remove(DWORD cookie) {
    for (size_t k = 0; k < list.size(); ++k)
      if (list[k].cookie == cookie) {
        IUnknown* sink = list[k].sink;
        list.erase(list.begin() + (ptrdiff_t)k);
        sink->lpVtbl->Release(sink);
        return S_OK;
      }
    return CONNECT_E_NOCONNECTION;
  }
  // Calls f(sink as I*) for each, over a copy: a sink may disconnect while
  // it runs.
  template <class I, class F>
  void each(F f) {
    std::vector<Sink> copy = list;
    for (Sink& s : copy) s.sink->lpVtbl->AddRef(s.sink);
    for (Sink& s : copy) f(reinterpret_cast<I*>(s.sink));
    for (Sink& s : copy) s.sink->lpVtbl->Release(s.sink);
  }
};

// Whole reads and writes of a stream.
inline HRESULT read_all(IStream* s, void* to, ULONG n) {
  ULONG got = 0;
  const HRESULT hr = s->lpVtbl->Read(s, to, n, &got);
  if (FAILED(hr)) return hr;
  return got == n ? S_OK : STG_E_READFAULT;
}
inline HRESULT write_all(IStream* s, const void* from, ULONG n) {
  ULONG put = 0;
  const HRESULT hr = s->lpVtbl->Write(s, from, n, &put);
  if (FAILED(hr)) return hr;
  return put == n ? S_OK : STG_E_WRITEFAULT;
}

// Text as CF_TEXT in movable global memory.
inline HRESULT text_medium(const std::string& text, STGMEDIUM* medium) {
  HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  if (!g) return E_OUTOFMEMORY;
  memcpy(GlobalLock(g), text.c_str(), text.size() + 1);
  GlobalUnlock(g);
  medium->tymed = TYMED_HGLOBAL;
  medium->hGlobal = g;
  medium->pUnkForRelease = nullptr;
  return S_OK;
}

// An object's in-place session in its site's window: the site, the frame
// and document window it gave, and the object's child window (whose
// GWL_USERDATA is the object).
struct InPlace {
  IOleInPlaceSite* site = nullptr;
  IOleInPlaceFrame* frame = nullptr;
  IOleInPlaceUIWindow* doc_window = nullptr;
  HWND window = nullptr;
  bool ui = false;

  ~InPlace() { end(); }
  bool active() const { return site != nullptr; }

  // Asks the site (the client site's in-place site unless one is given)
  // whether the object may come in place, tells it, and makes the window
  // at the position the site's window context gives (else `fallback` in
  // `parent`).
  HRESULT begin(IOleClientSite* client, IOleInPlaceSite* given, const char* window_class, void* owner,
                const RECT* fallback, HWND parent) {
    if (site) return S_OK;
    IOleInPlaceSite* s = given;
    if (s)
      s->lpVtbl->AddRef(s);
    else if (!client || FAILED(client->lpVtbl->QueryInterface(client, &IID_IOleInPlaceSite,
                                                                 reinterpret_cast<void**>(&s))))
      return E_NOINTERFACE;
    if (s->lpVtbl->CanInPlaceActivate(s) != S_OK) {
      s->lpVtbl->Release(s);
      return E_FAIL;
    }
    s->lpVtbl->OnInPlaceActivate(s);
    site = s;
    HWND site_window = nullptr;
    s->lpVtbl->GetWindow(s, &site_window);
    RECT pos = fallback ? *fallback : RECT{0, 0, 0, 0}, clip = pos;
    OLEINPLACEFRAMEINFO info{};
    info.cb = sizeof info;
    if (FAILED(s->lpVtbl->GetWindowContext(s, &frame, &doc_window, &pos, &clip, &info))) {
      unref(frame);
      unref(doc_window);
      if (fallback) pos = *fallback;
    }
    window = CreateWindowExA(0, window_class, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, pos.left, pos.top,
                             pos.right - pos.left, pos.bottom - pos.top, site_window ? site_window : parent, nullptr,
                             module_instance(), nullptr);
    if (!window) {
      end();
      return E_OUTOFMEMORY;
    }
    SetWindowLongA(window, GWL_USERDATA, (LONG)(intptr_t)owner);
    return S_OK;
  }
  // UI activation: the site agrees, the frame and document window take
  // the active object.
  HRESULT ui_begin(IOleInPlaceActiveObject* object, const std::u16string& name) {
    if (!site) return E_UNEXPECTED;
    if (ui) return S_OK;
    if (FAILED(site->lpVtbl->OnUIActivate(site))) return E_FAIL;
    ui = true;
    if (frame) frame->lpVtbl->SetActiveObject(frame, object, ole(name));
    if (doc_window) doc_window->lpVtbl->SetActiveObject(doc_window, object, ole(name));
    return S_OK;
  }
  void ui_end() {
    if (!ui) return;
    ui = false;
    if (frame) frame->lpVtbl->SetActiveObject(frame, nullptr, nullptr);
    if (doc_window) doc_window->lpVtbl->SetActiveObject(doc_window, nullptr, nullptr);
    if (site) site->lpVtbl->OnUIDeactivate(site, FALSE);
  }
  void end() {
    ui_end();
    if (window) DestroyWindow(window);
    window = nullptr;
    unref(frame);
    unref(doc_window);
    if (!site) return;
    IOleInPlaceSite* s = site;
    site = nullptr;
    s->lpVtbl->OnInPlaceDeactivate(s);
    s->lpVtbl->Release(s);
  }
};

}  // namespace comkit
