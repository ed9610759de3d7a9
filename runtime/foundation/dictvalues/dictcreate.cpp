// The exported creators of dictionaries.
#include "dictobject.h"

namespace {

// A new dictionary handed out through the interface record at member.
template <class I>
HRESULT create(ULONG size, ULONG flags, I DictValue::*member, I** out) {
  // Checked before anything is written through out. Every later failure leaves *out null.
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  ULONG buckets;
  // A size whose bucket array cannot be addressed is reported as lack of memory, before any
  // allocation.
  if (!dict_buckets_for_size(size, &buckets)) return E_OUTOFMEMORY;
  DictValue* d;
  HRESULT hr = dict_create(buckets, flags, &d);
  // The caller gets the address of the chosen record inside the object, not of the object itself,
  // and with it the single reference that dict_create sets.
  if (SUCCEEDED(hr)) *out = &(d->*member);
  return hr;
}

}  // namespace

// Both families build the same kind of object and differ only in the record they hand out.
HRESULT KVAPI CreateStringDictionary(IValueStringDictionary** out) {
  return create(KV_DICT_DEFAULT_SIZE, 0, &DictValue::str, out);
}

HRESULT KVAPI CreateStringDictionaryWithSize(ULONG size, IValueStringDictionary** out) {
  return create(size, 0, &DictValue::str, out);
}

HRESULT KVAPI CreateStringDictionaryWithFlags(ULONG size, ULONG flags, IValueStringDictionary** out) {
  return create(size, flags, &DictValue::str, out);
}

HRESULT KVAPI CreateUlongDictionary(IValueUlongDictionary** out) {
  return create(KV_DICT_DEFAULT_SIZE, 0, &DictValue::ul, out);
}

HRESULT KVAPI CreateUlongDictionaryWithSize(ULONG size, IValueUlongDictionary** out) {
  return create(size, 0, &DictValue::ul, out);
}

HRESULT KVAPI CreateUlongDictionaryWithFlags(ULONG size, ULONG flags, IValueUlongDictionary** out) {
  return create(size, flags, &DictValue::ul, out);
}
