// What the registry objects, the property set and the registry utilities
// share: the texts of string values, the mapping of platform errors to
// registry results, and the identifiers' checks of QueryInterface.
#pragma once

#include <stdint.h>
#include <string.h>
#include <windows.h>

#include "kvregistry.h"

namespace kvregobj {

// The text of a string value; null for a null value or one without text.
const char* text_of(IValueString* s);

// A new string value of the text, or null when none can be made.
IValueString* make_string(const char* text);

// The registry result of a platform error.
HRESULT result_of(LONG error);

// The text read as a whole decimal number: false when characters are left
// after it (or there is no digit at all).
bool parse_decimal(const char* text, LONG* out);

// Every object here begins with its interface and its count.
template <typename Face>
struct Counted {
  Face face;
  volatile LONG count;
};
template <typename Face>
Counted<Face>* counted(Face* f) {
  return reinterpret_cast<Counted<Face>*>(f);
}

// The three operations of every interface: QueryInterface answering
// IUnknown and the object's own identifier, the atomic count, and the
// object's destruction at the last release.
template <typename Face, const IID* Own>
HRESULT STDMETHODCALLTYPE counted_query(Face* self, const IID* asked, void** out) {
  if (out == nullptr) return E_INVALIDARG;
  if (asked == nullptr ||
      (memcmp(asked, &IID_IUnknown, sizeof(IID)) != 0 && memcmp(asked, Own, sizeof(IID)) != 0)) {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  *out = self;
  InterlockedIncrement(&counted(self)->count);
  return S_OK;
}
template <typename Face>
ULONG STDMETHODCALLTYPE counted_add(Face* self) {
  return static_cast<ULONG>(InterlockedIncrement(&counted(self)->count));
}
template <typename Face, void (*Destroy)(Face*)>
ULONG STDMETHODCALLTYPE counted_release(Face* self) {
  const ULONG left = static_cast<ULONG>(InterlockedDecrement(&counted(self)->count));
  if (left == 0) Destroy(self);
  return left;
}

// The writing operations of a read-only registry.
inline HRESULT STDMETHODCALLTYPE no_create(KvRegistry*, IValueString*, ULONG, KvRegistry**) { return E_NOTIMPL; }
inline HRESULT STDMETHODCALLTYPE no_delete(KvRegistry*, IValueString*) { return E_NOTIMPL; }
inline HRESULT STDMETHODCALLTYPE no_set_string(KvRegistry*, IValueString*, IValueString*) { return E_NOTIMPL; }
inline HRESULT STDMETHODCALLTYPE no_set_number(KvRegistry*, IValueString*, LONG) { return E_NOTIMPL; }
inline HRESULT STDMETHODCALLTYPE no_set(KvRegistry*, IValueString*, ULONG, const BYTE*, ULONG) { return E_NOTIMPL; }

}  // namespace kvregobj
