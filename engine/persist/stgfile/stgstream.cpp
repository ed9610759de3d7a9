// The stream operations of a storage-file tree, in the slot order of
// IStream. A stream's bytes lie in its serialization blob after the blob's
// header; writes append, reads go from a read position that opening the
// stream puts back to the start. Seeking, committing, reverting, region
// locks and clones are not served.
#include <string.h>

#include <algorithm>

#include "stgfile_local.h"
#include "synchapi.h"

namespace kvstgfile {
namespace {

HRESULT STDMETHODCALLTYPE QueryInterface(IStream* self, const IID* iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!is_iid(iid, 0) && !is_iid(iid, 0x0C)) return E_NOTIMPL;
  self->lpVtbl->AddRef(self);
  *out = self;
  return S_OK;
}

ULONG STDMETHODCALLTYPE AddRef(IStream* self) {
  return static_cast<ULONG>(InterlockedIncrement(&stream_of(self)->refs));
}

ULONG STDMETHODCALLTYPE Release(IStream* self) {
  Stream* s = stream_of(self);
  if (s->refs == 0) return 0;
  const long left = InterlockedDecrement(&s->refs);
  if (left == 0) stream_dead(s);
  return static_cast<ULONG>(left);
}

HRESULT STDMETHODCALLTYPE Read(IStream* self, void* buffer, ULONG count, ULONG* done) {
  Stream* s = stream_of(self);
  if (done) *done = 0;
  if (!buffer) return STG_E_INVALIDPOINTER;
  if (s->removed) return STG_E_REVERTED;
  const uint32_t n = std::min<uint32_t>(count, s->length - s->read_at);
  if (n) memcpy(buffer, stream_bytes(s) + s->read_at, n);
  s->read_at += n;
  if (done) *done = n;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE Write(IStream* self, const void* buffer, ULONG count, ULONG* done) {
  Stream* s = stream_of(self);
  if (done) *done = 0;
  if (!buffer && count) return STG_E_INVALIDPOINTER;
  if (s->removed) return STG_E_REVERTED;
  if (HRESULT hr = stream_append(s, buffer, count); FAILED(hr)) return hr;
  if (count) s->tree->changed = true;
  if (done) *done = count;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE Seek(IStream*, LARGE_INTEGER, DWORD, ULARGE_INTEGER* to) {
  if (to) to->QuadPart = 0;
  return E_NOTIMPL;
}

// Room for the size asked; the length and the write position stay.
HRESULT STDMETHODCALLTYPE SetSize(IStream* self, ULARGE_INTEGER size) {
  Stream* s = stream_of(self);
  if (s->removed) return STG_E_REVERTED;
  const uint32_t want = size.u.LowPart;
  if (want > s->length && shmi_DataBlob_Reserve(s->blob, want - s->length) != 0) return STG_E_INSUFFICIENTMEMORY;
  return S_OK;
}

// The first count bytes of the data (from the start, whatever the read
// position) through the destination's own Write, going on after partial
// writes.
HRESULT STDMETHODCALLTYPE CopyTo(IStream* self, IStream* dest, ULARGE_INTEGER count, ULARGE_INTEGER* read,
                                 ULARGE_INTEGER* written) {
  Stream* s = stream_of(self);
  if (read) read->QuadPart = 0;
  if (written) written->QuadPart = 0;
  if (!dest) return STG_E_INVALIDPOINTER;
  if (s->removed) return STG_E_REVERTED;
  const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(count.QuadPart, s->length));
  uint32_t put = 0;
  HRESULT hr = S_OK;
  while (put < n) {
    ULONG step = 0;
    // The destination may be this very stream: its bytes can move.
    hr = dest->lpVtbl->Write(dest, stream_bytes(s) + put, n - put, &step);
    put += step;
    if (FAILED(hr)) break;
    if (step == 0) {
      hr = STG_E_WRITEFAULT;
      break;
    }
  }
  if (read) read->QuadPart = n;
  if (written) written->QuadPart = put;
  return hr;
}

HRESULT STDMETHODCALLTYPE Commit(IStream*, DWORD) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE Revert(IStream*) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE LockRegion(IStream*, ULARGE_INTEGER, ULARGE_INTEGER, DWORD) { return STG_E_INVALIDFUNCTION; }
HRESULT STDMETHODCALLTYPE UnlockRegion(IStream*, ULARGE_INTEGER, ULARGE_INTEGER, DWORD) {
  return STG_E_INVALIDFUNCTION;
}

HRESULT STDMETHODCALLTYPE Stat(IStream* self, STATSTG* out, DWORD flag) {
  Stream* s = stream_of(self);
  if (!out) return STG_E_INVALIDPOINTER;
  if (s->removed) return STG_E_REVERTED;
  return fill_stat(s->stat, s->length, flag, out);
}

HRESULT STDMETHODCALLTYPE Clone(IStream*, IStream** out) {
  if (out) *out = nullptr;
  return E_NOTIMPL;
}

}  // namespace

// The blob's write position stands just after the data: writes only append.
const uint8_t* stream_bytes(Stream* s) { return shmi_DataBlob_GetBlockPointer(s->blob, 0) - s->length; }

HRESULT stream_append(Stream* s, const void* bytes, uint32_t n) {
  if (n == 0) return S_OK;
  if (n > UINT32_MAX - SHMI_HEADER_SIZE - s->length) return STG_E_MEDIUMFULL;
  // Bytes of this very stream move when its blob grows: keep their offset.
  const uint8_t* start = stream_bytes(s);
  const auto* from = static_cast<const uint8_t*>(bytes);
  const bool own = from >= start && from < start + s->length;
  const uint32_t offset = own ? static_cast<uint32_t>(from - start) : 0;
  uint8_t* at = shmi_DataBlob_GetBlockPointer(s->blob, n);
  if (!at) return STG_E_INSUFFICIENTMEMORY;
  if (own) from = at - s->length + offset;
  memmove(at, from, n);
  shmi_DataBlob_Advance(s->blob, n);
  s->length += n;
  return S_OK;
}

const IStreamVtbl kStreamVtbl = {QueryInterface, AddRef, Release, Read,       Write,        Seek, SetSize,
                                 CopyTo,         Commit, Revert,  LockRegion, UnlockRegion, Stat, Clone};

}  // namespace kvstgfile
