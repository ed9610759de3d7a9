// The presentation cache: an entry per format and aspect asked for, filled
// from the running object's data, from data set on it or from its
// storage's "\2OlePres00n" streams, drawn through IViewObject2 (a metafile
// picture, else a DIB, else a bitmap of the aspect) and given
// back through IDataObject. A blank entry of a running object is filled at
// its first draw; later draws use what is cached until the cache is told of
// new data.
#include <stdio.h>
#include <string.h>

#include <new>
#include <vector>

#include "com_local.h"
#include "comclass.h"
#include "oleenum_local.h"
#include "olepres_local.h"

namespace {

// Entries pair a format and aspect with the picture kept for them, and the cache object shows that
// one list through five interfaces. Data comes in through fill, c_set or p_load and goes out
// through v_draw, d_get or p_save, with the filled flag deciding whether an entry has anything to
// give. The interface methods find the Cache from the address of their own member, and their
// reference counting goes to the outer object when there is one. A change of data marks the cache
// dirty and tells the view sink; saving to a storage and completing that save are separate steps.
struct Entry {
  DWORD connection = 0;
  FORMATETC format{};
  DWORD advf = 0;
  bool filled = false;
  olepres::Presentation presentation;
};

struct Cache {
  // Its methods count on the cache itself and never forward to the outer object. Through it the
  // outer object controls the cache's lifetime.
  IUnknown inner;  // the cache's own IUnknown when another object holds it
  // Kept without a reference of its own: the outer object holds the cache, and a reference back
  // would keep both alive for good.
  IUnknown* outer = nullptr;  // that object: every interface's IUnknown
  IOleCache2 cache;
  IOleCacheControl control;
  IViewObject2 view;
  IPersistStorage persist;
  IDataObject data;
  ULONG refs = 1;
  CLSID clsid{};
  std::vector<Entry> entries;
  // Numbers start at 1, because c_cache reports 0 when it makes no connection. Removing an entry
  // does not free its number for reuse; a load starts the numbering afresh.
  DWORD next_connection = 1;
  IDataObject* running = nullptr;  // the running object's data (OnRun)
  IStorage* storage = nullptr;     // the storage of InitNew or Load
  IAdviseSink* view_sink = nullptr;
  DWORD view_aspects = 0, view_advf = 0;
  // Set by fill, c_set and c_uncache; cleared by a load, a completed save and a discard. p_save
  // leaves it alone, as the save is not final until p_completed.
  bool dirty = false;
};

// The method tables hand each method the address of a member, not of the Cache. Subtracting the
// member's offset gives the object back, so every helper must name the member that its interface
// really is.
Cache* of_cache(IOleCache2* f) { return kvcom::outer_of<Cache>(f, offsetof(Cache, cache)); }
Cache* of_control(IOleCacheControl* f) { return kvcom::outer_of<Cache>(f, offsetof(Cache, control)); }
Cache* of_view(IViewObject2* f) { return kvcom::outer_of<Cache>(f, offsetof(Cache, view)); }
Cache* of_persist(IPersistStorage* f) { return kvcom::outer_of<Cache>(f, offsetof(Cache, persist)); }
Cache* of_data(IDataObject* f) { return kvcom::outer_of<Cache>(f, offsetof(Cache, data)); }


// The cache's own answer (the inner one when it is aggregated: its
// interfaces then count on the outer object).
HRESULT query(Cache* c, const IID* iid, void** out) {
  // A null iid matches no interface and ends in E_NOINTERFACE with *out cleared.
  if (!out) return E_POINTER;
  *out = nullptr;
  // An aggregated cache gives its inner IUnknown here. Otherwise IUnknown is answered with the
  // IOleCache2 member, the same address each time, as COM's rule of object identity requires.
  if (kvcom::same_iid(iid, IID_IUnknown) && c->outer)
    *out = &c->inner;
  else if (kvcom::same_iid(iid, IID_IUnknown) || kvcom::same_iid(iid, IID_IOleCache) ||
           kvcom::same_iid(iid, IID_IOleCache2))
    *out = &c->cache;
  else if (kvcom::same_iid(iid, IID_IOleCacheControl))
    *out = &c->control;
  else if (kvcom::same_iid(iid, IID_IViewObject) || kvcom::same_iid(iid, IID_IViewObject2))
    *out = &c->view;
  else if (kvcom::same_iid(iid, IID_IPersistStorage) || kvcom::same_iid(iid, IID_IPersist))
    *out = &c->persist;
  else if (kvcom::same_iid(iid, IID_IDataObject))
    *out = &c->data;
  else
    return E_NOINTERFACE;
  // The reference is counted where the returned interface's Release will take it off: on the outer
  // object for the forwarding interfaces, on the cache for the inner IUnknown.
  if (c->outer && *out != &c->inner)
    c->outer->lpVtbl->AddRef(c->outer);
  else
    ++c->refs;
  return S_OK;
}
ULONG own_release(Cache* c);
// What the interfaces' IUnknown slots do: the outer object's when there is one.
HRESULT face_query(Cache* c, const IID* iid, void** out) {
  // Asking the outer object first lets a caller reach its other interfaces from any of the
  // cache's. The outer object can come back to query through the inner IUnknown.
  return c->outer ? c->outer->lpVtbl->QueryInterface(c->outer, iid, out) : query(c, iid, out);
}
ULONG add_ref(Cache* c) { return c->outer ? c->outer->lpVtbl->AddRef(c->outer) : ++c->refs; }
ULONG release(Cache* c) { return c->outer ? c->outer->lpVtbl->Release(c->outer) : own_release(c); }
// Drops the cache's own count. At zero it gives back the running object, the storage and the view
// sink before the memory goes, so c must not be used after a result of 0.
ULONG own_release(Cache* c) {
  ULONG left = --c->refs;
  if (left == 0) {
    if (c->running) c->running->lpVtbl->Release(c->running);
    if (c->storage) c->storage->lpVtbl->Release(c->storage);
    if (c->view_sink) c->view_sink->lpVtbl->Release(c->view_sink);
    delete c;
  }
  return left;
}

// The format an entry keeps: a null format (the drawing of the aspect) is
// kept as a metafile picture.
CLIPFORMAT kept_format(CLIPFORMAT f) { return f == 0 ? static_cast<CLIPFORMAT>(CF_METAFILEPICT) : f; }
DWORD medium_of(CLIPFORMAT f) {
  return f == CF_METAFILEPICT ? TYMED_MFPICT : f == CF_BITMAP ? TYMED_GDI : TYMED_HGLOBAL;
}

// Compares the kept form of the format, so a request for format 0 finds the metafile picture entry
// of the aspect. The pointer points into the vector and is void once entries are added or removed.
Entry* find(Cache* c, CLIPFORMAT format, DWORD aspect) {
  for (Entry& e : c->entries)
    if (e.format.cfFormat == kept_format(format) && e.format.dwAspect == aspect) return &e;
  return nullptr;
}
// The entry a draw of the aspect uses: its metafile picture, else its DIB,
// else its bitmap.
Entry* drawing(Cache* c, DWORD aspect) {
  for (CLIPFORMAT f : {CLIPFORMAT{CF_METAFILEPICT}, CLIPFORMAT{CF_DIB}, CLIPFORMAT{CF_BITMAP}})
    if (Entry* e = find(c, f, aspect)) return e;
  return nullptr;
}

void tell_view(Cache* c, DWORD aspect) {
  // Aspects are single bits, so the sink's choice is a mask: with content and icon chosen (1 | 4 =
  // 5) a change of the icon (4) is told and one of the thumbnail (2) is not. The -1 stands for the
  // whole view.
  if (c->view_sink && (c->view_aspects & aspect)) c->view_sink->lpVtbl->OnViewChange(c->view_sink, aspect, -1);
}

// Takes the entry's data from a data object.
HRESULT fill(Cache* c, Entry& e, IDataObject* from) {
  // GetData gets a copy that asks for the one medium the format is kept in.
  FORMATETC f = e.format;
  f.tymed = medium_of(f.cfFormat);
  STGMEDIUM medium{};
  HRESULT hr = from->lpVtbl->GetData(from, &f, &medium);
  if (FAILED(hr)) return hr;
  // The picture is built aside and moved in only after both steps succeed, so a failing source
  // leaves the entry's earlier data, its flag and the dirty mark as they were.
  olepres::Presentation p;
  hr = olepres::from_medium(e.format.cfFormat, medium, p);
  // Released before the result is looked at, so the medium is freed on the failing path too.
  ReleaseStgMedium(&medium);
  if (FAILED(hr)) return hr;
  p.aspect = e.format.dwAspect;
  p.advf = e.advf;
  e.presentation = std::move(p);
  e.filled = true;
  c->dirty = true;
  tell_view(c, e.format.dwAspect);
  return S_OK;
}

// Fills the entries from `from`: all, or only the blank ones. S_OK when
// each was filled, CACHE_E_NOCACHE_UPDATED when none was.
HRESULT fill_all(Cache* c, IDataObject* from, bool only_blank) {
  size_t asked = 0, done = 0;
  for (Entry& e : c->entries) {
    // Entries passed over here do not count as asked. With three entries, one of them ADVF_NODATA,
    // asked is 2: two fills give S_OK, one gives CACHE_S_SOMECACHES_NOTUPDATED, none gives
    // CACHE_E_NOCACHE_UPDATED.
    if ((only_blank && e.filled) || (e.advf & ADVF_NODATA)) continue;
    ++asked;
    if (SUCCEEDED(fill(c, e, from))) ++done;
  }
  if (asked && !done) return CACHE_E_NOCACHE_UPDATED;
  // With nothing asked, 0 == 0 gives S_OK: an empty cache, or one without blanks when only those
  // are wanted, is up to date.
  return done == asked ? S_OK : CACHE_S_SOMECACHES_NOTUPDATED;
}

// --- IOleCache2 ---

HRESULT STDMETHODCALLTYPE c_qi(IOleCache2* f, const IID* iid, void** out) { return face_query(of_cache(f), iid, out); }
ULONG STDMETHODCALLTYPE c_add(IOleCache2* f) { return add_ref(of_cache(f)); }
ULONG STDMETHODCALLTYPE c_rel(IOleCache2* f) { return release(of_cache(f)); }
HRESULT STDMETHODCALLTYPE c_cache(IOleCache2* f, FORMATETC* format, DWORD advf, DWORD* connection) {
  if (connection) *connection = 0;
  if (!format || !connection) return E_INVALIDARG;
  Cache* c = of_cache(f);
  const CLIPFORMAT kept = kept_format(format->cfFormat);
  // The aspect must equal one of the four values; a combination such as content | icon is refused,
  // since an entry stands for a single aspect.
  if (format->dwAspect != DVASPECT_CONTENT && format->dwAspect != DVASPECT_THUMBNAIL &&
      format->dwAspect != DVASPECT_ICON && format->dwAspect != DVASPECT_DOCPRINT)
    return DV_E_DVASPECT;
  if (format->dwAspect == DVASPECT_ICON && kept != CF_METAFILEPICT) return DV_E_FORMATETC;
  if (format->ptd) return DV_E_DVTARGETDEVICE;  // presentations for a device are not kept
  if (Entry* e = find(c, kept, format->dwAspect)) {
    *connection = e->connection;
    // A success code: the caller gets the existing connection and the entry keeps its first advise
    // flags. Format 0 followed by CF_METAFILEPICT for the same aspect ends here.
    return CACHE_S_SAMECACHE;
  }
  Entry e;
  e.connection = c->next_connection++;
  e.format = *format;
  e.format.cfFormat = kept;
  // The caller's medium and index are replaced by the ones the cache really uses, so enumeration
  // and d_get describe what is kept.
  e.format.tymed = medium_of(kept);
  e.format.lindex = -1;
  e.advf = advf;
  c->entries.push_back(e);
  *connection = e.connection;
  // A running object's data is taken now when the entry asks to be primed.
  if (c->running && (advf & ADVF_PRIMEFIRST) && !(advf & ADVF_NODATA)) fill(c, c->entries.back(), c->running);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE c_uncache(IOleCache2* f, DWORD connection) {
  Cache* c = of_cache(f);
  for (auto it = c->entries.begin(); it != c->entries.end(); ++it)
    if (it->connection == connection) {
      c->entries.erase(it);
      c->dirty = true;
      return S_OK;
    }
  return OLE_E_NOCONNECTION;
}
HRESULT STDMETHODCALLTYPE c_enum(IOleCache2* f, IEnumSTATDATA** out) {
  if (!out) return E_INVALIDARG;
  std::vector<STATDATA> list;
  // Lists blank entries as well, unlike d_enum, because a connection exists before its data does.
  // The sink is null, as entries have none.
  for (const Entry& e : of_cache(f)->entries) list.push_back({e.format, e.advf, nullptr, e.connection});
  *out = oleenum::StatEnum::make(list);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE c_init(IOleCache2* f, IDataObject* data) {
  if (!data) return E_INVALIDARG;
  return fill_all(of_cache(f), data, false);
}
HRESULT STDMETHODCALLTYPE c_set(IOleCache2* f, FORMATETC* format, STGMEDIUM* medium, BOOL release_medium) {
  if (!format || !medium) return E_INVALIDARG;
  Cache* c = of_cache(f);
  Entry* e = find(c, format->cfFormat, format->dwAspect);
  // Data can be set only for a format and aspect that c_cache or a load has already made an entry
  // for.
  if (!e) return OLE_E_BLANK;
  olepres::Presentation p;
  HRESULT hr = olepres::from_medium(e->format.cfFormat, *medium, p);
  if (FAILED(hr)) return hr;
  // Comes after the data was read without error. On a failure the medium stays the caller's, even
  // when release_medium is set.
  if (release_medium) ReleaseStgMedium(medium);
  p.aspect = e->format.dwAspect;
  p.advf = e->advf;
  e->presentation = std::move(p);
  e->filled = true;
  c->dirty = true;
  tell_view(c, e->format.dwAspect);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE c_update(IOleCache2* f, IDataObject* data, DWORD mode, void*) {
  Cache* c = of_cache(f);
  // No data object means the running one. With neither there is no source, which is reported
  // before any entry is touched.
  if (!data) data = c->running;
  if (!data) return OLE_E_NOTRUNNING;
  return fill_all(c, data, (mode & UPDFCACHE_ONLYIFBLANK) != 0);
}
HRESULT STDMETHODCALLTYPE c_discard(IOleCache2* f, DWORD option) {
  Cache* c = of_cache(f);
  if (option != DISCARDCACHE_SAVEIFDIRTY && option != DISCARDCACHE_NOSAVE) return E_INVALIDARG;
  if (option == DISCARDCACHE_SAVEIFDIRTY && c->dirty) {
    // Returning before the loop keeps the unsaved pictures in memory; the same goes for a failed
    // save below.
    if (!c->storage) return OLE_E_NOSTORAGE;
    HRESULT hr = c->persist.lpVtbl->Save(&c->persist, c->storage, TRUE);
    if (FAILED(hr)) return hr;
  }
  for (Entry& e : c->entries) {
    // The entries themselves stay, with their connections and formats, so a draw can fill them
    // again from a running object.
    e.filled = false;
    e.presentation.data.clear();
  }
  c->dirty = false;
  return S_OK;
}

const IOleCache2Vtbl kCacheVtbl = {c_qi,  c_add, c_rel,    c_cache,  c_uncache, c_enum,
                                   c_init, c_set, c_update, c_discard};

// --- IOleCacheControl ---

HRESULT STDMETHODCALLTYPE k_qi(IOleCacheControl* f, const IID* iid, void** out) {
  return face_query(of_control(f), iid, out);
}
ULONG STDMETHODCALLTYPE k_add(IOleCacheControl* f) { return add_ref(of_control(f)); }
ULONG STDMETHODCALLTYPE k_rel(IOleCacheControl* f) { return release(of_control(f)); }
HRESULT STDMETHODCALLTYPE k_run(IOleCacheControl* f, IDataObject* data) {
  if (!data) return E_INVALIDARG;
  Cache* c = of_control(f);
  // The same object announced again does nothing, so its entries are not primed a second time.
  if (c->running == data) return S_OK;
  // The new reference is taken before the old one is dropped.
  data->lpVtbl->AddRef(data);
  if (c->running) c->running->lpVtbl->Release(c->running);
  c->running = data;
  for (Entry& e : c->entries)
    if ((e.advf & ADVF_PRIMEFIRST) && !(e.advf & ADVF_NODATA)) fill(c, e, data);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE k_stop(IOleCacheControl* f) {
  Cache* c = of_control(f);
  if (!c->running) return OLE_E_NOTRUNNING;
  IDataObject* data = c->running;
  // Cleared before the last fills, while the local pointer still holds the cache's reference. The
  // release has to wait until those fills are done.
  c->running = nullptr;
  // Entries that ask for the data at the stop take it now.
  for (Entry& e : c->entries)
    if (e.advf & ADVF_DATAONSTOP) fill(c, e, data);
  data->lpVtbl->Release(data);
  return S_OK;
}
const IOleCacheControlVtbl kControlVtbl = {k_qi, k_add, k_rel, k_run, k_stop};

// --- IViewObject2 ---

HRESULT STDMETHODCALLTYPE v_qi(IViewObject2* f, const IID* iid, void** out) { return face_query(of_view(f), iid, out); }
ULONG STDMETHODCALLTYPE v_add(IViewObject2* f) { return add_ref(of_view(f)); }
ULONG STDMETHODCALLTYPE v_rel(IViewObject2* f) { return release(of_view(f)); }
HRESULT STDMETHODCALLTYPE v_draw(IViewObject2* f, DWORD aspect, LONG, void*, DVTARGETDEVICE*, HDC, HDC dc,
                                 const RECTL* bounds, const RECTL*, KVPLAT_DRAW_CONTINUE, ULONG_PTR) {
  if (!dc || !bounds) return E_INVALIDARG;
  Cache* c = of_view(f);
  Entry* e = drawing(c, aspect);
  if (!e) return OLE_E_BLANK;
  // The late fill for entries that were not primed. Its result is not looked at because the flag
  // tested next says whether it worked.
  if (!e->filled && c->running && !(e->advf & ADVF_NODATA)) fill(c, *e, c->running);
  if (!e->filled) return OLE_E_BLANK;
  return olepres::draw(e->presentation, dc, *bounds);
}
HRESULT STDMETHODCALLTYPE v_colors(IViewObject2*, DWORD, LONG, void*, DVTARGETDEVICE*, HDC, LOGPALETTE** out) {
  if (out) *out = nullptr;
  return S_FALSE;
}
HRESULT STDMETHODCALLTYPE v_freeze(IViewObject2*, DWORD, LONG, void*, DWORD* freeze) {
  if (freeze) *freeze = 0;
  return E_NOTIMPL;
}
// v_freeze never hands out a freeze, so there is no key that could be valid here.
HRESULT STDMETHODCALLTYPE v_unfreeze(IViewObject2*, DWORD) { return OLE_E_NOCONNECTION; }
HRESULT STDMETHODCALLTYPE v_set_advise(IViewObject2* f, DWORD aspects, DWORD advf, IAdviseSink* sink) {
  Cache* c = of_view(f);
  // Taking the new reference first keeps a sink alive that is set again while the cache holds its
  // last reference. A null sink ends the notifications.
  if (sink) sink->lpVtbl->AddRef(sink);
  if (c->view_sink) c->view_sink->lpVtbl->Release(c->view_sink);
  c->view_sink = sink;
  c->view_aspects = aspects;
  c->view_advf = advf;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE v_get_advise(IViewObject2* f, DWORD* aspects, DWORD* advf, IAdviseSink** sink) {
  Cache* c = of_view(f);
  if (aspects) *aspects = c->view_aspects;
  if (advf) *advf = c->view_advf;
  if (sink) {
    *sink = c->view_sink;
    if (c->view_sink) c->view_sink->lpVtbl->AddRef(c->view_sink);
  }
  return S_OK;
}
HRESULT STDMETHODCALLTYPE v_extent(IViewObject2* f, DWORD aspect, LONG, DVTARGETDEVICE*, SIZEL* size) {
  if (!size) return E_INVALIDARG;
  Entry* e = drawing(of_view(f), aspect);
  // Unlike a draw, asking for the size does not fetch data from the running object: a blank entry
  // stays blank.
  if (!e || !e->filled) return OLE_E_BLANK;
  *size = e->presentation.extent;
  return S_OK;
}
const IViewObject2Vtbl kViewVtbl = {v_qi,       v_add,        v_rel,        v_draw,  v_colors,
                                    v_freeze,   v_unfreeze,   v_set_advise, v_get_advise, v_extent};

// --- IPersistStorage: entry n in "\2OlePres00n" ---

void stream_name(size_t n, OLECHAR (&name)[12]) {
  char digits[4];
  // Three digits and the null fill the buffer exactly; the modulo keeps the number from needing a
  // fourth. They replace characters 8 to 10 of the name, so entry 12 is kept in "\2OlePres012".
  snprintf(digits, sizeof digits, "%03u", static_cast<unsigned>(n % 1000));
  memcpy(name, olepres::kFirstStream, sizeof name);
  for (int i = 0; i < 3; ++i) name[8 + i] = static_cast<OLECHAR>(digits[i]);
}

void keep_storage(Cache* c, IStorage* storage) {
  storage->lpVtbl->AddRef(storage);
  if (c->storage) c->storage->lpVtbl->Release(c->storage);
  c->storage = storage;
}

HRESULT STDMETHODCALLTYPE p_qi(IPersistStorage* f, const IID* iid, void** out) {
  return face_query(of_persist(f), iid, out);
}
ULONG STDMETHODCALLTYPE p_add(IPersistStorage* f) { return add_ref(of_persist(f)); }
ULONG STDMETHODCALLTYPE p_rel(IPersistStorage* f) { return release(of_persist(f)); }
HRESULT STDMETHODCALLTYPE p_class(IPersistStorage* f, CLSID* out) {
  if (!out) return E_POINTER;
  *out = of_persist(f)->clsid;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE p_dirty(IPersistStorage* f) { return of_persist(f)->dirty ? S_OK : S_FALSE; }
HRESULT STDMETHODCALLTYPE p_init(IPersistStorage* f, IStorage* storage) {
  if (!storage) return E_INVALIDARG;
  keep_storage(of_persist(f), storage);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE p_load(IPersistStorage* f, IStorage* storage) {
  if (!storage) return E_INVALIDARG;
  Cache* c = of_persist(f);
  // Read into a list of its own, so a failure part way leaves the cache's present entries and
  // storage untouched.
  std::vector<Entry> loaded;
  for (size_t n = 0; n < 1000; ++n) {
    OLECHAR name[12];
    stream_name(n, name);
    olepres::Presentation p;
    HRESULT hr = olepres::read(storage, name, p);
    // The first number without a stream ends the list, so the streams must be numbered from 0
    // without gaps, as p_save writes them.
    if (hr == STG_E_FILENOTFOUND) break;
    if (FAILED(hr)) return hr;  // a damaged presentation: nothing is taken
    Entry e;
    // Connections are given anew by position. Three streams become connections 1, 2 and 3, and the
    // next new entry gets 4.
    e.connection = static_cast<DWORD>(n + 1);
    e.format = {p.format, nullptr, p.aspect, -1, medium_of(p.format)};
    e.advf = p.advf;
    // An entry saved blank has no bytes, which is how its blank state comes back.
    e.filled = !p.data.empty();
    e.presentation = std::move(p);
    loaded.push_back(std::move(e));
  }
  c->entries = std::move(loaded);
  c->next_connection = static_cast<DWORD>(c->entries.size() + 1);
  c->dirty = false;
  keep_storage(c, storage);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE p_save(IPersistStorage* f, IStorage* storage, BOOL) {
  if (!storage) return E_INVALIDARG;
  Cache* c = of_persist(f);
  // Entries that never received data are kept too, empty, so that a load
  // gives back the same list of formats.
  size_t n = 0;
  for (const Entry& e : c->entries) {
    OLECHAR name[12];
    stream_name(n++, name);
    // A copy is written, so that format, aspect and flags come from the entry: a blank entry's
    // presentation may never have been given them.
    olepres::Presentation p = e.presentation;
    p.format = e.format.cfFormat;
    p.aspect = e.format.dwAspect;
    p.advf = e.advf;
    if (!e.filled) p.data.clear();
    HRESULT hr = olepres::write(storage, name, p);
    if (FAILED(hr)) return hr;
  }
  // Streams of entries since removed go.
  for (; n < 1000; ++n) {
    OLECHAR name[12];
    stream_name(n, name);
    // Stops at the first name that cannot be removed, normally the first one absent. With two
    // entries left of four, 002 and 003 are destroyed and 004 ends the loop. Left in place, they
    // would return as entries at the next load.
    if (FAILED(storage->lpVtbl->DestroyElement(storage, name))) break;
  }
  return S_OK;
}
HRESULT STDMETHODCALLTYPE p_completed(IPersistStorage* f, IStorage* storage) {
  Cache* c = of_persist(f);
  // A storage passed here replaces the one held; null keeps the present one. Either way the saved
  // state now counts as current.
  if (storage) keep_storage(c, storage);
  c->dirty = false;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE p_hands_off(IPersistStorage* f) {
  Cache* c = of_persist(f);
  if (c->storage) c->storage->lpVtbl->Release(c->storage);
  // Until p_completed, p_init or p_load brings a storage, discarding a dirty cache with saving
  // answers OLE_E_NOSTORAGE.
  c->storage = nullptr;
  return S_OK;
}
const IPersistStorageVtbl kPersistVtbl = {p_qi,   p_add,  p_rel,  p_class,     p_dirty,
                                          p_init, p_load, p_save, p_completed, p_hands_off};

// --- IDataObject: what is cached ---

HRESULT STDMETHODCALLTYPE d_qi(IDataObject* f, const IID* iid, void** out) { return face_query(of_data(f), iid, out); }
ULONG STDMETHODCALLTYPE d_add(IDataObject* f) { return add_ref(of_data(f)); }
ULONG STDMETHODCALLTYPE d_rel(IDataObject* f) { return release(of_data(f)); }
Entry* filled_entry(Cache* c, const FORMATETC* format) {
  if (!format) return nullptr;
  Entry* e = find(c, format->cfFormat, format->dwAspect);
  // The media are bit sets, and one in common is enough: a request for TYMED_HGLOBAL |
  // TYMED_ISTREAM matches a DIB entry, kept as TYMED_HGLOBAL.
  return e && e->filled && (format->tymed & e->format.tymed) ? e : nullptr;
}
HRESULT STDMETHODCALLTYPE d_get(IDataObject* f, FORMATETC* format, STGMEDIUM* medium) {
  if (!format || !medium) return E_INVALIDARG;
  Entry* e = filled_entry(of_data(f), format);
  if (!e) return OLE_E_BLANK;
  return olepres::to_medium(e->presentation, *medium);
}
HRESULT STDMETHODCALLTYPE d_get_here(IDataObject*, FORMATETC*, STGMEDIUM*) { return DV_E_TYMED; }
HRESULT STDMETHODCALLTYPE d_query(IDataObject* f, FORMATETC* format) {
  return filled_entry(of_data(f), format) ? S_OK : OLE_E_BLANK;
}
HRESULT STDMETHODCALLTYPE d_canonical(IDataObject*, FORMATETC* in, FORMATETC* out) {
  if (!in || !out) return E_INVALIDARG;
  *out = *in;
  // Entries are never made for a target device, so the device makes no difference to the data.
  out->ptd = nullptr;
  return DATA_S_SAMEFORMATETC;
}
HRESULT STDMETHODCALLTYPE d_set(IDataObject* f, FORMATETC* format, STGMEDIUM* medium, BOOL release_medium) {
  return c_set(&of_data(f)->cache, format, medium, release_medium);
}
HRESULT STDMETHODCALLTYPE d_enum(IDataObject* f, DWORD direction, void** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (direction != DATADIR_GET) return E_NOTIMPL;
  std::vector<FORMATETC> list;
  for (const Entry& e : of_data(f)->entries)
    if (e.filled) list.push_back(e.format);
  *out = oleenum::FormatEnum::make(list);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE d_advise(IDataObject*, FORMATETC*, DWORD, void*, DWORD*) {
  return OLE_E_ADVISENOTSUPPORTED;
}
HRESULT STDMETHODCALLTYPE d_unadvise(IDataObject*, DWORD) { return OLE_E_ADVISENOTSUPPORTED; }
HRESULT STDMETHODCALLTYPE d_enum_advise(IDataObject*, void** out) {
  if (out) *out = nullptr;
  return OLE_E_ADVISENOTSUPPORTED;
}
const IDataObjectVtbl kDataVtbl = {d_qi,  d_add,  d_rel,    d_get,     d_get_here,   d_query,
                                   d_canonical, d_set, d_enum, d_advise, d_unadvise, d_enum_advise};

// --- the inner IUnknown ---

Cache* of_inner(IUnknown* f) { return kvcom::outer_of<Cache>(f, offsetof(Cache, inner)); }
HRESULT STDMETHODCALLTYPE i_qi(IUnknown* f, const IID* iid, void** out) { return query(of_inner(f), iid, out); }
// Must not go through add_ref, which would count on the outer object and leave the cache's own
// lifetime uncounted.
ULONG STDMETHODCALLTYPE i_add(IUnknown* f) { return ++of_inner(f)->refs; }
ULONG STDMETHODCALLTYPE i_rel(IUnknown* f) { return own_release(of_inner(f)); }
const IUnknownVtbl kInnerVtbl = {i_qi, i_add, i_rel};

}  // namespace

HRESULT WINAPI CreateDataCache(LPUNKNOWN pUnkOuter, REFCLSID rclsid, const IID* iid, LPVOID* ppv) {
  if (!ppv) return E_INVALIDARG;
  *ppv = nullptr;
  if (!iid) return E_INVALIDARG;
  // An object that holds the cache as part of itself asks for its own
  // IUnknown, and nothing else.
  if (pUnkOuter && !kvcom::same_iid(iid, IID_IUnknown)) return CLASS_E_NOAGGREGATION;
  auto* c = new (std::nothrow) Cache;
  if (!c) return E_OUTOFMEMORY;
  c->inner.lpVtbl = &kInnerVtbl;
  c->outer = pUnkOuter;
  c->cache.lpVtbl = &kCacheVtbl;
  c->control.lpVtbl = &kControlVtbl;
  c->view.lpVtbl = &kViewVtbl;
  c->persist.lpVtbl = &kPersistVtbl;
  c->data.lpVtbl = &kDataVtbl;
  if (rclsid) c->clsid = *rclsid;
  if (pUnkOuter) {
    *ppv = &c->inner;
    // The count of 1 that the Cache was made with passes to the outer object, which ends the cache
    // by releasing this inner IUnknown.
    return S_OK;
  }
  // query raises the count from 1 to 2 and the release brings it back to the caller's 1. When the
  // interface is unknown, the same release takes it from 1 to 0 and deletes the cache.
  HRESULT hr = query(c, iid, ppv);
  own_release(c);
  return hr;
}
