// The default handler: an embedded object whose server is not at hand. It
// keeps its class; its presentation cache (CreateDataCache) loads, saves
// and draws the presentations of its storage; every operation that needs
// the server answers OLE_E_NOTRUNNING.
#include <string.h>

#include "com_local.h"
#include "comclass.h"
#include "ole2.h"

namespace {

struct Handler {
  IOleObject ole;
  IPersistStorage persist;
  IViewObject2 view;
  ULONG refs = 1;
  CLSID clsid{};
  IOleClientSite* site = nullptr;
  IOleAdviseHolder* advise = nullptr;
  // The presentation cache of the class: what the handler loads, saves
  // and draws.
  IViewObject2* cache_view = nullptr;
  IPersistStorage* cache_persist = nullptr;
};

Handler* of_ole(IOleObject* f) { return kvcom::outer_of<Handler>(f, offsetof(Handler, ole)); }
Handler* of_persist(IPersistStorage* f) { return kvcom::outer_of<Handler>(f, offsetof(Handler, persist)); }
Handler* of_view(IViewObject2* f) { return kvcom::outer_of<Handler>(f, offsetof(Handler, view)); }


HRESULT query(Handler* h, const IID* iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (kvcom::same_iid(iid, IID_IUnknown) || kvcom::same_iid(iid, IID_IOleObject))
    *out = &h->ole;
  else if (kvcom::same_iid(iid, IID_IPersistStorage) || kvcom::same_iid(iid, IID_IPersist))
    *out = &h->persist;
  else if (kvcom::same_iid(iid, IID_IViewObject) || kvcom::same_iid(iid, IID_IViewObject2))
    *out = &h->view;
  else
    return E_NOINTERFACE;
  ++h->refs;
  return S_OK;
}
ULONG add_ref(Handler* h) { return ++h->refs; }
ULONG release(Handler* h) {
  ULONG left = --h->refs;
  if (left == 0) {
    if (h->site) h->site->lpVtbl->Release(h->site);
    if (h->advise) h->advise->lpVtbl->Release(h->advise);
    if (h->cache_view) h->cache_view->lpVtbl->Release(h->cache_view);
    if (h->cache_persist) h->cache_persist->lpVtbl->Release(h->cache_persist);
    delete h;
  }
  return left;
}

// --- IOleObject ---

HRESULT STDMETHODCALLTYPE o_qi(IOleObject* f, const IID* iid, void** out) { return query(of_ole(f), iid, out); }
ULONG STDMETHODCALLTYPE o_add(IOleObject* f) { return add_ref(of_ole(f)); }
ULONG STDMETHODCALLTYPE o_rel(IOleObject* f) { return release(of_ole(f)); }
HRESULT STDMETHODCALLTYPE o_set_site(IOleObject* f, void* site) {
  Handler* h = of_ole(f);
  auto* s = static_cast<IOleClientSite*>(site);
  if (s) s->lpVtbl->AddRef(s);
  if (h->site) h->site->lpVtbl->Release(h->site);
  h->site = s;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE o_get_site(IOleObject* f, void** site) {
  if (!site) return E_POINTER;
  Handler* h = of_ole(f);
  *site = h->site;
  if (h->site) h->site->lpVtbl->AddRef(h->site);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE o_host_names(IOleObject*, LPCOLESTR, LPCOLESTR) { return S_OK; }
HRESULT STDMETHODCALLTYPE o_close(IOleObject*, DWORD) { return S_OK; }
HRESULT STDMETHODCALLTYPE o_set_moniker(IOleObject*, DWORD, void*) { return S_OK; }
HRESULT STDMETHODCALLTYPE o_get_moniker(IOleObject* f, DWORD assign, DWORD which, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  Handler* h = of_ole(f);
  if (!h->site) return E_UNEXPECTED;
  return h->site->lpVtbl->GetMoniker(h->site, assign, which, reinterpret_cast<IMoniker**>(out));
}
HRESULT STDMETHODCALLTYPE o_init_data(IOleObject*, IDataObject*, BOOL, DWORD) { return OLE_E_NOTRUNNING; }
HRESULT STDMETHODCALLTYPE o_clip(IOleObject*, DWORD, IDataObject** out) {
  if (out) *out = nullptr;
  return OLE_E_NOTRUNNING;
}
HRESULT STDMETHODCALLTYPE o_verb(IOleObject*, LONG, void*, void*, LONG, HWND, const RECT*) {
  return OLE_E_NOTRUNNING;
}
HRESULT STDMETHODCALLTYPE o_enum_verbs(IOleObject* f, void** out) {
  return OleRegEnumVerbs(&of_ole(f)->clsid, reinterpret_cast<IEnumOLEVERB**>(out));
}
HRESULT STDMETHODCALLTYPE o_not_running(IOleObject*) { return OLE_E_NOTRUNNING; }
HRESULT STDMETHODCALLTYPE o_class(IOleObject* f, CLSID* out) {
  if (!out) return E_POINTER;
  *out = of_ole(f)->clsid;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE o_type(IOleObject* f, DWORD form, LPOLESTR* out) {
  return OleRegGetUserType(&of_ole(f)->clsid, form, out);
}
HRESULT STDMETHODCALLTYPE o_set_extent(IOleObject*, DWORD, SIZE*) { return OLE_E_NOTRUNNING; }
HRESULT STDMETHODCALLTYPE o_get_extent(IOleObject* f, DWORD aspect, SIZE* size) {
  if (!size) return E_POINTER;
  IViewObject2* view = of_ole(f)->cache_view;
  SIZEL extent{};
  HRESULT hr = view->lpVtbl->GetExtent(view, aspect, -1, nullptr, &extent);
  if (SUCCEEDED(hr)) *size = extent;
  return hr;
}
HRESULT ensure_holder(Handler* h) {
  return h->advise ? S_OK : CreateOleAdviseHolder(&h->advise);
}
HRESULT STDMETHODCALLTYPE o_advise(IOleObject* f, void* sink, DWORD* connection) {
  Handler* h = of_ole(f);
  if (HRESULT hr = ensure_holder(h); FAILED(hr)) return hr;
  return h->advise->lpVtbl->Advise(h->advise, static_cast<IAdviseSink*>(sink), connection);
}
HRESULT STDMETHODCALLTYPE o_unadvise(IOleObject* f, DWORD connection) {
  Handler* h = of_ole(f);
  return h->advise ? h->advise->lpVtbl->Unadvise(h->advise, connection) : OLE_E_NOCONNECTION;
}
HRESULT STDMETHODCALLTYPE o_enum_advise(IOleObject* f, void** out) {
  Handler* h = of_ole(f);
  if (HRESULT hr = ensure_holder(h); FAILED(hr)) return hr;
  return h->advise->lpVtbl->EnumAdvise(h->advise, reinterpret_cast<IEnumSTATDATA**>(out));
}
HRESULT STDMETHODCALLTYPE o_misc(IOleObject* f, DWORD aspect, DWORD* status) {
  return OleRegGetMiscStatus(&of_ole(f)->clsid, aspect, status);
}
HRESULT STDMETHODCALLTYPE o_colors(IOleObject*, void*) { return OLE_E_NOTRUNNING; }

const IOleObjectVtbl kOle = {o_qi,         o_add,          o_rel,         o_set_site,    o_get_site,    o_host_names,
                             o_close,      o_set_moniker,  o_get_moniker, o_init_data,   o_clip,        o_verb,
                             o_enum_verbs, o_not_running,  o_not_running, o_class,       o_type,        o_set_extent,
                             o_get_extent, o_advise,       o_unadvise,    o_enum_advise, o_misc,        o_colors};

// --- IPersistStorage ---

HRESULT STDMETHODCALLTYPE p_qi(IPersistStorage* f, const IID* iid, void** out) {
  return query(of_persist(f), iid, out);
}
ULONG STDMETHODCALLTYPE p_add(IPersistStorage* f) { return add_ref(of_persist(f)); }
ULONG STDMETHODCALLTYPE p_rel(IPersistStorage* f) { return release(of_persist(f)); }
HRESULT STDMETHODCALLTYPE p_class(IPersistStorage* f, CLSID* out) {
  if (!out) return E_POINTER;
  *out = of_persist(f)->clsid;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE p_dirty(IPersistStorage* f) {
  IPersistStorage* c = of_persist(f)->cache_persist;
  return c->lpVtbl->IsDirty(c);
}
HRESULT STDMETHODCALLTYPE p_init(IPersistStorage* f, IStorage* storage) {
  IPersistStorage* c = of_persist(f)->cache_persist;
  return c->lpVtbl->InitNew(c, storage);
}
// Nothing cached loads as an empty object; a damaged presentation is refused.
HRESULT STDMETHODCALLTYPE p_load(IPersistStorage* f, IStorage* storage) {
  IPersistStorage* c = of_persist(f)->cache_persist;
  return c->lpVtbl->Load(c, storage);
}
HRESULT STDMETHODCALLTYPE p_save(IPersistStorage* f, IStorage* storage, BOOL same_as_load) {
  IPersistStorage* c = of_persist(f)->cache_persist;
  return c->lpVtbl->Save(c, storage, same_as_load);
}
HRESULT STDMETHODCALLTYPE p_completed(IPersistStorage* f, IStorage* storage) {
  IPersistStorage* c = of_persist(f)->cache_persist;
  return c->lpVtbl->SaveCompleted(c, storage);
}
HRESULT STDMETHODCALLTYPE p_hands_off(IPersistStorage* f) {
  IPersistStorage* c = of_persist(f)->cache_persist;
  return c->lpVtbl->HandsOffStorage(c);
}

const IPersistStorageVtbl kPersist = {p_qi, p_add, p_rel, p_class, p_dirty, p_init, p_load, p_save, p_completed,
                                      p_hands_off};

// --- IViewObject2 ---

HRESULT STDMETHODCALLTYPE v_qi(IViewObject2* f, const IID* iid, void** out) { return query(of_view(f), iid, out); }
ULONG STDMETHODCALLTYPE v_add(IViewObject2* f) { return add_ref(of_view(f)); }
ULONG STDMETHODCALLTYPE v_rel(IViewObject2* f) { return release(of_view(f)); }
HRESULT STDMETHODCALLTYPE v_draw(IViewObject2* f, DWORD aspect, LONG index, void* info, DVTARGETDEVICE* device,
                                 HDC target, HDC dc, const RECTL* bounds, const RECTL* window,
                                 KVPLAT_DRAW_CONTINUE go_on, ULONG_PTR argument) {
  IViewObject2* c = of_view(f)->cache_view;
  return c->lpVtbl->Draw(c, aspect, index, info, device, target, dc, bounds, window, go_on, argument);
}
HRESULT STDMETHODCALLTYPE v_colors(IViewObject2* f, DWORD aspect, LONG index, void* info, DVTARGETDEVICE* device,
                                   HDC target, LOGPALETTE** out) {
  IViewObject2* c = of_view(f)->cache_view;
  return c->lpVtbl->GetColorSet(c, aspect, index, info, device, target, out);
}
HRESULT STDMETHODCALLTYPE v_freeze(IViewObject2* f, DWORD aspect, LONG index, void* info, DWORD* freeze) {
  IViewObject2* c = of_view(f)->cache_view;
  return c->lpVtbl->Freeze(c, aspect, index, info, freeze);
}
HRESULT STDMETHODCALLTYPE v_unfreeze(IViewObject2* f, DWORD freeze) {
  IViewObject2* c = of_view(f)->cache_view;
  return c->lpVtbl->Unfreeze(c, freeze);
}
HRESULT STDMETHODCALLTYPE v_set_advise(IViewObject2* f, DWORD aspects, DWORD advf, IAdviseSink* sink) {
  IViewObject2* c = of_view(f)->cache_view;
  return c->lpVtbl->SetAdvise(c, aspects, advf, sink);
}
HRESULT STDMETHODCALLTYPE v_get_advise(IViewObject2* f, DWORD* aspects, DWORD* advf, IAdviseSink** sink) {
  IViewObject2* c = of_view(f)->cache_view;
  return c->lpVtbl->GetAdvise(c, aspects, advf, sink);
}
HRESULT STDMETHODCALLTYPE v_extent(IViewObject2* f, DWORD aspect, LONG index, DVTARGETDEVICE* device, SIZEL* size) {
  IViewObject2* c = of_view(f)->cache_view;
  return c->lpVtbl->GetExtent(c, aspect, index, device, size);
}

const IViewObject2Vtbl kView = {v_qi,     v_add,      v_rel,        v_draw,       v_colors, v_freeze,
                                v_unfreeze, v_set_advise, v_get_advise, v_extent};

}  // namespace

HRESULT WINAPI OleCreateDefaultHandler(REFCLSID clsid, IUnknown* pUnkOuter, const IID* riid, LPVOID* lplpObj) {
  if (!lplpObj) return E_INVALIDARG;
  *lplpObj = nullptr;
  if (!clsid || !riid) return E_INVALIDARG;
  if (pUnkOuter) return CLASS_E_NOAGGREGATION;
  auto* h = new Handler;
  h->ole.lpVtbl = &kOle;
  h->persist.lpVtbl = &kPersist;
  h->view.lpVtbl = &kView;
  h->clsid = *clsid;
  HRESULT hr = CreateDataCache(nullptr, clsid, &IID_IViewObject2, reinterpret_cast<void**>(&h->cache_view));
  if (SUCCEEDED(hr))
    hr = h->cache_view->lpVtbl->QueryInterface(h->cache_view, &IID_IPersistStorage,
                                                reinterpret_cast<void**>(&h->cache_persist));
  if (SUCCEEDED(hr)) hr = query(h, riid, lplpObj);
  release(h);
  return hr;
}
