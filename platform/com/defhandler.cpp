// The default handler: an embedded object whose server is not at hand. It
// keeps its class, loads the cached presentation of its storage and draws
// it; every operation that needs the server answers OLE_E_NOTRUNNING.
#include <string.h>

#include "comclass.h"
#include "olepres_local.h"

namespace {

struct Handler {
  IOleObject ole;
  IPersistStorage persist;
  IViewObject2 view;
  ULONG refs = 1;
  CLSID clsid{};
  IOleClientSite* site = nullptr;
  IOleAdviseHolder* advise = nullptr;
  IAdviseSink* view_sink = nullptr;
  DWORD view_aspects = 0, view_advf = 0;
  bool has_presentation = false;
  olepres::Presentation presentation;
};

template <typename T>
Handler* of(T* face, size_t offset) {
  return reinterpret_cast<Handler*>(reinterpret_cast<char*>(face) - offset);
}
Handler* of_ole(IOleObject* f) { return of(f, offsetof(Handler, ole)); }
Handler* of_persist(IPersistStorage* f) { return of(f, offsetof(Handler, persist)); }
Handler* of_view(IViewObject2* f) { return of(f, offsetof(Handler, view)); }

bool same(const IID* a, const IID& b) { return a && memcmp(a, &b, sizeof b) == 0; }

HRESULT query(Handler* h, const IID* iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (same(iid, IID_IUnknown) || same(iid, IID_IOleObject))
    *out = &h->ole;
  else if (same(iid, IID_IPersistStorage) || same(iid, IID_IPersist))
    *out = &h->persist;
  else if (same(iid, IID_IViewObject) || same(iid, IID_IViewObject2))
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
    if (h->view_sink) h->view_sink->lpVtbl->Release(h->view_sink);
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
  Handler* h = of_ole(f);
  if (!h->has_presentation || h->presentation.aspect != aspect) return OLE_E_BLANK;
  *size = h->presentation.extent;
  return S_OK;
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
HRESULT STDMETHODCALLTYPE p_dirty(IPersistStorage*) { return S_FALSE; }
HRESULT STDMETHODCALLTYPE p_init(IPersistStorage* f, IStorage* storage) {
  if (!storage) return E_INVALIDARG;
  of_persist(f)->has_presentation = false;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE p_load(IPersistStorage* f, IStorage* storage) {
  if (!storage) return E_INVALIDARG;
  Handler* h = of_persist(f);
  olepres::Presentation p;
  HRESULT hr = olepres::read(storage, olepres::kFirstStream, p);
  if (hr == STG_E_FILENOTFOUND) {  // nothing cached: an empty object
    h->has_presentation = false;
    return S_OK;
  }
  if (FAILED(hr)) return hr;
  h->presentation = p;
  h->has_presentation = true;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE p_save(IPersistStorage* f, IStorage* storage, BOOL same_as_load) {
  if (!storage) return E_INVALIDARG;
  Handler* h = of_persist(f);
  if (same_as_load || !h->has_presentation) return S_OK;
  return olepres::write(storage, olepres::kFirstStream, h->presentation);
}
HRESULT STDMETHODCALLTYPE p_completed(IPersistStorage*, IStorage*) { return S_OK; }
HRESULT STDMETHODCALLTYPE p_hands_off(IPersistStorage*) { return S_OK; }

const IPersistStorageVtbl kPersist = {p_qi, p_add, p_rel, p_class, p_dirty, p_init, p_load, p_save, p_completed,
                                      p_hands_off};

// --- IViewObject2 ---

HRESULT STDMETHODCALLTYPE v_qi(IViewObject2* f, const IID* iid, void** out) { return query(of_view(f), iid, out); }
ULONG STDMETHODCALLTYPE v_add(IViewObject2* f) { return add_ref(of_view(f)); }
ULONG STDMETHODCALLTYPE v_rel(IViewObject2* f) { return release(of_view(f)); }
HRESULT STDMETHODCALLTYPE v_draw(IViewObject2* f, DWORD aspect, LONG, void*, DVTARGETDEVICE*, HDC, HDC dc,
                                 const RECTL* bounds, const RECTL*, KVPLAT_DRAW_CONTINUE, ULONG_PTR) {
  Handler* h = of_view(f);
  if (!dc || !bounds) return E_INVALIDARG;
  if (!h->has_presentation || h->presentation.aspect != aspect) return OLE_E_BLANK;
  return olepres::draw(h->presentation, dc, *bounds);
}
HRESULT STDMETHODCALLTYPE v_colors(IViewObject2*, DWORD, LONG, void*, DVTARGETDEVICE*, HDC, LOGPALETTE** out) {
  if (out) *out = nullptr;
  return S_FALSE;
}
HRESULT STDMETHODCALLTYPE v_freeze(IViewObject2*, DWORD, LONG, void*, DWORD* freeze) {
  if (freeze) *freeze = 0;
  return E_NOTIMPL;
}
HRESULT STDMETHODCALLTYPE v_unfreeze(IViewObject2*, DWORD) { return OLE_E_NOCONNECTION; }
HRESULT STDMETHODCALLTYPE v_set_advise(IViewObject2* f, DWORD aspects, DWORD advf, IAdviseSink* sink) {
  Handler* h = of_view(f);
  if (sink) sink->lpVtbl->AddRef(sink);
  if (h->view_sink) h->view_sink->lpVtbl->Release(h->view_sink);
  h->view_sink = sink;
  h->view_aspects = aspects;
  h->view_advf = advf;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE v_get_advise(IViewObject2* f, DWORD* aspects, DWORD* advf, IAdviseSink** sink) {
  Handler* h = of_view(f);
  if (aspects) *aspects = h->view_aspects;
  if (advf) *advf = h->view_advf;
  if (sink) {
    *sink = h->view_sink;
    if (h->view_sink) h->view_sink->lpVtbl->AddRef(h->view_sink);
  }
  return S_OK;
}
HRESULT STDMETHODCALLTYPE v_extent(IViewObject2* f, DWORD aspect, LONG, DVTARGETDEVICE*, SIZEL* size) {
  return o_get_extent(&of_view(f)->ole, aspect, size);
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
  HRESULT hr = query(h, riid, lplpObj);
  release(h);
  return hr;
}
