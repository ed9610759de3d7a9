// The format enumerator: walks a FORMATETC array that belongs to another
// object and keeps that object alive by passing every AddRef and Release on.
#include <string.h>

#include "comclass.h"
#include "ole/api/kvoledatasource.h"

namespace {

// Hands out formats from an array that it borrows and does not copy. KvOleFormatEnum_New takes a
// zeroed block from a storage pool, and the first AddRef gives the caller its reference. Each
// reference on the enumerator is matched by one on the owner, if there is one, so the array stays
// valid as long as an enumerator is in use. Next and Skip move a position through the array, and
// Clone makes a second enumerator over the same array with a position of its own.
KvOleFormatEnum* self_of(IEnumFORMATETC* e) { return reinterpret_cast<KvOleFormatEnum*>(e); }

HRESULT STDMETHODCALLTYPE enum_query(IEnumFORMATETC* e, const IID* iid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (iid == nullptr || (!IsEqualGUID(iid, &IID_IUnknown) && !IsEqualGUID(iid, &IID_IEnumFORMATETC)))
    return E_NOINTERFACE;
  // Going through AddRef, not just raising refs, gives the owner its matching reference.
  e->lpVtbl->AddRef(e);
  *out = e;
  return S_OK;
}

ULONG STDMETHODCALLTYPE enum_addref(IEnumFORMATETC* e) {
  KvOleFormatEnum* self = self_of(e);
  ++self->refs;
  if (self->owner != nullptr) self->owner->lpVtbl->AddRef(self->owner);
  return static_cast<ULONG>(self->refs);
}

ULONG STDMETHODCALLTYPE enum_release(IEnumFORMATETC* e) {
  KvOleFormatEnum* self = self_of(e);
  const int32_t left = --self->refs;
  // Read before the block is freed, because the owner is still needed afterwards.
  IUnknown* owner = self->owner;
  if (left < 1) kvstg_fee(self->pool, self);
  // The owner goes last: its last reference may end the array read above.
  if (owner != nullptr) owner->lpVtbl->Release(owner);
  return static_cast<ULONG>(left < 0 ? 0 : left);
}

// A short read still succeeds. With 5 records and 10 wanted, the first call copies 5 and returns
// S_OK; the next finds the position at 5 and returns E_FAIL with a fetched count of 0.
HRESULT STDMETHODCALLTYPE enum_next(IEnumFORMATETC* e, ULONG wanted, FORMATETC* items, ULONG* fetched) {
  KvOleFormatEnum* self = self_of(e);
  if (fetched != nullptr) *fetched = 0;
  if (self->formats == nullptr || items == nullptr || self->position >= self->count) return E_FAIL;
  ULONG copied = 0;
  while (copied < wanted && self->position < self->count) items[copied++] = self->formats[self->position++];
  if (fetched != nullptr) *fetched = copied;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE enum_skip(IEnumFORMATETC* e, ULONG n) {
  KvOleFormatEnum* self = self_of(e);
  // A skip onto the end fails as one past it does.
  if (self->formats == nullptr || static_cast<uint64_t>(self->position) + n >= self->count) return E_FAIL;
  // Reached only when the new position is still inside the array; a refused skip leaves it
  // unchanged. The 64-bit sum above keeps a huge n from wrapping: 4 + 0xFFFFFFFF would be 3 in 32
  // bits.
  self->position += n;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE enum_reset(IEnumFORMATETC* e) {
  self_of(e)->position = 0;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE enum_clone(IEnumFORMATETC* e, IEnumFORMATETC** out) {
  KvOleFormatEnum* self = self_of(e);
  if (out == nullptr) return E_POINTER;
  const HRESULT hr = KvOleFormatEnum_New(self->pool, self->sub, self->owner, self->count, self->formats, out);
  // A new enumerator starts at 0, so the position has to be carried over.
  if (SUCCEEDED(hr)) self_of(*out)->position = self->position;
  return hr;
}

const IEnumFORMATETCVtbl kEnumVtbl = {enum_query, enum_addref, enum_release, enum_next,
                                      enum_skip,  enum_reset,  enum_clone};

}  // namespace

HRESULT KvOleFormatEnum_New(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, IUnknown* owner, uint32_t count,
                            const FORMATETC* formats, IEnumFORMATETC** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  void* block = pool != nullptr ? kvstg_alc(pool, sizeof(KvOleFormatEnum), sub) : nullptr;
  if (block == nullptr) return E_OUTOFMEMORY;
  auto* self = static_cast<KvOleFormatEnum*>(block);
  // Zeroing sets both the reference count and the position to 0.
  memset(self, 0, sizeof *self);
  self->lpVtbl = &kEnumVtbl;
  // Only the pointer is kept. Without an owner, the caller must see to it that the array outlives
  // the enumerator.
  self->formats = formats;
  self->owner = owner;
  self->count = count;
  self->pool = pool;
  self->sub = sub;
  auto* e = reinterpret_cast<IEnumFORMATETC*>(self);
  // Raises the count to 1 and takes the first reference on the owner.
  e->lpVtbl->AddRef(e);
  *out = e;
  return S_OK;
}
