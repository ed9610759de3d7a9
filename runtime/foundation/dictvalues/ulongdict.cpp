// The integer-key interface of the dictionary (IValueUlongDictionary).
#include "dictobject.h"

namespace {

DictKey number_key(ULONG key) { return DictKey{nullptr, key}; }

HRESULT STDMETHODCALLTYPE ud_add(IValueUlongDictionary* self, ULONG key, IUnknown* item) {
  return item ? dict_add(dict_of(self), nullptr, nullptr, key, item) : E_INVALIDARG;
}

HRESULT STDMETHODCALLTYPE ud_remove(IValueUlongDictionary* self, ULONG key, IUnknown* item) {
  return item ? dict_remove(dict_of(self), number_key(key), item) : E_INVALIDARG;
}

HRESULT STDMETHODCALLTYPE ud_remove_key(IValueUlongDictionary* self, ULONG key) {
  return dict_remove_key(dict_of(self), number_key(key));
}

HRESULT STDMETHODCALLTYPE ud_lookup(IValueUlongDictionary* self, ULONG key, IUnknown** out) {
  return out ? dict_lookup(dict_of(self), number_key(key), out) : E_INVALIDARG;
}

HRESULT STDMETHODCALLTYPE ud_lookup_all(IValueUlongDictionary* self, ULONG key, IEnumUnknown** out) {
  return out ? dict_lookup_all(dict_of(self), number_key(key), out) : E_INVALIDARG;
}

HRESULT STDMETHODCALLTYPE ud_enum_keys(IValueUlongDictionary* self, IEnumUnknown** out) {
  return out ? dict_enum_keys(dict_of(self), out) : E_INVALIDARG;
}

HRESULT STDMETHODCALLTYPE ud_enum_values(IValueUlongDictionary* self, IEnumUnknown** out) {
  return out ? dict_enum_values(dict_of(self), out) : E_INVALIDARG;
}

HRESULT STDMETHODCALLTYPE ud_get_count(IValueUlongDictionary* self, ULONG* out) {
  return dict_get_count(dict_of(self), out);
}

HRESULT STDMETHODCALLTYPE ud_is_empty(IValueUlongDictionary* self, ULONG* out) {
  return dict_is_empty(dict_of(self), out);
}

HRESULT STDMETHODCALLTYPE ud_remove_all(IValueUlongDictionary* self) {
  dict_remove_all(dict_of(self));
  return S_OK;
}

HRESULT STDMETHODCALLTYPE ud_clone(IValueUlongDictionary* self, IValueUlongDictionary** out) {
  if (!out) return E_INVALIDARG;
  DictValue* copy;
  HRESULT hr = dict_clone(dict_of(self), &copy);
  *out = SUCCEEDED(hr) ? &copy->ul : nullptr;
  return hr;
}

HRESULT STDMETHODCALLTYPE ud_test_flag(IValueUlongDictionary* self, ULONG mask) {
  return dict_test_flag(dict_of(self), mask);
}

}  // namespace

const IValueUlongDictionaryVtbl kUlongDictTable = {
    VO_UNKNOWN(DictValue, ul),
    ud_add,
    ud_remove,
    ud_remove_key,
    ud_lookup,
    ud_lookup_all,
    ud_enum_keys,
    ud_enum_values,
    ud_get_count,
    ud_is_empty,
    ud_remove_all,
    ud_clone,
    ud_test_flag,
};
