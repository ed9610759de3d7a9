// The mutable string buffer: IValueStringBuffer (primary), IValueToBlob and
// IValueToString. Every change of length puts the text into a new block.
#include <string.h>

#include "fjstr.h"
#include "textops.h"
#include "valuecreate.h"
#include "valueobject.h"

namespace {

// Keeps one changeable text per object and offers it through three interfaces that share a single
// reference count. Changes of length run through splice, which builds the new text in a fresh
// block and swaps it in only when complete, so a failed change leaves the old text. Methods with
// string operands first fetch text and length through the operand's own interface, then clip the
// range. Changes of single bytes or of case work in place. Creation and cloning meet in
// create_buffer, which copies its input. The size counts the terminating zero and is therefore at
// least 1.
struct BufferValue {
  IValueStringBuffer buf;
  IValueToBlob blob;
  IValueToString str;
  char* text;
  LONG refs;
  ULONG size;  // length + 1

  static const VoInterface interfaces[];
  static const unsigned interface_count;
  // The object owns its text block, so the text goes first, while the pointer to it can still be
  // read.
  static void destroy(BufferValue* b) {
    vo_free(b->text);
    vo_free(b);
  }
};

// A plain cast is enough because buf is the first member; moving it would break every primary
// method.
BufferValue* self_of(IValueStringBuffer* iface) { return reinterpret_cast<BufferValue*>(iface); }
// For the secondary interfaces: steps back from the member to the start of the object. The offset
// must belong to the member that iface points to.
template <class I>
BufferValue* self_of(I* iface, size_t offset) {
  return reinterpret_cast<BufferValue*>(reinterpret_cast<char*>(iface) - offset);
}

// Cannot wrap, since size is never 0.
size_t length_of(const BufferValue* b) { return b->size - 1; }

// The text of a string value of any implementation, through its interface.
HRESULT read_string(IValueString* s, const char** text, size_t* length) {
  if (!s) return E_INVALIDARG;
  LPCSTR t = nullptr;
  ULONG size = 0;
  HRESULT hr = s->lpVtbl->GetText(s, &t);
  if (FAILED(hr)) return hr;
  hr = s->lpVtbl->GetSize(s, &size);
  if (FAILED(hr)) return hr;
  // A size of 0 would make the length below wrap around.
  if (!t || size == 0) return E_INVALIDARG;
  *text = t;
  *length = size - 1;
  return S_OK;
}

// Replaces del bytes at start (a range inside the text) by length bytes of
// ins, in a new block; the old text stays when that cannot be had.
HRESULT splice(BufferValue* b, size_t start, size_t del, const char* ins, size_t length) {
  // The caller guarantees start + del <= length, so the subtractions here cannot wrap. Replacing 2
  // bytes at 1 of "abcdef" by "XYZ" gives length 6 - 2 + 3 = 7 and size 8.
  size_t old_length = length_of(b);
  size_t new_length, new_size;
  if (!vo_add(old_length - del, length, &new_length) || !vo_add(new_length, 1, &new_size)) return E_OUTOFMEMORY;
  char* text = static_cast<char*>(vo_alloc(new_size));
  if (!text) return E_OUTOFMEMORY;
  // Head, insertion, tail: in the example "a", then "XYZ", then the 6 - 1 - 2 = 3 bytes "def".
  memcpy(text, b->text, start);
  memcpy(text + start, ins, length);
  memcpy(text + start + length, b->text + start + del, old_length - start - del);
  text[new_length] = 0;
  // Freed only after the copying, because ins may point into the old text, as it does for
  // buf_trim.
  vo_free(b->text);
  b->text = text;
  b->size = static_cast<ULONG>(new_size);
  return S_OK;
}

// Splices the text of a string value over [start, start + count) clipped at
// the end of the text.
HRESULT splice_string(BufferValue* b, ULONG start, ULONG count, IValueString* s) {
  const char* text;
  size_t length;
  // The operand is read before the position is checked, so its failure code wins when both are
  // bad.
  HRESULT hr = read_string(s, &text, &length);
  if (FAILED(hr)) return hr;
  size_t len = length_of(b);
  if (start > len) return E_INVALIDARG;
  // Comparing with len - start avoids the sum start + count, which could overflow. Start 4 and
  // count 10 in a text of 6 replace 2 bytes.
  return splice(b, start, count < len - start ? count : len - start, text, length);
}

// Declared early because buf_clone calls it, while its definition needs the tables that contain
// buf_clone.
HRESULT create_buffer(const char* text, size_t length, IValueStringBuffer** out);

HRESULT STDMETHODCALLTYPE buf_clone(IValueStringBuffer* self, IValueStringBuffer** out) {
  if (!out) return E_INVALIDARG;
  BufferValue* b = self_of(self);
  return create_buffer(b->text, length_of(b), out);
}

// Hands out the buffer's own block, not a copy. The pointer is valid only until the next change of
// length or the last Release.
HRESULT STDMETHODCALLTYPE buf_get_text(IValueStringBuffer* self, LPCSTR* out) {
  if (!out) return E_INVALIDARG;
  *out = self_of(self)->text;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE buf_get_size(IValueStringBuffer* self, ULONG* out) {
  if (!out) return E_INVALIDARG;
  *out = self_of(self)->size;
  return S_OK;
}

HRESULT compare_with(IValueStringBuffer* self, IValueStringBuffer* other, LONG* out, bool nocase) {
  if (!other || !out) return E_INVALIDARG;
  LPCSTR text = nullptr;
  // Asks the other buffer through its interface, so any implementation can be compared.
  HRESULT hr = other->lpVtbl->GetText(other, &text);
  if (FAILED(hr)) return hr;
  if (!text) return E_INVALIDARG;
  *out = vo_text_compare(self_of(self)->text, text, nocase);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE buf_compare(IValueStringBuffer* self, IValueStringBuffer* other, LONG* out) {
  return compare_with(self, other, out, false);
}

HRESULT STDMETHODCALLTYPE buf_compare_nocase(IValueStringBuffer* self, IValueStringBuffer* other, LONG* out) {
  return compare_with(self, other, out, true);
}

HRESULT STDMETHODCALLTYPE buf_get_char(IValueStringBuffer* self, ULONG index, BYTE* out) {
  BufferValue* b = self_of(self);
  return vo_text_char(b->text, b->size, index, out);
}

HRESULT STDMETHODCALLTYPE buf_set_char(IValueStringBuffer* self, ULONG index, BYTE ch) {
  BufferValue* b = self_of(self);
  // Excludes the terminating zero, unlike reading, where that index is allowed.
  if (index >= length_of(b)) return E_INVALIDARG;
  b->text[index] = static_cast<char>(ch);
  // Index 2 in "abcd" gives size 3. The block itself is kept as it is.
  if (ch == 0) b->size = index + 1;  // the text now ends here
  return S_OK;
}

HRESULT STDMETHODCALLTYPE buf_mid(IValueStringBuffer* self, ULONG start, ULONG count, IValueString** out) {
  BufferValue* b = self_of(self);
  return vo_text_mid(b->text, b->size, start, count, out);
}

HRESULT STDMETHODCALLTYPE buf_append(IValueStringBuffer* self, IValueString* text) {
  BufferValue* b = self_of(self);
  // An empty range at the end of the text makes the splice an append.
  return splice_string(b, static_cast<ULONG>(length_of(b)), 0, text);
}

HRESULT STDMETHODCALLTYPE buf_insert(IValueStringBuffer* self, ULONG position, IValueString* text) {
  return splice_string(self_of(self), position, 0, text);
}

HRESULT STDMETHODCALLTYPE buf_delete(IValueStringBuffer* self, ULONG start, ULONG count) {
  BufferValue* b = self_of(self);
  size_t len = length_of(b);
  if (start > len) return E_INVALIDARG;
  // Deleting is a splice that inserts nothing; a start equal to the length removes 0 bytes and
  // succeeds.
  return splice(b, start, count < len - start ? count : len - start, "", 0);
}

HRESULT STDMETHODCALLTYPE buf_replace(IValueStringBuffer* self, ULONG start, ULONG count, IValueString* text) {
  return splice_string(self_of(self), start, count, text);
}

HRESULT STDMETHODCALLTYPE buf_make_upper(IValueStringBuffer* self) {
  // Works on the block in place, so size is left alone and earlier GetText pointers stay valid.
  fjstrupr(self_of(self)->text);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE buf_make_lower(IValueStringBuffer* self) {
  fjstrlwr(self_of(self)->text);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE buf_trim(IValueStringBuffer* self, BYTE ch, LONG mode) {
  BufferValue* b = self_of(self);
  size_t begin, end;
  vo_text_trim(b->text, b->size, ch, mode, &begin, &end);
  // Nothing to cut: the block is kept and no allocation can fail.
  if (begin == 0 && end == length_of(b)) return S_OK;
  // The whole text is replaced by a part of itself.
  return splice(b, 0, length_of(b), b->text + begin, end - begin);
}

HRESULT STDMETHODCALLTYPE buf_find(IValueStringBuffer* self, ULONG start, IValueString* pattern, ULONG* out) {
  if (!out) return E_INVALIDARG;
  const char* text;
  size_t length;
  HRESULT hr = read_string(pattern, &text, &length);
  if (FAILED(hr)) return hr;
  BufferValue* b = self_of(self);
  return vo_text_find(b->text, b->size, start, text, out);
}

HRESULT STDMETHODCALLTYPE buf_set_text(IValueStringBuffer* self, LPCSTR text) {
  if (!text) return E_INVALIDARG;
  BufferValue* b = self_of(self);
  return splice(b, 0, length_of(b), text, strlen(text));
}

HRESULT STDMETHODCALLTYPE buf_assign(IValueStringBuffer* self, IValueString* text) {
  BufferValue* b = self_of(self);
  // Range 0 to length covers everything, so the operand's text takes the place of the old one.
  return splice_string(b, 0, static_cast<ULONG>(length_of(b)), text);
}

HRESULT STDMETHODCALLTYPE buf_to_blob(IValueToBlob* self, IValueBlob** out) {
  if (!out) return E_INVALIDARG;
  BufferValue* b = self_of(self, offsetof(BufferValue, blob));
  // Passes size, so the blob includes the terminating zero; the string conversion below passes the
  // length, because its callee adds the zero itself.
  return vo_blob_from_bytes(b->text, b->size, out);
}

HRESULT STDMETHODCALLTYPE buf_to_string(IValueToString* self, IValueString** out) {
  if (!out) return E_INVALIDARG;
  BufferValue* b = self_of(self, offsetof(BufferValue, str));
  return vo_string_from_bytes(b->text, length_of(b), out);
}

const IValueStringBufferVtbl kBufferTable = {
    VO_UNKNOWN(BufferValue, buf), buf_clone,    buf_get_text,   buf_get_size,   buf_compare,
    buf_compare_nocase,           buf_get_char, buf_set_char,   buf_mid,        buf_append,
    buf_insert,                   buf_delete,   buf_replace,    buf_make_upper, buf_make_lower,
    buf_trim,                     buf_find,     buf_set_text,   buf_assign,
};
const IValueToBlobVtbl kBufferToBlobTable = {VO_UNKNOWN(BufferValue, blob), buf_to_blob};
const IValueToStringVtbl kBufferToStringTable = {VO_UNKNOWN(BufferValue, str), buf_to_string};

// Each offset must name the member whose table matches the identifier, and interface_count must
// equal the number of rows.
const VoInterface BufferValue::interfaces[] = {
    {&IID_IValueStringBuffer, offsetof(BufferValue, buf)},
    {&IID_IValueToBlob, offsetof(BufferValue, blob)},
    {&IID_IValueToString, offsetof(BufferValue, str)},
};
const unsigned BufferValue::interface_count = 3;

HRESULT create_buffer(const char* text, size_t length, IValueStringBuffer** out) {
  *out = nullptr;
  size_t size;
  if (!vo_add(length, 1, &size)) return E_OUTOFMEMORY;
  char* copy = static_cast<char*>(vo_alloc(size));
  if (!copy) return E_OUTOFMEMORY;
  BufferValue* b = vo_new<BufferValue>();
  if (!b) {
    // The copy has no owner yet, so it must be given back here.
    vo_free(copy);
    return E_OUTOFMEMORY;
  }
  memcpy(copy, text, length);
  copy[length] = 0;
  b->buf.lpVtbl = &kBufferTable;
  b->blob.lpVtbl = &kBufferToBlobTable;
  b->str.lpVtbl = &kBufferToStringTable;
  b->text = copy;
  b->refs = 1;
  b->size = static_cast<ULONG>(size);
  *out = &b->buf;
  return S_OK;
}

}  // namespace

HRESULT KVAPI CreateStringBuffer(IValueStringBuffer** out) {
  if (!out) return E_INVALIDARG;
  return create_buffer("", 0, out);
}

HRESULT KVAPI CreateStringBufferFromLPTSTR(LPCSTR text, IValueStringBuffer** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  // Null is refused here, before strlen would read it; an empty text is accepted.
  if (!text) return E_INVALIDARG;
  return create_buffer(text, strlen(text), out);
}
