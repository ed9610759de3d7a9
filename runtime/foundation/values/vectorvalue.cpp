// The growable vector of interface pointer slots (IValueDynamicVector).
#include <string.h>

#include "valueobject.h"

namespace {

// Keeps an array of counted interface pointers that grows on demand and does not shrink. The
// exported creators check their arguments and go through create_vector, as copying does; resizing
// and storing go through grow. Both get zeroed arrays from new_slots, so a slot not yet filled
// reads as null. The vector owns one reference per filled slot until the item is replaced or the
// vector is destroyed.
struct VectorValue {
  IValueDynamicVector vec;
  IUnknown** slots;  // null: empty slot; one reference per non-null slot
  LONG refs;
  ULONG size;

  static const VoInterface interfaces[];
  static const unsigned interface_count;
  static void destroy(VectorValue* v) {
    vo_release_items(v->slots, v->size);
    vo_free(v->slots);
    vo_free(v);
  }
};

// The plain cast holds only while vec is the first member.
VectorValue* self_of(IValueDynamicVector* iface) { return reinterpret_cast<VectorValue*>(iface); }

// A zeroed slot array of size slots (null for 0); false when it cannot be had.
bool new_slots(size_t size, IUnknown*** out) {
  size_t bytes;
  *out = nullptr;
  if (!vo_mul(size, sizeof(IUnknown*), &bytes)) return false;
  *out = static_cast<IUnknown**>(vo_alloc(bytes));
  // vo_alloc answers null for 0 bytes as well, so null means failure only when slots were asked
  // for.
  if (size && !*out) return false;
  if (bytes) memset(*out, 0, bytes);
  return true;
}

// A size at or below the present one succeeds and changes nothing. The new array is obtained
// before the old one is freed, so a failure leaves the vector as it was.
HRESULT grow(VectorValue* v, size_t size) {
  if (size <= v->size) return S_OK;
  IUnknown** slots;
  if (!new_slots(size, &slots)) return E_OUTOFMEMORY;
  // The references move along with the pointers, so no AddRef or Release is due.
  if (v->size) memcpy(slots, v->slots, v->size * sizeof(IUnknown*));
  vo_free(v->slots);
  v->slots = slots;
  v->size = static_cast<ULONG>(size);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE vec_get_size(IValueDynamicVector* self, ULONG* out) {
  if (!out) return E_INVALIDARG;
  *out = self_of(self)->size;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE vec_set_size(IValueDynamicVector* self, ULONG size) { return grow(self_of(self), size); }

HRESULT STDMETHODCALLTYPE vec_get_at(IValueDynamicVector* self, ULONG index, IUnknown** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  VectorValue* v = self_of(self);
  if (index >= v->size) return E_INVALIDARG;
  IUnknown* item = v->slots[index];
  // An empty slot has its own result, apart from the E_INVALIDARG of an index out of range; the
  // out pointer is null in both cases.
  if (!item) return KV_S_EMPTY_SLOT;
  item->lpVtbl->AddRef(item);
  *out = item;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE vec_set_at(IValueDynamicVector* self, ULONG index, IUnknown* item) {
  // Null is refused, so a filled slot can be given another item but not emptied.
  if (!item) return E_INVALIDARG;
  VectorValue* v = self_of(self);
  size_t needed;
  // Growth is exact: index 12 in a vector of 10 makes 13 slots and leaves 10 and 11 empty.
  if (!vo_add(index, 1, &needed)) return E_OUTOFMEMORY;
  HRESULT hr = grow(v, needed);
  if (FAILED(hr)) return hr;
  // The new item is held before the old one is released, so storing the item already in the slot
  // cannot drop its last reference.
  item->lpVtbl->AddRef(item);
  IUnknown* old = v->slots[index];
  v->slots[index] = item;
  if (old) old->lpVtbl->Release(old);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE vec_is_empty(IValueDynamicVector* self, ULONG* out) {
  // Emptiness goes by the number of slots, not their contents: ten null slots are not empty.
  if (!out) return E_INVALIDARG;
  *out = self_of(self)->size == 0;
  return S_OK;
}

HRESULT create_vector(IUnknown* const* items, size_t count, size_t size, IValueDynamicVector** out);

HRESULT STDMETHODCALLTYPE vec_copy(IValueDynamicVector* self, IValueDynamicVector** out) {
  if (!out) return E_INVALIDARG;
  VectorValue* v = self_of(self);
  // The copy is shallow: both vectors share the items, each with its own references.
  return create_vector(v->slots, v->size, v->size, out);
}

const IValueDynamicVectorVtbl kVectorTable = {
    VO_UNKNOWN(VectorValue, vec), vec_get_size, vec_set_size, vec_get_at, vec_set_at, vec_is_empty, vec_copy,
};

const VoInterface VectorValue::interfaces[] = {{&IID_IValueDynamicVector, offsetof(VectorValue, vec)}};
const unsigned VectorValue::interface_count = 1;

// max(count, size) slots, the first count holding the items (null ones stay
// empty) with a new reference each.
HRESULT create_vector(IUnknown* const* items, size_t count, size_t size, IValueDynamicVector** out) {
  *out = nullptr;
  // 3 items with size 10 give 10 slots, 7 of them empty; 12 items with size 10 give 12.
  size_t slots_size = count > size ? count : size;
  IUnknown** slots;
  if (!new_slots(slots_size, &slots)) return E_OUTOFMEMORY;
  VectorValue* v = vo_new<VectorValue>();
  if (!v) {
    vo_free(slots);
    return E_OUTOFMEMORY;
  }
  // Items are held only once both allocations have succeeded, so the failure paths have no
  // references to give back.
  vo_hold_items(slots, items, count);
  v->vec.lpVtbl = &kVectorTable;
  v->slots = slots;
  v->refs = 1;
  v->size = static_cast<ULONG>(slots_size);
  *out = &v->vec;
  return S_OK;
}

}  // namespace

HRESULT KVAPI CreateDynamicVector(IValueDynamicVector** out) {
  if (!out) return E_INVALIDARG;
  return create_vector(nullptr, 0, 10, out);
}

HRESULT KVAPI CreateDynamicVectorWithSize(ULONG size, IValueDynamicVector** out) {
  if (!out) return E_INVALIDARG;
  return create_vector(nullptr, 0, size, out);
}

HRESULT KVAPI CreateDynamicVectorFromArray(IUnknown* const* items, ULONG count, ULONG size,
                                           IValueDynamicVector** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (!items && count) return E_INVALIDARG;
  return create_vector(items, count, size, out);
}
