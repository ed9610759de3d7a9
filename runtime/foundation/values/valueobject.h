// The common machinery of the value objects.
//
// A value object is a plain record that begins with one embedded interface
// record (a table pointer) per interface it offers, the primary one first,
// followed by its own fields, one of which is the reference count
// `LONG refs`. Each kind of object T provides:
//   static const VoInterface interfaces[]; static const unsigned interface_count;
//     the identifiers it answers with the offset of each table pointer (the
//     primary first; IUnknown always gives the primary);
//   static void destroy(T* obj);  frees what it owns and the record.
// VO_UNKNOWN(T, member) fills the first three slots of the table that sits at
// `member` with the shared QueryInterface, AddRef and Release of T; every
// interface of an object therefore counts on the one reference count.
// vo_own<T>(iface, member table) turns an interface pointer back into the
// object only when its table is that of T, so that a foreign object handed in
// as an operand is refused instead of being read as one of ours.
#ifndef KV_VALUES_VALUEOBJECT_H
#define KV_VALUES_VALUEOBJECT_H

#include <stddef.h>
#include <string.h>

#include "kvvalue.h"

struct VoInterface {
  const IID* iid;
  size_t offset;  // of the interface record inside the object
};

// General allocator of value objects and of everything they own. vo_alloc
// of 0 bytes answers null.
void* vo_alloc(size_t size);
void vo_free(void* block);
template <class T>
T* vo_new() {
  T* obj = static_cast<T*>(vo_alloc(sizeof(T)));
  if (obj) memset(static_cast<void*>(obj), 0, sizeof(T));
  return obj;
}

// Size arithmetic on outside input: false when the result does not fit.
inline bool vo_add(size_t a, size_t b, size_t* out) { return !__builtin_add_overflow(a, b, out); }
inline bool vo_mul(size_t a, size_t b, size_t* out) { return !__builtin_mul_overflow(a, b, out); }

// Arrays of interface pointers held by collections (null entries allowed):
// copy with a new reference per item, and release every item.
void vo_hold_items(IUnknown** dst, IUnknown* const* src, size_t count);
void vo_release_items(IUnknown* const* items, size_t count);

bool vo_same_iid(const IID* a, const IID* b);
// QueryInterface over an object's interface list.
HRESULT vo_query(void* obj, const VoInterface* list, unsigned count, const IID* iid, void** out);
ULONG vo_addref(LONG* refs);
// Decrements; answers the new count (0: the caller destroys the object).
ULONG vo_release(LONG* refs);

template <class T, class I, size_t Offset>
HRESULT STDMETHODCALLTYPE vo_qi_slot(I* self, const IID* iid, void** out) {
  return vo_query(reinterpret_cast<char*>(self) - Offset, T::interfaces, T::interface_count, iid, out);
}
template <class T, class I, size_t Offset>
ULONG STDMETHODCALLTYPE vo_addref_slot(I* self) {
  return vo_addref(&reinterpret_cast<T*>(reinterpret_cast<char*>(self) - Offset)->refs);
}
template <class T, class I, size_t Offset>
ULONG STDMETHODCALLTYPE vo_release_slot(I* self) {
  T* obj = reinterpret_cast<T*>(reinterpret_cast<char*>(self) - Offset);
  ULONG n = vo_release(&obj->refs);
  if (n == 0) T::destroy(obj);
  return n;
}

#define VO_IFACE_TYPE(T, member) decltype(T::member)
#define VO_UNKNOWN(T, member)                                                \
  &vo_qi_slot<T, VO_IFACE_TYPE(T, member), offsetof(T, member)>,              \
      &vo_addref_slot<T, VO_IFACE_TYPE(T, member), offsetof(T, member)>,      \
      &vo_release_slot<T, VO_IFACE_TYPE(T, member), offsetof(T, member)>

// The object behind an interface pointer whose table is `table` (the table of
// the interface record at `offset` in T), or null for anything else.
template <class T, class I, class V>
T* vo_own(I* iface, const V* table, size_t offset) {
  if (!iface || iface->lpVtbl != table) return nullptr;
  return reinterpret_cast<T*>(reinterpret_cast<char*>(iface) - offset);
}

#endif
