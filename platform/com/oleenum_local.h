// An enumerator over a copy of a list of records (formats, verbs, advise
// connections, monikers): Next hands out copies (a verb's name newly
// allocated, an advise sink or a moniker with a reference of its own),
// clones share nothing.
#ifndef KVPLAT_OLEENUM_LOCAL_H
#define KVPLAT_OLEENUM_LOCAL_H

#include <string.h>

#include <type_traits>
#include <vector>

#include "ole2.h"
// After ole2.h, whose types it uses.
#include "moniker.h"

namespace oleenum {

// Copies of one item handed to the caller, and the release of a kept item.
inline FORMATETC copy(const FORMATETC& f) { return f; }
// Nothing to free: a format is copied as a plain record, and this overload exists so that
// Enumerator can treat all item types alike.
inline void drop(FORMATETC&) {}
inline OLEVERB copy(const OLEVERB& v) {
  OLEVERB out = v;
  if (v.lpszVerbName) {
    size_t n = 0;
    while (v.lpszVerbName[n]) ++n;
    // The extra character is the terminator: a name of 4 characters copies 5. If the allocation
    // fails the verb is still returned, with a null name.
    out.lpszVerbName = static_cast<LPOLESTR>(CoTaskMemAlloc((n + 1) * sizeof(OLECHAR)));
    if (out.lpszVerbName) memcpy(out.lpszVerbName, v.lpszVerbName, (n + 1) * sizeof(OLECHAR));
  }
  return out;
}
inline void drop(OLEVERB& v) { CoTaskMemFree(v.lpszVerbName); }
// The returned record shares the sink pointer, so the added reference is what lets each copy be
// dropped on its own.
inline STATDATA copy(const STATDATA& s) {
  if (s.pAdvSink) s.pAdvSink->lpVtbl->AddRef(s.pAdvSink);
  return s;
}
inline void drop(STATDATA& s) {
  if (s.pAdvSink) s.pAdvSink->lpVtbl->Release(s.pAdvSink);
}

inline IMoniker* copy(IMoniker* m) {
  if (m) m->lpVtbl->AddRef(m);
  return m;
}
inline void drop(IMoniker*& m) {
  if (m) m->lpVtbl->Release(m);
}

// One implementation for every enumerator interface whose methods have this shape. Face is the
// C-style interface, Item the record handed out, and Data1 the only part of the interface's
// identifier that differs between them.
template <typename Face, typename Item, DWORD Data1>
struct Enumerator {
  // Must come first, since of casts the interface pointer back to the whole object.
  Face face;
  ULONG refs = 1;
  // Owned copies: make fills the list through copy, and the last Release passes each one to drop.
  std::vector<Item> items;
  size_t at = 0;

  static Enumerator* of(Face* f) { return reinterpret_cast<Enumerator*>(f); }
  static HRESULT STDMETHODCALLTYPE QueryInterface(Face* f, const IID* iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    static const BYTE kTail[8] = {0xC0, 0, 0, 0, 0, 0, 0, 0x46};
    // Data1 of 0 is IUnknown; with the shared tail, that and the enumerator's own identifier are
    // the two accepted.
    if (!iid || (iid->Data1 != 0 && iid->Data1 != Data1) || iid->Data2 || iid->Data3 || memcmp(iid->Data4, kTail, 8))
      return E_NOINTERFACE;
    ++of(f)->refs;
    *out = f;
    return S_OK;
  }
  static ULONG STDMETHODCALLTYPE AddRef(Face* f) { return ++of(f)->refs; }
  static ULONG STDMETHODCALLTYPE Release(Face* f) {
    Enumerator* e = of(f);
    ULONG left = --e->refs;
    if (left == 0) {
      for (Item& i : e->items) drop(i);
      delete e;
    }
    return left;
  }
  static HRESULT STDMETHODCALLTYPE Next(Face* f, ULONG wanted, Item* out, ULONG* fetched) {
    Enumerator* e = of(f);
    // Without a count the caller could not learn of a short result, so leaving it out is allowed
    // only when asking for one item.
    if (!out || (!fetched && wanted != 1)) return E_INVALIDARG;
    ULONG n = 0;
    while (n < wanted && e->at < e->items.size()) out[n++] = copy(e->items[e->at++]);
    if (fetched) *fetched = n;
    // With 3 items left and 5 wanted, 3 are copied, the count is 3 and the answer is S_FALSE.
    return n == wanted ? S_OK : S_FALSE;
  }
  static HRESULT STDMETHODCALLTYPE Skip(Face* f, ULONG n) {
    Enumerator* e = of(f);
    const size_t left = e->items.size() - e->at;
    // Stops at the end, so the subtraction above cannot wrap: with 3 items at position 1, skipping
    // 5 moves to 3 and answers S_FALSE.
    e->at += n < left ? n : left;
    return n <= left ? S_OK : S_FALSE;
  }
  static HRESULT STDMETHODCALLTYPE Reset(Face* f) {
    of(f)->at = 0;
    return S_OK;
  }
  static HRESULT STDMETHODCALLTYPE Clone(Face* f, Face** out) {
    if (!out) return E_INVALIDARG;
    Enumerator* e = of(f);
    *out = make(e->items, e->at);
    return *out ? S_OK : E_OUTOFMEMORY;
  }
  // Copies the items, so the caller keeps ownership of its list; the new enumerator starts with
  // one reference, the caller's. Clone passes its position along to continue from the same place.
  static Face* make(const std::vector<Item>& items, size_t at = 0) {
    using Vtbl = std::remove_const_t<std::remove_pointer_t<decltype(Face::lpVtbl)>>;
    static const Vtbl vtbl = {QueryInterface, AddRef, Release, Next, Skip, Reset, Clone};
    auto* e = new Enumerator;
    e->face.lpVtbl = &vtbl;
    for (const Item& i : items) e->items.push_back(copy(i));
    e->at = at;
    return &e->face;
  }
};

using FormatEnum = Enumerator<IEnumFORMATETC, FORMATETC, 0x103>;
using VerbEnum = Enumerator<IEnumOLEVERB, OLEVERB, 0x104>;
using StatEnum = Enumerator<IEnumSTATDATA, STATDATA, 0x105>;
using MonikerEnum = Enumerator<IEnumMoniker, IMoniker*, 0x102>;

}  // namespace oleenum

#endif
