// Two registries read as one: keys and values of the first, then those of
// the second; a lookup the first cannot answer goes to the second. Nothing
// is written through it.
#include <stdlib.h>

#include "kvregistry_local.h"

using namespace kvregobj;

namespace {

// Merges two registries behind one counted object that holds a reference to each. Lookups ask the
// first and then the second, while enumeration runs through the first and continues in the second
// with a shifted index. The shift comes from the two counts below, which the enumerating methods
// update as they go and which stay with the object between walks. Opening a subkey found on both
// sides builds another such pair through make. The face and count must remain the first two
// members, since the shared counting helpers rely on that layout.
struct DualRegistry {
  KvRegistry face;
  volatile LONG count;
  KvRegistry* first;
  KvRegistry* second;
  // The first registry's numbers of keys and values, learned from the
  // first index it fails at; unknown (0xFFFFFFFF) until then.
  ULONG key_count;
  ULONG value_count;
};

DualRegistry* from(KvRegistry* r) { return reinterpret_cast<DualRegistry*>(r); }

// Declared ahead because open_key calls it, while its definition needs kTable, which in turn lists
// open_key.
HRESULT make(KvRegistry* first, KvRegistry* second, KvRegistry** out);

void destroy(KvRegistry* self) {
  DualRegistry* d = from(self);
  d->first->lpVtbl->Release(d->first);
  d->second->lpVtbl->Release(d->second);
  free(d);
}
constexpr auto query = counted_query<KvRegistry, &IID_KvRegistry>;
constexpr auto add = counted_add<KvRegistry>;
constexpr auto release = counted_release<KvRegistry, destroy>;

HRESULT STDMETHODCALLTYPE open_key(KvRegistry* self, IValueString* name, ULONG access, KvRegistry** out) {
  if (out == nullptr) return E_INVALIDARG;
  *out = nullptr;
  DualRegistry* d = from(self);
  KvRegistry* a = nullptr;
  KvRegistry* b = nullptr;
  const HRESULT ha = d->first->lpVtbl->OpenKey(d->first, name, access, &a);
  const HRESULT hb = d->second->lpVtbl->OpenKey(d->second, name, access, &b);
  if (SUCCEEDED(ha) && SUCCEEDED(hb)) {
    // make takes references of its own, so the two obtained from OpenKey are released whether it
    // succeeds or not. After a success the new pair alone keeps a and b alive through this method.
    const HRESULT hr = make(a, b, out);
    a->lpVtbl->Release(a);
    b->lpVtbl->Release(b);
    return hr;
  }
  // A key present on one side only is handed out as it is, without a pair around it, and its
  // reference passes to the caller.
  if (SUCCEEDED(ha)) {
    *out = a;
    return ha;
  }
  if (SUCCEEDED(hb)) {
    *out = b;
    return hb;
  }
  // When neither side has the key, the caller sees the first registry's error; the second's is
  // dropped.
  return ha;
}

// The index's entry of the first registry, else of the second at the index
// less the first's count, which the first failure records.
template <typename Ask>
HRESULT enumerate(ULONG index, ULONG* count, KvRegistry* first, KvRegistry* second, Ask ask) {
  const HRESULT hr = ask(first, index);
  if (SUCCEEDED(hr)) return hr;
  // The count only ever goes down. With three keys in the first registry, index 3 fails there, the
  // count becomes 3 and the second is asked for index 0; index 4 then asks it for 1. This relies
  // on a walk that goes up from 0 by one.
  if (index < *count) *count = index;
  // At this point index is at least *count, so the subtraction cannot wrap.
  return ask(second, index - *count);
}

// A name present in both registries is listed twice, as nothing here compares the two sides.
HRESULT STDMETHODCALLTYPE enum_key(KvRegistry* self, ULONG index, IValueString** name) {
  DualRegistry* d = from(self);
  return enumerate(index, &d->key_count, d->first, d->second,
                   [&](KvRegistry* r, ULONG i) { return r->lpVtbl->EnumKey(r, i, name); });
}

HRESULT STDMETHODCALLTYPE enum_string_value(KvRegistry* self, ULONG index, IValueString** name, IValueString** text) {
  DualRegistry* d = from(self);
  return enumerate(index, &d->value_count, d->first, d->second,
                   [&](KvRegistry* r, ULONG i) { return r->lpVtbl->EnumStringValue(r, i, name, text); });
}

HRESULT STDMETHODCALLTYPE enum_value(KvRegistry* self, ULONG index, IValueString** name, ULONG* type, BYTE* data,
                                     ULONG* size) {
  DualRegistry* d = from(self);
  return enumerate(index, &d->value_count, d->first, d->second,
                   [&](KvRegistry* r, ULONG i) { return r->lpVtbl->EnumValue(r, i, name, type, data, size); });
}

HRESULT STDMETHODCALLTYPE query_string_value(KvRegistry* self, IValueString* name, IValueString** out) {
  DualRegistry* d = from(self);
  const HRESULT hr = d->first->lpVtbl->QueryStringValue(d->first, name, out);
  // Any failure of the first registry leads here, not just a missing name, and the error returned
  // is then the second's.
  return SUCCEEDED(hr) ? hr : d->second->lpVtbl->QueryStringValue(d->second, name, out);
}

HRESULT STDMETHODCALLTYPE query_number_value(KvRegistry* self, IValueString* name, LONG* out) {
  DualRegistry* d = from(self);
  const HRESULT hr = d->first->lpVtbl->QueryNumberValue(d->first, name, out);
  return SUCCEEDED(hr) ? hr : d->second->lpVtbl->QueryNumberValue(d->second, name, out);
}

HRESULT STDMETHODCALLTYPE query_value(KvRegistry* self, IValueString* name, ULONG* type, BYTE* data, ULONG* size) {
  DualRegistry* d = from(self);
  const HRESULT hr = d->first->lpVtbl->QueryValue(d->first, name, type, data, size);
  return SUCCEEDED(hr) ? hr : d->second->lpVtbl->QueryValue(d->second, name, type, data, size);
}

// The entries are matched by position. no_delete appears twice because deleting a key and deleting
// a value have the same signature.
const KvRegistryVtbl kTable = {query,         add,           release,          no_create,         open_key,
                               no_delete,     enum_key,      enum_string_value, enum_value,       no_set_string,
                               no_set_number, no_set,        query_string_value, query_number_value, query_value,
                               no_delete};

HRESULT make(KvRegistry* first, KvRegistry* second, KvRegistry** out) {
  auto* d = static_cast<DualRegistry*>(calloc(1, sizeof(DualRegistry)));
  if (d == nullptr) return E_OUTOFMEMORY;
  d->face.lpVtbl = &kTable;
  d->count = 1;
  d->first = first;
  d->second = second;
  // The largest ULONG stands for unknown, so the first failing index is below it and gets
  // recorded.
  d->key_count = d->value_count = 0xFFFFFFFFu;
  // The pair keeps its own references, which destroy gives back; the caller's remain the caller's.
  first->lpVtbl->AddRef(first);
  second->lpVtbl->AddRef(second);
  *out = &d->face;
  return S_OK;
}

}  // namespace

extern "C" {

KVEXPORT HRESULT KVAPI KV_CreateDualRegistry(KvRegistry* first, KvRegistry* second, KvRegistry** out) {
  if (out == nullptr) return E_INVALIDARG;
  *out = nullptr;
  // make calls both pointers without a test, so null is turned away here; open_key passes it only
  // keys that were opened.
  if (first == nullptr || second == nullptr) return E_INVALIDARG;
  return make(first, second, out);
}

}  // extern "C"
