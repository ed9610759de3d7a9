// Advise holders: the sinks an object tells of renames, saves, closes and
// data changes. Connections number from 1 and are never reused.
#include <string.h>

#include <vector>

#include "oleenum_local.h"

namespace {

// Keeps lists of advise sinks and passes an object's events on to them, through two COM interfaces
// built over one shared list type. The interface functions only find their holder from the
// interface pointer and hand the work to that list. Each connection owns a reference to its sink
// from the moment it is added until it is removed or the holder is deleted. Notifications run over
// a copy of the list.
struct Connection {
  DWORD id;
  IAdviseSink* sink;
  FORMATETC format;
  DWORD advf;
};

// What both holders keep.
struct Sinks {
  // The first reference belongs to the caller of the create function.
  ULONG refs = 1;
  DWORD next = 1;
  std::vector<Connection> list;

  ~Sinks() {
    for (Connection& c : list) c.sink->lpVtbl->Release(c.sink);
  }
  HRESULT add(IAdviseSink* sink, const FORMATETC* format, DWORD advf, DWORD* id) {
    if (id) *id = 0;
    if (!sink || !id) return E_INVALIDARG;
    sink->lpVtbl->AddRef(sink);
    // A holder for OLE events passes no format and gets a zeroed one, which its enumerator then
    // reports.
    Connection c{next++, sink, format ? *format : FORMATETC{}, advf};
    list.push_back(c);
    *id = c.id;
    return S_OK;
  }
  HRESULT remove(DWORD id) {
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i].id == id) {
        // The pointer is saved because erase destroys the entry, and the release comes last: it
        // may run the sink's own code, which then finds the list already without this connection.
        IAdviseSink* sink = list[i].sink;
        list.erase(list.begin() + static_cast<long>(i));
        sink->lpVtbl->Release(sink);
        return S_OK;
      }
    return OLE_E_NOCONNECTION;
  }
  HRESULT enumerate(IEnumSTATDATA** out) {
    if (!out) return E_INVALIDARG;
    std::vector<STATDATA> items;
    for (const Connection& c : list) items.push_back(STATDATA{c.format, c.advf, c.sink, c.id});
    *out = oleenum::StatEnum::make(items);
    return S_OK;
  }
  // A sink may unadvise while it is told: it is told from a copy that holds
  // its own references.
  template <typename Tell>
  void each(Tell tell) {
    std::vector<Connection> copy = list;
    // All references are taken before the first sink is told, so a sink that removes another one
    // cannot destroy it while it waits its turn. The removed one is still told in this round.
    for (Connection& c : copy) c.sink->lpVtbl->AddRef(c.sink);
    for (Connection& c : copy) {
      tell(c);
      c.sink->lpVtbl->Release(c.sink);
    }
  }
};

struct OleHolder {
  // Must stay the first member: ole_of casts the interface pointer straight to the holder, which
  // works only while both have the same address.
  IOleAdviseHolder face;
  Sinks sinks;
};
OleHolder* ole_of(IOleAdviseHolder* f) { return reinterpret_cast<OleHolder*>(f); }

bool is(const IID* iid, const IID& want) { return iid && memcmp(iid, &want, sizeof want) == 0; }

HRESULT STDMETHODCALLTYPE o_qi(IOleAdviseHolder* f, const IID* iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!is(iid, IID_IUnknown) && !is(iid, IID_IOleAdviseHolder)) return E_NOINTERFACE;
  ++ole_of(f)->sinks.refs;
  *out = f;
  return S_OK;
}
ULONG STDMETHODCALLTYPE o_add(IOleAdviseHolder* f) { return ++ole_of(f)->sinks.refs; }
ULONG STDMETHODCALLTYPE o_rel(IOleAdviseHolder* f) {
  ULONG left = --ole_of(f)->sinks.refs;
  // Deleting the holder also releases the sinks still connected, through the destructor of Sinks.
  if (left == 0) delete ole_of(f);
  return left;
}
HRESULT STDMETHODCALLTYPE o_advise(IOleAdviseHolder* f, IAdviseSink* sink, DWORD* id) {
  return ole_of(f)->sinks.add(sink, nullptr, 0, id);
}
HRESULT STDMETHODCALLTYPE o_unadvise(IOleAdviseHolder* f, DWORD id) { return ole_of(f)->sinks.remove(id); }
HRESULT STDMETHODCALLTYPE o_enum(IOleAdviseHolder* f, IEnumSTATDATA** out) {
  return ole_of(f)->sinks.enumerate(out);
}
HRESULT STDMETHODCALLTYPE o_rename(IOleAdviseHolder* f, IMoniker* moniker) {
  if (!moniker) return E_INVALIDARG;
  ole_of(f)->sinks.each([&](Connection& c) { c.sink->lpVtbl->OnRename(c.sink, moniker); });
  return S_OK;
}
HRESULT STDMETHODCALLTYPE o_save(IOleAdviseHolder* f) {
  ole_of(f)->sinks.each([](Connection& c) { c.sink->lpVtbl->OnSave(c.sink); });
  return S_OK;
}
HRESULT STDMETHODCALLTYPE o_close(IOleAdviseHolder* f) {
  ole_of(f)->sinks.each([](Connection& c) { c.sink->lpVtbl->OnClose(c.sink); });
  return S_OK;
}
const IOleAdviseHolderVtbl kOleHolder = {o_qi, o_add, o_rel, o_advise, o_unadvise, o_enum, o_rename, o_save, o_close};

struct DataHolder {
  // First for the same reason as in OleHolder; data_of relies on it.
  IDataAdviseHolder face;
  Sinks sinks;
};
DataHolder* data_of(IDataAdviseHolder* f) { return reinterpret_cast<DataHolder*>(f); }

// Tells one data sink of a change: with the data unless ADVF_NODATA.
void send_data(IDataObject* data, Connection& c) {
  // Zeroed, so that with ADVF_NODATA or without a data object the sink gets an empty medium, and
  // the release at the end has nothing to free.
  STGMEDIUM medium{};
  FORMATETC format = c.format;
  if (!(c.advf & ADVF_NODATA) && data) {
    // When the object cannot deliver the format, the sink is not told.
    if (FAILED(data->lpVtbl->GetData(data, &format, &medium))) return;
  }
  c.sink->lpVtbl->OnDataChange(c.sink, &format, &medium);
  // The medium stays owned here: a sink may read it only during the call.
  ReleaseStgMedium(&medium);
}

HRESULT STDMETHODCALLTYPE d_qi(IDataAdviseHolder* f, const IID* iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!is(iid, IID_IUnknown) && !is(iid, IID_IDataAdviseHolder)) return E_NOINTERFACE;
  ++data_of(f)->sinks.refs;
  *out = f;
  return S_OK;
}
ULONG STDMETHODCALLTYPE d_add(IDataAdviseHolder* f) { return ++data_of(f)->sinks.refs; }
ULONG STDMETHODCALLTYPE d_rel(IDataAdviseHolder* f) {
  ULONG left = --data_of(f)->sinks.refs;
  if (left == 0) delete data_of(f);
  return left;
}
HRESULT STDMETHODCALLTYPE d_advise(IDataAdviseHolder* f, IDataObject* data, FORMATETC* format, DWORD advf,
                                   IAdviseSink* sink, DWORD* id) {
  if (!format) return E_INVALIDARG;
  DataHolder* h = data_of(f);
  HRESULT hr = h->sinks.add(sink, format, advf, id);
  // With ADVF_PRIMEFIRST the new sink is told at once, before Advise returns. If ADVF_ONLYONCE is
  // set too, that was its one notification, and the id handed back no longer names a connection.
  if (SUCCEEDED(hr) && (advf & ADVF_PRIMEFIRST)) {
    send_data(data, h->sinks.list.back());
    if (advf & ADVF_ONLYONCE) h->sinks.remove(*id);
  }
  return hr;
}
HRESULT STDMETHODCALLTYPE d_unadvise(IDataAdviseHolder* f, DWORD id) { return data_of(f)->sinks.remove(id); }
HRESULT STDMETHODCALLTYPE d_enum(IDataAdviseHolder* f, IEnumSTATDATA** out) {
  return data_of(f)->sinks.enumerate(out);
}
HRESULT STDMETHODCALLTYPE d_send(IDataAdviseHolder* f, IDataObject* data, DWORD, DWORD advf) {
  DataHolder* h = data_of(f);
  std::vector<DWORD> once;
  h->sinks.each([&](Connection& c) {
    // Flags given for this call are added to a copy, so ADVF_NODATA passed here holds for one
    // round and leaves the connection's own flags alone.
    Connection told = c;
    told.advf |= advf;
    send_data(data, told);
    // Tests the connection's own flags and not the merged ones: ADVF_ONLYONCE passed only to this
    // call removes nobody.
    if (c.advf & ADVF_ONLYONCE) once.push_back(c.id);
  });
  // A sink may have disconnected itself while it was told; remove then finds no such id, and that
  // result is ignored.
  for (DWORD id : once) h->sinks.remove(id);
  return S_OK;
}
const IDataAdviseHolderVtbl kDataHolder = {d_qi, d_add, d_rel, d_advise, d_unadvise, d_enum, d_send};

}  // namespace

HRESULT WINAPI CreateOleAdviseHolder(IOleAdviseHolder** ppOAHolder) {
  if (!ppOAHolder) return E_INVALIDARG;
  auto* h = new OleHolder;
  h->face.lpVtbl = &kOleHolder;
  *ppOAHolder = &h->face;
  return S_OK;
}

HRESULT WINAPI CreateDataAdviseHolder(IDataAdviseHolder** ppDAHolder) {
  if (!ppDAHolder) return E_INVALIDARG;
  auto* h = new DataHolder;
  h->face.lpVtbl = &kDataHolder;
  *ppDAHolder = &h->face;
  return S_OK;
}
