// Allocation, identifiers, QueryInterface and reference counts shared by all
// value objects.
#include "valueobject.h"

#include "heapkit.h"
#include "synchapi.h"

// Supplies the memory, interface lookup and counting that the slot templates in valueobject.h rely
// on. vo_query turns an identifier into a pointer inside the object and takes a reference through
// it; vo_release only reports the new count, and the release slot destroys the object at 0.
void* vo_alloc(size_t size) { return size ? hk_alloc(hk_default_pool(), size, 0) : nullptr; }

void vo_free(void* block) { hk_free(block); }

void vo_hold_items(IUnknown** dst, IUnknown* const* src, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    // dst is treated as raw memory: whatever it held is overwritten without a Release.
    dst[i] = src[i];
    if (dst[i]) dst[i]->lpVtbl->AddRef(dst[i]);
  }
}

void vo_release_items(IUnknown* const* items, size_t count) {
  for (size_t i = 0; i < count; ++i)
    if (items[i]) items[i]->lpVtbl->Release(items[i]);
}

bool vo_same_iid(const IID* a, const IID* b) { return memcmp(a, b, sizeof(IID)) == 0; }

HRESULT vo_query(void* obj, const VoInterface* list, unsigned count, const IID* iid, void** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (!iid) return E_INVALIDARG;
  // IUnknown gives the first entry whichever interface was asked, so callers can compare IUnknown
  // pointers to tell whether two interfaces belong to one object.
  const VoInterface* hit = vo_same_iid(iid, &IID_IUnknown) ? &list[0] : nullptr;
  for (unsigned i = 0; !hit && i < count; ++i)
    if (vo_same_iid(iid, list[i].iid)) hit = &list[i];
  if (!hit) return E_NOINTERFACE;
  IUnknown* iface = reinterpret_cast<IUnknown*>(static_cast<char*>(obj) + hit->offset);
  iface->lpVtbl->AddRef(iface);
  *out = iface;
  return S_OK;
}

// Interlocked, so concurrent AddRef and Release calls lose no count.
ULONG vo_addref(LONG* refs) { return static_cast<ULONG>(InterlockedIncrement(refs)); }

ULONG vo_release(LONG* refs) { return static_cast<ULONG>(InterlockedDecrement(refs)); }
