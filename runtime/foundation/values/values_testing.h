// Test objects for the value tests: an item that counts its references, and
// a string of another implementation whose answers the test chooses.
#ifndef KV_VALUES_VALUES_TESTING_H
#define KV_VALUES_VALUES_TESTING_H

#include <string>

#include "kvvalue.h"

// An IUnknown that only counts; it never frees itself.
struct CountedItem {
  IUnknown iface;
  LONG refs = 1;
  CountedItem();
  IUnknown* get() { return &iface; }
};

// An IValueString whose GetText and GetSize answer what the test set; its
// other operations fail.
struct ForeignString {
  IValueString iface;
  std::string text;
  ULONG size;
  HRESULT text_hr = S_OK;
  HRESULT size_hr = S_OK;
  explicit ForeignString(const char* t);
  IValueString* get() { return &iface; }
};

// Owns one reference and releases it at the end of the scope.
template <class I>
struct Ref {
  I* p = nullptr;
  Ref() = default;
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  ~Ref() { reset(); }
  void reset() {
    if (p) p->lpVtbl->Release(p);
    p = nullptr;
  }
  I** out() {
    reset();
    return &p;
  }
  I* operator->() const { return p; }
};

// The text and size of a string value.
std::string text_of(IValueString* s);
ULONG size_of(IValueString* s);
// The reference count of an object: AddRef then Release.
LONG refs_of(IUnknown* u);
template <class I>
LONG refs_of(I* i) {
  return refs_of(reinterpret_cast<IUnknown*>(i));
}

#endif
