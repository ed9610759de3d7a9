// The string-key interface of the dictionary (IValueStringDictionary).
#include <atomic>

#include "dictobject.h"

namespace {

// The table of this library's strings, read from a string made once.
const IValueStringVtbl* string_table() {
  static std::atomic<const IValueStringVtbl*> table{nullptr};
  const IValueStringVtbl* t = table.load(std::memory_order_acquire);
  IValueString* probe = nullptr;
  if (!t && SUCCEEDED(CreateString("", &probe))) {
    t = probe->lpVtbl;
    probe->lpVtbl->Release(probe);
    table.store(t, std::memory_order_release);
  }
  return t;
}

// The text of a key string handed in; only strings of this library are
// taken, so that an entry can keep the text its key holds.
HRESULT key_text(IValueString* key, const char** out) {
  if (!key) return E_INVALIDARG;
  const IValueStringVtbl* ours = string_table();
  if (!ours) return E_OUTOFMEMORY;
  if (key->lpVtbl != ours) return E_INVALIDARG;
  return key->lpVtbl->GetText(key, out);
}

HRESULT STDMETHODCALLTYPE sd_add(IValueStringDictionary* self, IValueString* key, IUnknown* item) {
  const char* text;
  HRESULT hr = key_text(key, &text);
  if (FAILED(hr)) return hr;
  if (!item) return E_INVALIDARG;
  return dict_add(dict_of(self), key, text, 0, item);
}

HRESULT STDMETHODCALLTYPE sd_remove(IValueStringDictionary* self, IValueString* key, IUnknown* item) {
  const char* text;
  HRESULT hr = key_text(key, &text);
  if (FAILED(hr)) return hr;
  if (!item) return E_INVALIDARG;
  return dict_remove(dict_of(self), DictKey{text, 0}, item);
}

HRESULT STDMETHODCALLTYPE sd_remove_key(IValueStringDictionary* self, IValueString* key) {
  const char* text;
  HRESULT hr = key_text(key, &text);
  if (FAILED(hr)) return hr;
  return dict_remove_key(dict_of(self), DictKey{text, 0});
}

HRESULT STDMETHODCALLTYPE sd_lookup_text(IValueStringDictionary* self, LPCSTR text, IUnknown** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (!text) return E_INVALIDARG;
  return dict_lookup(dict_of(self), DictKey{text, 0}, out);
}

HRESULT STDMETHODCALLTYPE sd_lookup_all_text(IValueStringDictionary* self, LPCSTR text, IEnumUnknown** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (!text) return E_INVALIDARG;
  return dict_lookup_all(dict_of(self), DictKey{text, 0}, out);
}

HRESULT STDMETHODCALLTYPE sd_lookup(IValueStringDictionary* self, IValueString* key, IUnknown** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  const char* text;
  HRESULT hr = key_text(key, &text);
  return FAILED(hr) ? hr : sd_lookup_text(self, text, out);
}

HRESULT STDMETHODCALLTYPE sd_lookup_all(IValueStringDictionary* self, IValueString* key, IEnumUnknown** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  const char* text;
  HRESULT hr = key_text(key, &text);
  return FAILED(hr) ? hr : sd_lookup_all_text(self, text, out);
}

HRESULT STDMETHODCALLTYPE sd_enum_values(IValueStringDictionary* self, IEnumUnknown** out) {
  return out ? dict_enum_values(dict_of(self), out) : E_INVALIDARG;
}

HRESULT STDMETHODCALLTYPE sd_enum_keys(IValueStringDictionary* self, IEnumUnknown** out) {
  return out ? dict_enum_keys(dict_of(self), out) : E_INVALIDARG;
}

HRESULT STDMETHODCALLTYPE sd_get_count(IValueStringDictionary* self, ULONG* out) {
  return dict_get_count(dict_of(self), out);
}

HRESULT STDMETHODCALLTYPE sd_is_empty(IValueStringDictionary* self, ULONG* out) {
  return dict_is_empty(dict_of(self), out);
}

HRESULT STDMETHODCALLTYPE sd_remove_all(IValueStringDictionary* self) {
  dict_remove_all(dict_of(self));
  return S_OK;
}

HRESULT STDMETHODCALLTYPE sd_clone(IValueStringDictionary* self, IValueStringDictionary** out) {
  if (!out) return E_INVALIDARG;
  DictValue* copy;
  HRESULT hr = dict_clone(dict_of(self), &copy);
  *out = SUCCEEDED(hr) ? &copy->str : nullptr;
  return hr;
}

HRESULT STDMETHODCALLTYPE sd_test_flag(IValueStringDictionary* self, ULONG mask) {
  return dict_test_flag(dict_of(self), mask);
}

}  // namespace

const IValueStringDictionaryVtbl kStringDictTable = {
    VO_UNKNOWN(DictValue, str),
    sd_add,
    sd_remove,
    sd_remove_key,
    sd_lookup_text,
    sd_lookup_all_text,
    sd_lookup,
    sd_lookup_all,
    sd_enum_values,
    sd_enum_keys,
    sd_get_count,
    sd_is_empty,
    sd_remove_all,
    sd_clone,
    sd_test_flag,
};
