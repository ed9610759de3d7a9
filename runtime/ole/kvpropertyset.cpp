// The property set: texts kept by name (with regard to case) in a primary
// dictionary, and for names that have a primary text a secondary text in a
// second dictionary.
#include <stdio.h>
#include <stdlib.h>

#include "kvdictvalue.h"
#include "kvregistry_local.h"

using namespace kvregobj;

namespace {

// Implements a counted object whose interface methods turn the face pointer back into the whole
// struct, which is why face has to come first and count directly after it. Reads go through lookup
// and writes through replace, both working on either dictionary. The setter and getter of
// secondary texts consult the primary dictionary first or as a fallback, and removing a name
// clears both, so a secondary text does not outlive its primary one.
struct PropertySet {
  KvPropertySet face;
  volatile LONG count;
  IValueStringDictionary* primary;
  IValueStringDictionary* secondary;
};

PropertySet* from(KvPropertySet* p) { return reinterpret_cast<PropertySet*>(p); }
IUnknown* item_of(IValueString* s) { return reinterpret_cast<IUnknown*>(s); }

void destroy(KvPropertySet* self) {
  PropertySet* p = from(self);
  p->primary->lpVtbl->Release(p->primary);
  p->secondary->lpVtbl->Release(p->secondary);
  free(p);
}
constexpr auto query = counted_query<KvPropertySet, &IID_KvPropertySet>;
constexpr auto add = counted_add<KvPropertySet>;
constexpr auto release = counted_release<KvPropertySet, destroy>;

// On success the caller owns a reference to the text and has to release it; on failure *out is
// null. The cast holds because replace, the one place that adds items, stores string values only.
HRESULT lookup(IValueStringDictionary* d, IValueString* name, IValueString** out) {
  IUnknown* item = nullptr;
  const HRESULT hr = d->lpVtbl->Lookup(d, name, &item);
  *out = SUCCEEDED(hr) ? reinterpret_cast<IValueString*>(item) : nullptr;
  return hr;
}

HRESULT STDMETHODCALLTYPE get_value(KvPropertySet* self, IValueString* name, IValueString** out) {
  if (out == nullptr) return E_INVALIDARG;
  return lookup(from(self)->primary, name, out);
}

// The name's old entry goes (whether there was one or not), the new pair
// comes in.
HRESULT replace(IValueStringDictionary* d, IValueString* name, IValueString* text) {
  if (name == nullptr || text == nullptr) return E_INVALIDARG;
  d->lpVtbl->RemoveKey(d, name);
  return d->lpVtbl->Add(d, name, item_of(text));
}

// Touches the primary dictionary alone, so a secondary text already kept for the name survives a
// change of the primary one.
HRESULT STDMETHODCALLTYPE set_value(KvPropertySet* self, IValueString* name, IValueString* text) {
  return replace(from(self)->primary, name, text);
}

HRESULT STDMETHODCALLTYPE remove_value(KvPropertySet* self, IValueString* name) {
  PropertySet* p = from(self);
  const HRESULT hr = p->primary->lpVtbl->RemoveKey(p->primary, name);
  // The result is dropped because a name need not have a secondary text; the answer is that of the
  // primary removal.
  if (SUCCEEDED(hr)) p->secondary->lpVtbl->RemoveKey(p->secondary, name);
  return hr;
}

HRESULT STDMETHODCALLTYPE enum_names(KvPropertySet* self, IEnumUnknown** out) {
  return from(self)->primary->lpVtbl->EnumerateKeys(from(self)->primary, out);
}

HRESULT STDMETHODCALLTYPE get_number(KvPropertySet* self, IValueString* name, LONG* out) {
  if (out == nullptr) return E_INVALIDARG;
  IValueString* text = nullptr;
  const HRESULT hr = get_value(self, name, &text);
  if (FAILED(hr)) {
    *out = 0;
    return hr;
  }
  // Text such as "12x" ends in E_FAIL, unlike a missing name, which returns the dictionary's own
  // error with *out set to 0.
  const bool whole = parse_decimal(text_of(text), out);
  text->lpVtbl->Release(text);
  return whole ? S_OK : E_FAIL;
}

HRESULT STDMETHODCALLTYPE set_number(KvPropertySet* self, IValueString* name, LONG number) {
  // The longest LONG, -2147483648, takes 11 characters and a terminator, so 16 bytes are enough.
  char digits[16];
  snprintf(digits, sizeof digits, "%d", static_cast<int>(number));
  IValueString* text = make_string(digits);
  // If no string could be made, text is null here and replace answers E_INVALIDARG before it
  // touches the old entry.
  const HRESULT hr = set_value(self, name, text);
  if (text) text->lpVtbl->Release(text);
  return hr;
}

HRESULT STDMETHODCALLTYPE get_secondary_value(KvPropertySet* self, IValueString* name, IValueString** out) {
  if (out == nullptr) return E_INVALIDARG;
  PropertySet* p = from(self);
  if (SUCCEEDED(lookup(p->secondary, name, out))) return S_OK;
  IValueString* primary = nullptr;
  const HRESULT hr = lookup(p->primary, name, &primary);
  if (FAILED(hr)) return hr;
  // The primary text was fetched just to prove that the name exists. A known name without a
  // secondary text yields an empty string, an unknown one the lookup error.
  primary->lpVtbl->Release(primary);
  *out = make_string("");
  return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT STDMETHODCALLTYPE set_secondary_value(KvPropertySet* self, IValueString* name, IValueString* text) {
  PropertySet* p = from(self);
  IValueString* primary = nullptr;
  // This check keeps the rule that a secondary text is added only for a name with a primary text.
  const HRESULT hr = lookup(p->primary, name, &primary);
  if (FAILED(hr)) return hr;
  primary->lpVtbl->Release(primary);
  return replace(p->secondary, name, text);
}

const KvPropertySetVtbl kTable = {query,      add,        release,    get_value,           set_value,
                                  remove_value, enum_names, get_number, set_number,        get_secondary_value,
                                  set_secondary_value};

}  // namespace

extern "C" {

KVEXPORT HRESULT KVAPI KV_CreatePropertySet(KvPropertySet** out) {
  if (out == nullptr) return E_INVALIDARG;
  *out = nullptr;
  auto* p = static_cast<PropertySet*>(calloc(1, sizeof(PropertySet)));
  if (p == nullptr) return E_OUTOFMEMORY;
  // Names compared with regard to case: no flag of the dictionaries.
  if (FAILED(CreateStringDictionaryWithFlags(1, 0, &p->primary)) ||
      FAILED(CreateStringDictionaryWithFlags(1, 0, &p->secondary))) {
    // The || stops at the first failure, so the secondary dictionary was not made on this path and
    // only the primary may need releasing.
    if (p->primary) p->primary->lpVtbl->Release(p->primary);
    free(p);
    return E_OUTOFMEMORY;
  }
  p->face.lpVtbl = &kTable;
  p->count = 1;
  *out = &p->face;
  return S_OK;
}

}  // extern "C"
