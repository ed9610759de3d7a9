// The immutable string value: IValueString (primary) and IValueToBlob.
#include <string.h>

#include "textops.h"
#include "valuecreate.h"
#include "valueobject.h"

namespace {

// Holds a text that no method changes after creation; operations such as Concat, ToUpper or Trim
// deliver a new string instead. Creation ends in vo_string_adopt, which takes over a finished
// block, while vo_string_from_bytes first makes that block from a copy. Operands that are strings
// are read directly from their object, so own_string must first confirm that they belong to this
// implementation. Both interfaces share one reference count, and the size includes the terminating
// zero.
struct StringValue {
  IValueString str;
  IValueToBlob blob;
  char* text;
  LONG refs;
  ULONG size;  // length + 1

  static const VoInterface interfaces[];
  static const unsigned interface_count;
  static void destroy(StringValue* s) {
    vo_free(s->text);
    vo_free(s);
  }
};

// Declared ahead of its definition because own_string needs its address, while the table itself
// needs the methods that use own_string.
extern const IValueStringVtbl kStringTable;

// Relies on str being the first member; the blob overload below has to subtract its offset.
StringValue* self_of(IValueString* iface) { return reinterpret_cast<StringValue*>(iface); }
StringValue* self_of(IValueToBlob* iface) {
  return reinterpret_cast<StringValue*>(reinterpret_cast<char*>(iface) - offsetof(StringValue, blob));
}
// Another string of this library, or null.
StringValue* own_string(IValueString* other) {
  // The table address identifies the implementation: only objects built by vo_string_adopt carry
  // kStringTable.
  return vo_own<StringValue>(other, &kStringTable, offsetof(StringValue, str));
}

HRESULT STDMETHODCALLTYPE compare_with(IValueString* self, IValueString* other, LONG* out, bool nocase) {
  StringValue* o = own_string(other);
  // Covers a null or foreign operand as well as a missing result pointer.
  if (!o || !out) return E_INVALIDARG;
  *out = vo_text_compare(self_of(self)->text, o->text, nocase);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE str_compare(IValueString* self, IValueString* other, LONG* out) {
  return compare_with(self, other, out, false);
}

HRESULT STDMETHODCALLTYPE str_compare_nocase(IValueString* self, IValueString* other, LONG* out) {
  return compare_with(self, other, out, true);
}

// The pointer leads to the string's own block and stays valid as long as the caller holds a
// reference.
HRESULT STDMETHODCALLTYPE str_get_text(IValueString* self, LPCSTR* out) {
  if (!out) return E_INVALIDARG;
  *out = self_of(self)->text;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE str_get_size(IValueString* self, ULONG* out) {
  if (!out) return E_INVALIDARG;
  *out = self_of(self)->size;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE str_get_char(IValueString* self, ULONG index, BYTE* out) {
  StringValue* s = self_of(self);
  return vo_text_char(s->text, s->size, index, out);
}

HRESULT STDMETHODCALLTYPE str_mid(IValueString* self, ULONG start, ULONG count, IValueString** out) {
  StringValue* s = self_of(self);
  return vo_text_mid(s->text, s->size, start, count, out);
}

HRESULT STDMETHODCALLTYPE str_concat(IValueString* self, IValueString* other, IValueString** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  StringValue* o = own_string(other);
  if (!o) return E_INVALIDARG;
  StringValue* s = self_of(self);
  size_t size;
  // One terminating zero is dropped and the other kept: "ab" and "cd" give 2 + 3 = 5 bytes.
  if (!vo_add(s->size - 1, o->size, &size)) return E_OUTOFMEMORY;
  char* text = static_cast<char*>(vo_alloc(size));
  if (!text) return E_OUTOFMEMORY;
  memcpy(text, s->text, s->size - 1);
  // Copies o->size bytes, so the zero of the second text ends the result.
  memcpy(text + s->size - 1, o->text, o->size);
  // The block now belongs to the callee, which also frees it on failure, so nothing is released
  // here.
  return vo_string_adopt(text, size, out);
}

HRESULT STDMETHODCALLTYPE str_to_upper(IValueString* self, IValueString** out) {
  StringValue* s = self_of(self);
  return vo_text_case(s->text, s->size, true, out);
}

HRESULT STDMETHODCALLTYPE str_to_lower(IValueString* self, IValueString** out) {
  StringValue* s = self_of(self);
  return vo_text_case(s->text, s->size, false, out);
}

HRESULT STDMETHODCALLTYPE str_trim(IValueString* self, BYTE ch, LONG mode, IValueString** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  StringValue* s = self_of(self);
  size_t b, e;
  vo_text_trim(s->text, s->size, ch, mode, &b, &e);
  // A new string is made even when nothing was cut; an empty range gives an empty string.
  return vo_string_from_bytes(s->text + b, e - b, out);
}

HRESULT STDMETHODCALLTYPE str_find(IValueString* self, ULONG start, IValueString* pattern, ULONG* out) {
  StringValue* p = own_string(pattern);
  if (!p || !out) return E_INVALIDARG;
  StringValue* s = self_of(self);
  return vo_text_find(s->text, s->size, start, p->text, out);
}

HRESULT STDMETHODCALLTYPE str_to_blob(IValueToBlob* self, IValueBlob** out) {
  if (!out) return E_INVALIDARG;
  StringValue* s = self_of(self);
  // The size, not the length, is passed: the blob of "abc" has 4 bytes.
  return vo_blob_from_bytes(s->text, s->size, out);
}

const IValueStringVtbl kStringTable = {
    VO_UNKNOWN(StringValue, str), str_compare, str_compare_nocase, str_get_text, str_get_size, str_get_char,
    str_mid, str_concat, str_to_upper, str_to_lower, str_trim, str_find,
};

const IValueToBlobVtbl kStringToBlobTable = {VO_UNKNOWN(StringValue, blob), str_to_blob};

const VoInterface StringValue::interfaces[] = {
    {&IID_IValueString, offsetof(StringValue, str)},
    {&IID_IValueToBlob, offsetof(StringValue, blob)},
};
const unsigned StringValue::interface_count = 2;

}  // namespace

// Takes ownership of text in every case, so callers must not touch the block afterwards. The block
// must come from vo_alloc, hold size bytes and end in a zero that size counts.
HRESULT vo_string_adopt(char* text, size_t size, IValueString** out) {
  *out = nullptr;
  StringValue* s = vo_new<StringValue>();
  if (!s) {
    vo_free(text);
    return E_OUTOFMEMORY;
  }
  s->str.lpVtbl = &kStringTable;
  s->blob.lpVtbl = &kStringToBlobTable;
  s->text = text;
  // This first reference belongs to the caller.
  s->refs = 1;
  s->size = static_cast<ULONG>(size);
  *out = &s->str;
  return S_OK;
}

HRESULT vo_string_from_bytes(const char* bytes, size_t length, IValueString** out) {
  *out = nullptr;
  size_t size;
  if (!vo_add(length, 1, &size)) return E_OUTOFMEMORY;
  char* text = static_cast<char*>(vo_alloc(size));
  if (!text) return E_OUTOFMEMORY;
  // With length 0 nothing is read from bytes; only the terminating zero is written.
  if (length) memcpy(text, bytes, length);
  text[length] = 0;
  return vo_string_adopt(text, size, out);
}

HRESULT KVAPI CreateString(LPCSTR text, IValueString** out) {
  if (!out) return E_INVALIDARG;
  // Null text is treated as an empty string, and strlen is never called on it.
  return vo_string_from_bytes(text ? text : "", text ? strlen(text) : 0, out);
}
