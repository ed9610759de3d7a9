// The enumerator over a fixed array of interface pointers (IEnumUnknown).
#include "valuecreate.h"
#include "valueobject.h"

namespace {

// Walks a private copy of an array of interface pointers, so later changes to the source do not
// show. CreateEnumUnknown, cloning and list enumeration all end in vo_enum_create, which copies
// the array and takes the references. position stays between 0 and count: next and skip move it
// forward, reset sets it to 0.
struct EnumValue {
  IEnumUnknown en;
  LONG refs;
  ULONG position;  // next item to hand out
  ULONG count;
  IUnknown** items;  // owned copy; one reference per non-null item

  static const VoInterface interfaces[];
  static const unsigned interface_count;
  static void destroy(EnumValue* e) {
    vo_release_items(e->items, e->count);
    vo_free(e->items);
    vo_free(e);
  }
};

// The cast holds because en is the first member; moving it would break every method.
EnumValue* self_of(IEnumUnknown* iface) { return reinterpret_cast<EnumValue*>(iface); }

HRESULT STDMETHODCALLTYPE enum_next(IEnumUnknown* self, ULONG wanted, IUnknown** items, ULONG* fetched) {
  if (!items || (!fetched && wanted != 1)) return E_INVALIDARG;
  EnumValue* e = self_of(self);
  if (e->position == e->count) {
    if (fetched) *fetched = 0;
    return S_FALSE;
  }
  ULONG n = 0;
  for (; n < wanted && e->position < e->count; ++n) {
    IUnknown* item = e->items[e->position++];
    if (item) item->lpVtbl->AddRef(item);
    items[n] = item;
  }
  if (fetched) *fetched = n;
  return S_OK;
}

HRESULT skip(EnumValue* e, size_t n) {
  // Comparing with what is left avoids overflow in a sum. With count 3 and position 1, n = 2
  // reaches the end and gives S_FALSE.
  if (n >= e->count - e->position) {
    e->position = e->count;
    return S_FALSE;
  }
  e->position += static_cast<ULONG>(n);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE enum_skip(IEnumUnknown* self, ULONG n) { return skip(self_of(self), n); }

HRESULT STDMETHODCALLTYPE enum_reset(IEnumUnknown* self) {
  self_of(self)->position = 0;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE enum_clone(IEnumUnknown* self, IEnumUnknown** out) {
  if (!out) return E_INVALIDARG;
  EnumValue* e = self_of(self);
  return vo_enum_create(e->items, e->count, e->position, out);
}

const IEnumUnknownVtbl kEnumTable = {VO_UNKNOWN(EnumValue, en), enum_next, enum_skip, enum_reset, enum_clone};

const VoInterface EnumValue::interfaces[] = {{&IID_IEnumUnknown, offsetof(EnumValue, en)}};
const unsigned EnumValue::interface_count = 1;

}  // namespace

HRESULT vo_enum_create(IUnknown* const* items, size_t count, size_t position, IEnumUnknown** out) {
  *out = nullptr;
  size_t bytes;
  if (!vo_mul(count, sizeof(IUnknown*), &bytes)) return E_OUTOFMEMORY;
  IUnknown** copy = static_cast<IUnknown**>(vo_alloc(bytes));
  // A null from vo_alloc counts as failure only when there are items to store.
  if (count && !copy) return E_OUTOFMEMORY;
  EnumValue* e = vo_new<EnumValue>();
  if (!e) {
    vo_free(copy);
    return E_OUTOFMEMORY;
  }
  // References are taken after both allocations, so the failure path above has none to give back.
  vo_hold_items(copy, items, count);
  e->en.lpVtbl = &kEnumTable;
  e->refs = 1;
  e->count = static_cast<ULONG>(count);
  e->items = copy;
  // Needs count already set, since it clamps against it: position 7 of 3 becomes 3.
  skip(e, position);
  *out = &e->en;
  return S_OK;
}

HRESULT KVAPI CreateEnumUnknown(IUnknown* const* items, ULONG count, ULONG position, IEnumUnknown** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (!items) return E_INVALIDARG;
  return vo_enum_create(items, count, position, out);
}
