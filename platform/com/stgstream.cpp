// Streams of an open compound file: read, write, seek and size over the
// element's bytes in memory.
#include <string.h>

#include <algorithm>
#include <vector>

#include "stgobjects.h"

namespace stg {
namespace {

// One open stream on an element. iface must stay the first member, because the functions below
// turn the IStream pointer straight into a StreamObj. The position and mode belong to this object,
// while the bytes live in node, so streams opened on the same node see one another's writes. The
// object holds a counted reference on doc, taken in new_stream and dropped in Release.
struct StreamObj {
  IStream iface;
  ULONG refs;
  Doc* doc;
  cfb::Node* node;
  DWORD mode;
  uint64_t pos;
};

// The largest size Write and SetSize allow, 2147483647 bytes. Seek does not apply it, so a
// position may lie beyond it.
constexpr uint64_t kMaxSize = 0x7FFFFFFF;

StreamObj* self_of(IStream* s) { return reinterpret_cast<StreamObj*>(s); }

HRESULT STDMETHODCALLTYPE QueryInterface(IStream* self, const IID* iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  // IUnknown, IStream and the sequential stream it extends.
  static const IID kSequential = {0x0C733A30, 0x2A1C, 0x11CE, {0xAD, 0xE5, 0x00, 0xAA, 0x00, 0x44, 0x77, 0x3D}};
  if (!is_iid(iid, 0) && !is_iid(iid, 0x0C) && !(iid && memcmp(iid, &kSequential, sizeof kSequential) == 0))
    return E_NOINTERFACE;
  ++self_of(self)->refs;
  *out = self;
  return S_OK;
}

ULONG STDMETHODCALLTYPE AddRef(IStream* self) { return ++self_of(self)->refs; }

ULONG STDMETHODCALLTYPE Release(IStream* self) {
  StreamObj* s = self_of(self);
  // Kept in a local because s is gone by the time the count is returned.
  ULONG left = --s->refs;
  if (left == 0) {
    doc_release(s->doc);
    delete s;
  }
  return left;
}

HRESULT STDMETHODCALLTYPE Read(IStream* self, void* pv, ULONG cb, ULONG* pcbRead) {
  StreamObj* s = self_of(self);
  if (pcbRead) *pcbRead = 0;
  if (s->node->removed) return STG_E_REVERTED;
  if (!pv && cb) return STG_E_INVALIDPOINTER;
  const auto& data = s->node->data;
  // Testing the position first keeps the subtraction from wrapping when it lies past the end. With
  // 100 bytes, position 90 and cb 50, n is 10; at position 120 it is 0. Both are S_OK, so a caller
  // learns of the end from the count.
  ULONG n = s->pos >= data.size() ? 0 : static_cast<ULONG>(std::min<uint64_t>(cb, data.size() - s->pos));
  if (n) memcpy(pv, data.data() + s->pos, n);
  s->pos += n;
  if (pcbRead) *pcbRead = n;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE Write(IStream* self, const void* pv, ULONG cb, ULONG* pcbWritten) {
  StreamObj* s = self_of(self);
  if (pcbWritten) *pcbWritten = 0;
  if (s->node->removed) return STG_E_REVERTED;
  if (!mode_writes(s->mode)) return STG_E_ACCESSDENIED;
  if (!pv && cb) return STG_E_INVALIDPOINTER;
  // Returns before the resize, so an empty write past the end neither grows the stream nor marks
  // the document dirty.
  if (cb == 0) return S_OK;
  // All or nothing: a write that would pass the limit stores no bytes at all.
  if (s->pos + cb > kMaxSize) return STG_E_MEDIUMFULL;
  auto& data = s->node->data;
  // A gap left by seeking past the end is filled with zeros: 3 bytes, position 5 and cb 2 give 7
  // bytes, with bytes 3 and 4 zero.
  if (data.size() < s->pos + cb) data.resize(s->pos + cb, 0);
  memcpy(data.data() + s->pos, pv, cb);
  s->pos += cb;
  s->doc->dirty = true;
  if (pcbWritten) *pcbWritten = cb;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE Seek(IStream* self, LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newpos) {
  StreamObj* s = self_of(self);
  if (s->node->removed) return STG_E_REVERTED;
  int64_t base;
  switch (origin) {
    case STREAM_SEEK_SET: base = 0; break;
    case STREAM_SEEK_CUR: base = static_cast<int64_t>(s->pos); break;
    case STREAM_SEEK_END: base = static_cast<int64_t>(s->node->data.size()); break;
    default: return STG_E_INVALIDFUNCTION;
  }
  int64_t to = base + move.QuadPart;
  // A refused move leaves the position and newpos as they were. A target past the end is accepted.
  if (to < 0 || (move.QuadPart > 0 && to < base)) return STG_E_INVALIDFUNCTION;
  s->pos = static_cast<uint64_t>(to);
  if (newpos) newpos->QuadPart = s->pos;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE SetSize(IStream* self, ULARGE_INTEGER size) {
  StreamObj* s = self_of(self);
  if (s->node->removed) return STG_E_REVERTED;
  if (!mode_writes(s->mode)) return STG_E_ACCESSDENIED;
  if (size.QuadPart > kMaxSize) return STG_E_MEDIUMFULL;
  // Cuts the tail or pads with zeros. The position is not moved, so after a cut it may lie past
  // the end.
  s->node->data.resize(size.QuadPart, 0);
  s->doc->dirty = true;
  return S_OK;
}

// Copies up to cb bytes from the position through the destination's own
// Write, going on after partial writes; both positions move on by what was
// copied.
HRESULT STDMETHODCALLTYPE CopyTo(IStream* self, IStream* dest, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead,
                                 ULARGE_INTEGER* pcbWritten) {
  StreamObj* s = self_of(self);
  if (pcbRead) pcbRead->QuadPart = 0;
  if (pcbWritten) pcbWritten->QuadPart = 0;
  if (!dest) return STG_E_INVALIDPOINTER;
  if (s->node->removed) return STG_E_REVERTED;
  const auto& data = s->node->data;
  const uint64_t left = s->pos >= data.size() ? 0 : data.size() - s->pos;
  const uint64_t n = std::min<uint64_t>(cb.QuadPart, left);
  // The bytes are taken first: the destination may be this very stream.
  std::vector<uint8_t> bytes(data.begin() + static_cast<ptrdiff_t>(s->pos),
                             data.begin() + static_cast<ptrdiff_t>(s->pos + n));
  // Moved before the writing, so a stream copied into itself puts the copy behind the bytes taken:
  // "abcd" from position 0 becomes "abcdabcd". A failed write does not move it back.
  s->pos += n;
  if (pcbRead) pcbRead->QuadPart = n;
  uint64_t written = 0;
  HRESULT hr = S_OK;
  while (written < n) {
    ULONG done = 0;
    hr = dest->lpVtbl->Write(dest, bytes.data() + written, static_cast<ULONG>(n - written), &done);
    // Counted before hr is looked at, so bytes stored by a write that then failed still show in
    // pcbWritten.
    written += done;
    if (FAILED(hr)) break;
    // A destination that reports success but takes nothing would otherwise keep this loop running
    // for ever.
    if (done == 0) {
      hr = STG_E_WRITEFAULT;
      break;
    }
  }
  if (pcbWritten) pcbWritten->QuadPart = written;
  return hr;
}

HRESULT STDMETHODCALLTYPE Commit(IStream* self, DWORD) {
  StreamObj* s = self_of(self);
  if (s->node->removed) return STG_E_REVERTED;
  // Flushes the whole document, not just this stream; the commit flags are ignored.
  return doc_flush(s->doc);
}

// Write and SetSize change the node's bytes in place, so there is no earlier state to go back to.
HRESULT STDMETHODCALLTYPE Revert(IStream*) { return STG_E_INVALIDFUNCTION; }
HRESULT STDMETHODCALLTYPE LockRegion(IStream*, ULARGE_INTEGER, ULARGE_INTEGER, DWORD) { return STG_E_INVALIDFUNCTION; }
HRESULT STDMETHODCALLTYPE UnlockRegion(IStream*, ULARGE_INTEGER, ULARGE_INTEGER, DWORD) { return STG_E_INVALIDFUNCTION; }

HRESULT STDMETHODCALLTYPE Stat(IStream* self, STATSTG* out, DWORD flag) {
  StreamObj* s = self_of(self);
  if (s->node->removed) return STG_E_REVERTED;
  return fill_stat(s->node, s->node->name, s->mode, flag, out);
}

HRESULT STDMETHODCALLTYPE Clone(IStream* self, IStream** out) {
  StreamObj* s = self_of(self);
  if (!out) return STG_E_INVALIDPOINTER;
  *out = nullptr;
  if (s->node->removed) return STG_E_REVERTED;
  *out = new_stream(s->doc, s->node, s->mode);
  // The clone starts at the same place, then moves independently over the same bytes.
  self_of(*out)->pos = s->pos;
  return S_OK;
}

// Filled by position, so the order must match the slots of IStreamVtbl.
const IStreamVtbl kVtbl = {QueryInterface, AddRef, Release, Read,    Write,        Seek, SetSize,
                           CopyTo,         Commit, Revert,  LockRegion, UnlockRegion, Stat, Clone};

}  // namespace

// The returned stream has a count of 1, which belongs to the caller.
IStream* new_stream(Doc* d, cfb::Node* n, DWORD mode) {
  doc_add_ref(d);
  auto* s = new StreamObj{{&kVtbl}, 1, d, n, mode, 0};
  return &s->iface;
}

}  // namespace stg
