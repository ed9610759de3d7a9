// The default handler: an embedded object whose server is not at hand. It
// keeps its class; its presentation cache (CreateDataCache, part of the
// handler) loads, saves and draws the presentations of its storage; every
// operation that needs the server answers OLE_E_NOTRUNNING.
#include <string.h>

#include "com_local.h"
#include "comclass.h"
#include "ole2.h"

namespace {

struct Handler {
  IOleObject ole;
  // The first reference belongs to OleCreateDefaultHandler, which drops it before returning.
  ULONG refs = 1;
  CLSID clsid{};
  IOleClientSite* site = nullptr;
  // Null until the first o_advise or o_enum_advise, which make it through ensure_holder.
  IOleAdviseHolder* advise = nullptr;
  // The presentation cache of the class, part of the handler: its
  // interfaces (IViewObject2, IOleCache2, IOleCacheControl,
  // IPersistStorage, IDataObject) are the handler's. `view` is borrowed
  // from it, without a reference.
  IUnknown* cache = nullptr;
  IViewObject2* view = nullptr;
};

Handler* of_ole(IOleObject* f) { return kvcom::outer_of<Handler>(f, offsetof(Handler, ole)); }

// IUnknown and IOleObject are answered here, so that the object has one identity; anything else
// goes to the cache's inner unknown. An interface obtained there counts its references on the
// handler, as COM aggregation requires.
HRESULT query(Handler* h, const IID* iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (kvcom::same_iid(iid, IID_IUnknown) || kvcom::same_iid(iid, IID_IOleObject)) {
    *out = &h->ole;
    ++h->refs;
    return S_OK;
  }
  return h->cache ? h->cache->lpVtbl->QueryInterface(h->cache, iid, out) : E_NOINTERFACE;
}
ULONG add_ref(Handler* h) { return ++h->refs; }
// `view` is not released, being borrowed from `cache`. Pointers that are still null, as after a
// failed creation, are skipped.
ULONG release(Handler* h) {
  ULONG left = --h->refs;
  if (left == 0) {
    if (h->site) h->site->lpVtbl->Release(h->site);
    if (h->advise) h->advise->lpVtbl->Release(h->advise);
    if (h->cache) h->cache->lpVtbl->Release(h->cache);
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
  // The new site gets its reference before the old one loses its own, so setting the same site
  // again cannot destroy it in between. Null just clears the site.
  if (s) s->lpVtbl->AddRef(s);
  if (h->site) h->site->lpVtbl->Release(h->site);
  h->site = s;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE o_get_site(IOleObject* f, void** site) {
  if (!site) return E_POINTER;
  Handler* h = of_ole(f);
  *site = h->site;
  // The caller receives a reference of its own. Having no site is no error: the answer is S_OK
  // with null.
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
  // Only the site can supply the moniker, so without one there is nobody to ask.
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
  // The verbs come from the registration of the class, which needs no running server; o_type and
  // o_misc work the same way.
  return OleRegEnumVerbs(&of_ole(f)->clsid, reinterpret_cast<IEnumOLEVERB**>(out));
}
// Fills two neighbouring slots of kOle, Update and IsUpToDate.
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
  IViewObject2* view = of_ole(f)->view;
  SIZEL extent{};
  // The size is that of the cached presentation. On failure, such as a blank cache, the caller's
  // `size` is left untouched.
  HRESULT hr = view->lpVtbl->GetExtent(view, aspect, -1, nullptr, &extent);
  if (SUCCEEDED(hr)) *size = extent;
  return hr;
}
// Makes the advise holder on first use. o_unadvise does without it: before a holder exists no
// connection can have been given out, so any number is unknown.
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

// The order is that of the IOleObject interface; callers reach the methods by position, so an
// entry must not be moved.
const IOleObjectVtbl kOle = {o_qi,         o_add,          o_rel,         o_set_site,    o_get_site,    o_host_names,
                             o_close,      o_set_moniker,  o_get_moniker, o_init_data,   o_clip,        o_verb,
                             o_enum_verbs, o_not_running,  o_not_running, o_class,       o_type,        o_set_extent,
                             o_get_extent, o_advise,       o_unadvise,    o_enum_advise, o_misc,        o_colors};

}  // namespace

HRESULT WINAPI OleCreateDefaultHandler(REFCLSID clsid, IUnknown* pUnkOuter, const IID* riid, LPVOID* lplpObj) {
  if (!lplpObj) return E_INVALIDARG;
  *lplpObj = nullptr;
  if (!clsid || !riid) return E_INVALIDARG;
  if (pUnkOuter) return CLASS_E_NOAGGREGATION;
  auto* h = new Handler;
  h->ole.lpVtbl = &kOle;
  h->clsid = *clsid;
  // Aggregates the cache with the handler as its controlling unknown. IID_IUnknown yields the
  // inner unknown, the one pointer whose references count on the cache itself; releasing it in
  // release() lets the cache go.
  HRESULT hr = CreateDataCache(reinterpret_cast<IUnknown*>(&h->ole), clsid, &IID_IUnknown,
                               reinterpret_cast<void**>(&h->cache));
  // This raises the handler's own count from 1 to 2, and the release below takes it back to 1. If
  // the reference were kept, the handler would hold itself alive and never reach 0.
  if (SUCCEEDED(hr)) hr = h->cache->lpVtbl->QueryInterface(h->cache, &IID_IViewObject2, reinterpret_cast<void**>(&h->view));
  if (SUCCEEDED(hr)) h->view->lpVtbl->Release(h->view);  // the reference it took is the handler's own
  if (SUCCEEDED(hr)) hr = query(h, riid, lplpObj);
  // On success query() has raised the count to 2, and this leaves the caller's 1. On a failure the
  // count drops to 0, which destroys the handler and any cache it has.
  release(h);
  return hr;
}
