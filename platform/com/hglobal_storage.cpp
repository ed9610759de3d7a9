// Byte arrays and streams in global memory: the bytes a compound file lives
// in when it is kept in memory, and a stream whose data is one global block.
#include <string.h>

#include <algorithm>

#include "globalmem.h"
#include "ole2.h"
#include "stgobjects.h"

namespace {

// One global block and its logical size, shared by a stream and its clones.
struct Memory {
  // Counts the objects on the block, not the COM references to them: one for the first object and
  // one more for each Clone.
  ULONG refs = 1;
  // GlobalReAlloc may return a different handle. Clones therefore share this struct and do not
  // keep handles of their own.
  HGLOBAL handle = nullptr;
  // May be smaller than the block: an empty stream has size 0 on a one-byte block.
  ULONGLONG size = 0;
  bool free_on_release = false;
};

// Drops one object's hold. The last one frees the block only if the creator asked for that;
// otherwise the handle lives on for its owner.
void memory_release(Memory* m) {
  if (--m->refs > 0) return;
  if (m->free_on_release) GlobalFree(m->handle);
  delete m;
}

// Grows or shrinks the block to `size` bytes (at least one, so that the
// handle stays a block); new bytes are zero.
HRESULT memory_resize(Memory* m, ULONGLONG size) {
  // The largest size is 2 GiB less one byte. A refused size leaves the block and its logical size
  // as they were.
  if (size > 0x7FFFFFFFull) return STG_E_MEDIUMFULL;
  const SIZE_T want = static_cast<SIZE_T>(std::max<ULONGLONG>(size, 1));
  // Reallocates when the block is too small or the size shrinks. Growth that fits the slack of the
  // block keeps it where it is.
  if (GlobalSize(m->handle) < want || size < m->size) {
    HGLOBAL h = GlobalReAlloc(m->handle, want, GMEM_MOVEABLE | GMEM_ZEROINIT);
    if (!h) return STG_E_MEDIUMFULL;
    m->handle = h;
  }
  // The zeroing is needed even with GMEM_ZEROINIT: when the block was not reallocated, its slack
  // may still hold old bytes.
  if (size > m->size) {
    auto* p = static_cast<uint8_t*>(GlobalLock(m->handle));
    memset(p + m->size, 0, static_cast<size_t>(size - m->size));
    GlobalUnlock(m->handle);
  }
  m->size = size;
  return S_OK;
}

// Reading at or past the end succeeds with 0 bytes, and a read across the end is cut short: size
// 10, at 8, cb 5 gives 2 bytes and S_OK. Callers must look at the count, not only at the result.
HRESULT memory_read(Memory* m, ULONGLONG at, void* pv, ULONG cb, ULONG* done) {
  if (done) *done = 0;
  if (!pv && cb) return STG_E_INVALIDPOINTER;
  if (at >= m->size || cb == 0) return S_OK;
  const ULONG n = static_cast<ULONG>(std::min<ULONGLONG>(cb, m->size - at));
  auto* p = static_cast<const uint8_t*>(GlobalLock(m->handle));
  memcpy(pv, p + at, n);
  GlobalUnlock(m->handle);
  if (done) *done = n;
  return S_OK;
}

// Writes the whole of cb or, when the block cannot grow, nothing. A write past the end first fills
// the gap with zeros: size 10, at 12, cb 4 resizes to 16, and bytes 10 and 11 become zero.
HRESULT memory_write(Memory* m, ULONGLONG at, const void* pv, ULONG cb, ULONG* done) {
  if (done) *done = 0;
  if (!pv && cb) return STG_E_INVALIDPOINTER;
  if (cb == 0) return S_OK;
  if (at + cb > m->size)
    if (HRESULT hr = memory_resize(m, at + cb); FAILED(hr)) return hr;
  auto* p = static_cast<uint8_t*>(GlobalLock(m->handle));
  memcpy(p + at, pv, cb);
  GlobalUnlock(m->handle);
  if (done) *done = cb;
  return S_OK;
}

// A block from the caller is taken with its whole GlobalSize as data, which may exceed what was
// asked for when it was allocated. With no block, a one-byte one is made and the logical size
// stays 0. Returns null when that allocation fails.
Memory* memory_new(HGLOBAL h, BOOL free_on_release) {
  auto* m = new Memory;
  m->free_on_release = free_on_release != FALSE;
  if (h) {
    m->handle = h;
    m->size = GlobalSize(h);
  } else {
    m->handle = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 1);
    if (!m->handle) {
      delete m;
      return nullptr;
    }
  }
  return m;
}

HRESULT stat_of(const Memory* m, DWORD type, STATSTG* out) {
  if (!out) return STG_E_INVALIDPOINTER;
  // Clearing the struct leaves the name pointer null, so the caller gets no name to free.
  memset(out, 0, sizeof *out);
  out->type = type;
  out->cbSize.QuadPart = m->size;
  out->grfMode = STGM_READWRITE;
  return S_OK;
}

// --- byte array ---

struct BytesObj {
  // Must stay the first member: bytes_of casts the interface pointer straight to the object.
  ILockBytes iface;
  ULONG refs;
  Memory* memory;
};
BytesObj* bytes_of(ILockBytes* b) { return reinterpret_cast<BytesObj*>(b); }

HRESULT STDMETHODCALLTYPE BytesQueryInterface(ILockBytes* self, const IID* iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!stg::is_iid(iid, 0) && !stg::is_iid(iid, 0x0A)) return E_NOINTERFACE;
  ++bytes_of(self)->refs;
  *out = self;
  return S_OK;
}
ULONG STDMETHODCALLTYPE BytesAddRef(ILockBytes* self) { return ++bytes_of(self)->refs; }
ULONG STDMETHODCALLTYPE BytesRelease(ILockBytes* self) {
  BytesObj* b = bytes_of(self);
  // The count is copied out because the object may be gone by the time it is returned.
  ULONG left = --b->refs;
  if (left == 0) {
    memory_release(b->memory);
    delete b;
  }
  return left;
}
HRESULT STDMETHODCALLTYPE ReadAt(ILockBytes* self, ULARGE_INTEGER at, void* pv, ULONG cb, ULONG* done) {
  return memory_read(bytes_of(self)->memory, at.QuadPart, pv, cb, done);
}
HRESULT STDMETHODCALLTYPE WriteAt(ILockBytes* self, ULARGE_INTEGER at, const void* pv, ULONG cb, ULONG* done) {
  return memory_write(bytes_of(self)->memory, at.QuadPart, pv, cb, done);
}
HRESULT STDMETHODCALLTYPE Flush(ILockBytes*) { return S_OK; }
HRESULT STDMETHODCALLTYPE BytesSetSize(ILockBytes* self, ULARGE_INTEGER cb) {
  return memory_resize(bytes_of(self)->memory, cb.QuadPart);
}
// Fills both the lock and the unlock slot of the table; region locking is not supported.
HRESULT STDMETHODCALLTYPE BytesLock(ILockBytes*, ULARGE_INTEGER, ULARGE_INTEGER, DWORD) {
  return STG_E_INVALIDFUNCTION;
}
HRESULT STDMETHODCALLTYPE BytesStat(ILockBytes* self, STATSTG* out, DWORD) {
  return stat_of(bytes_of(self)->memory, STGTY_LOCKBYTES, out);
}
const ILockBytesVtbl kBytesVtbl = {BytesQueryInterface, BytesAddRef, BytesRelease, ReadAt,    WriteAt,
                                   Flush,               BytesSetSize, BytesLock,   BytesLock, BytesStat};
// The table's address identifies an object made here. This test must come before bytes_of on a
// pointer from outside, as the cast itself checks nothing.
bool is_memory_bytes(ILockBytes* b) { return b && b->lpVtbl == &kBytesVtbl; }

// --- stream ---

struct StreamObj {
  IStream iface;
  ULONG refs;
  Memory* memory;
  // Each stream has its own position, even when clones share the bytes. It may lie past the end.
  ULONGLONG at;
};
StreamObj* stream_of(IStream* s) { return reinterpret_cast<StreamObj*>(s); }
// Declared early because Clone calls it, while its body needs kStreamVtbl, which in turn lists
// Clone.
IStream* new_memory_stream(Memory* m, ULONGLONG at);

HRESULT STDMETHODCALLTYPE StreamQueryInterface(IStream* self, const IID* iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  // IUnknown, ISequentialStream {0C733A30-2A1C-11CE-ADE5-00AA0044773D}, IStream.
  static const IID kSequential = {0x0C733A30, 0x2A1C, 0x11CE, {0xAD, 0xE5, 0x00, 0xAA, 0x00, 0x44, 0x77, 0x3D}};
  if (!stg::is_iid(iid, 0) && !stg::is_iid(iid, 0x0C) &&
      !(iid && memcmp(iid, &kSequential, sizeof kSequential) == 0))
    return E_NOINTERFACE;
  ++stream_of(self)->refs;
  *out = self;
  return S_OK;
}
ULONG STDMETHODCALLTYPE StreamAddRef(IStream* self) { return ++stream_of(self)->refs; }
ULONG STDMETHODCALLTYPE StreamRelease(IStream* self) {
  StreamObj* s = stream_of(self);
  ULONG left = --s->refs;
  if (left == 0) {
    memory_release(s->memory);
    delete s;
  }
  return left;
}
HRESULT STDMETHODCALLTYPE Read(IStream* self, void* pv, ULONG cb, ULONG* done) {
  StreamObj* s = stream_of(self);
  // Counting in a local moves the position correctly even when the caller passes no `done`.
  ULONG n = 0;
  HRESULT hr = memory_read(s->memory, s->at, pv, cb, &n);
  s->at += n;
  if (done) *done = n;
  return hr;
}
HRESULT STDMETHODCALLTYPE Write(IStream* self, const void* pv, ULONG cb, ULONG* done) {
  StreamObj* s = stream_of(self);
  ULONG n = 0;
  HRESULT hr = memory_write(s->memory, s->at, pv, cb, &n);
  s->at += n;
  if (done) *done = n;
  return hr;
}
// Moves may go past the end without growing the data; a later write fills the gap. With size 100,
// STREAM_SEEK_END and -20 give 80. A target below zero fails and leaves the position as it was.
HRESULT STDMETHODCALLTYPE Seek(IStream* self, LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* pos) {
  StreamObj* s = stream_of(self);
  long long base;
  switch (origin) {
    case STREAM_SEEK_SET: base = 0; break;
    case STREAM_SEEK_CUR: base = static_cast<long long>(s->at); break;
    case STREAM_SEEK_END: base = static_cast<long long>(s->memory->size); break;
    default: return STG_E_INVALIDFUNCTION;
  }
  const long long to = base + move.QuadPart;
  if (to < 0) return STG_E_SEEKERROR;
  s->at = static_cast<ULONGLONG>(to);
  if (pos) pos->QuadPart = s->at;
  return S_OK;
}
// Changes the size for clones too, and moves no position, so a stream can end up past the new end.
HRESULT STDMETHODCALLTYPE StreamSetSize(IStream* self, ULARGE_INTEGER size) {
  return memory_resize(stream_of(self)->memory, size.QuadPart);
}
HRESULT STDMETHODCALLTYPE CopyTo(IStream* self, IStream* dest, ULARGE_INTEGER cb, ULARGE_INTEGER* read,
                                 ULARGE_INTEGER* written) {
  StreamObj* s = stream_of(self);
  if (!dest) return STG_E_INVALIDPOINTER;
  // The amount is fixed before the loop, so a destination that is a clone and grows the same data
  // does not extend the copy.
  ULONGLONG left = s->at < s->memory->size ? s->memory->size - s->at : 0;
  left = std::min<ULONGLONG>(left, cb.QuadPart);
  ULONGLONG moved_in = 0, moved_out = 0;
  HRESULT hr = S_OK;
  // Copying through a buffer means that the block is not locked by this stream while dest writes,
  // which may resize it. 10000 bytes go as 4096, 4096 and 1808.
  uint8_t buf[4096];
  while (left > 0 && SUCCEEDED(hr)) {
    ULONG n = 0, w = 0;
    memory_read(s->memory, s->at, buf, static_cast<ULONG>(std::min<ULONGLONG>(left, sizeof buf)), &n);
    // The source position moves on before the write, so after a failed write `read` can exceed
    // `written`.
    s->at += n;
    moved_in += n;
    left -= n;
    hr = dest->lpVtbl->Write(dest, buf, n, &w);
    moved_out += w;
  }
  if (read) read->QuadPart = moved_in;
  if (written) written->QuadPart = moved_out;
  return hr;
}
// Writes go straight to the shared block, so nothing is pending to commit, and Revert undoes
// nothing.
HRESULT STDMETHODCALLTYPE Commit(IStream*, DWORD) { return S_OK; }
HRESULT STDMETHODCALLTYPE Revert(IStream*) { return S_OK; }
HRESULT STDMETHODCALLTYPE StreamLock(IStream*, ULARGE_INTEGER, ULARGE_INTEGER, DWORD) {
  return STG_E_INVALIDFUNCTION;
}
HRESULT STDMETHODCALLTYPE StreamStat(IStream* self, STATSTG* out, DWORD) {
  return stat_of(stream_of(self)->memory, STGTY_STREAM, out);
}
HRESULT STDMETHODCALLTYPE Clone(IStream* self, IStream** out) {
  if (!out) return STG_E_INVALIDPOINTER;
  StreamObj* s = stream_of(self);
  // The clone's hold is taken here because new_memory_stream adopts a reference and does not add
  // one.
  ++s->memory->refs;
  *out = new_memory_stream(s->memory, s->at);
  return S_OK;
}
const IStreamVtbl kStreamVtbl = {StreamQueryInterface, StreamAddRef, StreamRelease, Read,       Write,
                                 Seek,                 StreamSetSize, CopyTo,       Commit,     Revert,
                                 StreamLock,           StreamLock,   StreamStat,    Clone};

// Takes over one reference to m from the caller; StreamRelease gives it back.
IStream* new_memory_stream(Memory* m, ULONGLONG at) {
  auto* s = new StreamObj{{&kStreamVtbl}, 1, m, at};
  return &s->iface;
}

}  // namespace

HRESULT WINAPI CreateILockBytesOnHGlobal(HGLOBAL hGlobal, BOOL fDeleteOnRelease, ILockBytes** pplkbyt) {
  if (!pplkbyt) return E_INVALIDARG;
  *pplkbyt = nullptr;
  Memory* m = memory_new(hGlobal, fDeleteOnRelease);
  if (!m) return E_OUTOFMEMORY;
  auto* b = new BytesObj{{&kBytesVtbl}, 1, m};
  *pplkbyt = &b->iface;
  return S_OK;
}

// The handle still belongs to the byte array. Fetch it again after a write or a resize, which may
// have replaced it.
HRESULT WINAPI GetHGlobalFromILockBytes(ILockBytes* plkbyt, HGLOBAL* phglobal) {
  if (!phglobal) return E_INVALIDARG;
  *phglobal = nullptr;
  if (!is_memory_bytes(plkbyt)) return E_INVALIDARG;
  *phglobal = bytes_of(plkbyt)->memory->handle;
  return S_OK;
}

HRESULT WINAPI CreateStreamOnHGlobal(HGLOBAL hGlobal, BOOL fDeleteOnRelease, IStream** ppstm) {
  if (!ppstm) return E_INVALIDARG;
  *ppstm = nullptr;
  Memory* m = memory_new(hGlobal, fDeleteOnRelease);
  if (!m) return E_OUTOFMEMORY;
  *ppstm = new_memory_stream(m, 0);
  return S_OK;
}

HRESULT WINAPI GetHGlobalFromStream(IStream* pstm, HGLOBAL* phglobal) {
  if (!phglobal) return E_INVALIDARG;
  *phglobal = nullptr;
  // A stream of another implementation is refused, since stream_of would misread its memory.
  if (!pstm || pstm->lpVtbl != &kStreamVtbl) return E_INVALIDARG;
  *phglobal = stream_of(pstm)->memory->handle;
  return S_OK;
}
