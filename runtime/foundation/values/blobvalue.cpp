// The immutable byte blob: IValueBlob (primary) and IValueToString.
#include <string.h>

#include "valuecreate.h"
#include "valueobject.h"

namespace {

struct BlobValue {
  IValueBlob blob;
  IValueToString str;
  BYTE* data;  // null when empty
  LONG refs;
  ULONG length;

  static const VoInterface interfaces[];
  static const unsigned interface_count;
  static void destroy(BlobValue* b) {
    vo_free(b->data);
    vo_free(b);
  }
};

BlobValue* self_of(IValueBlob* iface) { return reinterpret_cast<BlobValue*>(iface); }

HRESULT STDMETHODCALLTYPE blob_get_length(IValueBlob* self, ULONG* out) {
  if (!out) return E_INVALIDARG;
  *out = self_of(self)->length;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE blob_get_data(IValueBlob* self, const BYTE** out) {
  if (!out) return E_INVALIDARG;
  *out = self_of(self)->data;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE blob_mid(IValueBlob* self, ULONG start, ULONG count, IValueBlob** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  BlobValue* b = self_of(self);
  if (start > b->length) return E_INVALIDARG;
  size_t n = count < b->length - start ? count : b->length - start;
  return vo_blob_from_bytes(n ? b->data + start : nullptr, n, out);
}

// New blob of this one's bytes with count bytes inserted at position.
HRESULT insert(BlobValue* b, ULONG position, const BYTE* bytes, size_t count, IValueBlob** out) {
  if (position > b->length) return E_INVALIDARG;
  size_t length;
  if (!vo_add(b->length, count, &length)) return E_OUTOFMEMORY;
  BYTE* joined = static_cast<BYTE*>(vo_alloc(length));
  if (length && !joined) return E_OUTOFMEMORY;
  if (position) memcpy(joined, b->data, position);
  if (count) memcpy(joined + position, bytes, count);
  if (b->length - position) memcpy(joined + position + count, b->data + position, b->length - position);
  HRESULT hr = vo_blob_from_bytes(joined, length, out);
  vo_free(joined);
  return hr;
}

HRESULT STDMETHODCALLTYPE blob_insert_bytes(IValueBlob* self, ULONG position, const BYTE* bytes, ULONG count,
                                            IValueBlob** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (!bytes) return E_INVALIDARG;
  return insert(self_of(self), position, bytes, count, out);
}

HRESULT STDMETHODCALLTYPE blob_insert_blob(IValueBlob* self, ULONG position, IValueBlob* other, IValueBlob** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (!other) return E_INVALIDARG;
  ULONG count = 0;
  const BYTE* bytes = nullptr;
  HRESULT hr = other->lpVtbl->GetLength(other, &count);
  if (FAILED(hr)) return hr;
  hr = other->lpVtbl->GetData(other, &bytes);
  if (FAILED(hr)) return hr;
  if (count && !bytes) return E_INVALIDARG;
  return insert(self_of(self), position, bytes, count, out);
}

HRESULT STDMETHODCALLTYPE blob_to_string(IValueToString* self, IValueString** out) {
  if (!out) return E_INVALIDARG;
  BlobValue* b = reinterpret_cast<BlobValue*>(reinterpret_cast<char*>(self) - offsetof(BlobValue, str));
  const void* zero = b->length ? memchr(b->data, 0, b->length) : nullptr;
  size_t n = zero ? static_cast<size_t>(static_cast<const BYTE*>(zero) - b->data) : b->length;
  return vo_string_from_bytes(reinterpret_cast<const char*>(b->data), n, out);
}

const IValueBlobVtbl kBlobTable = {
    VO_UNKNOWN(BlobValue, blob), blob_get_length, blob_get_data, blob_mid, blob_insert_bytes, blob_insert_blob,
};
const IValueToStringVtbl kBlobToStringTable = {VO_UNKNOWN(BlobValue, str), blob_to_string};

const VoInterface BlobValue::interfaces[] = {
    {&IID_IValueBlob, offsetof(BlobValue, blob)},
    {&IID_IValueToString, offsetof(BlobValue, str)},
};
const unsigned BlobValue::interface_count = 2;

}  // namespace

// A blob of a copy of length bytes (left unset when bytes is null).
HRESULT vo_blob_from_bytes(const void* bytes, size_t length, IValueBlob** out) {
  *out = nullptr;
  BYTE* data = static_cast<BYTE*>(vo_alloc(length));
  if (length && !data) return E_OUTOFMEMORY;
  BlobValue* b = vo_new<BlobValue>();
  if (!b) {
    vo_free(data);
    return E_OUTOFMEMORY;
  }
  if (bytes && length) memcpy(data, bytes, length);
  b->blob.lpVtbl = &kBlobTable;
  b->str.lpVtbl = &kBlobToStringTable;
  b->data = data;
  b->refs = 1;
  b->length = static_cast<ULONG>(length);
  *out = &b->blob;
  return S_OK;
}


HRESULT KVAPI CreateBlob(IValueBlob** out) {
  if (!out) return E_INVALIDARG;
  return vo_blob_from_bytes(nullptr, 0, out);
}

HRESULT KVAPI CreateBlobWithSize(ULONG size, IValueBlob** out) {
  if (!out) return E_INVALIDARG;
  return vo_blob_from_bytes(nullptr, size, out);
}

HRESULT KVAPI CreateBlobFromBytes(const BYTE* bytes, ULONG count, IValueBlob** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (!bytes && count) return E_INVALIDARG;
  return vo_blob_from_bytes(bytes, count, out);
}

HRESULT KVAPI CreateBlobFromLPTSTR(LPCSTR text, IValueBlob** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (!text) return E_INVALIDARG;
  return vo_blob_from_bytes(text, strlen(text), out);
}
