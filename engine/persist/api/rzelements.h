/* The elements of report files and of full-state storages as the
 * persistence code opens and makes them: names from code page 932, the
 * modes the files are used with, and streams read and written whole
 * through the 64000-byte buffer of the runtime's buffered stream record. */
#ifndef RZ_PERSIST_API_RZELEMENTS_H
#define RZ_PERSIST_API_RZELEMENTS_H

#include <stdint.h>

#include "kvstg.h"
#include "objidl.h"
#include "osfile.h"
#include "windows.h"

#ifdef __cplusplus

namespace rzstg {

constexpr DWORD kOpenFileRead = 0x20; /* a file, for reading */
constexpr DWORD kOpenRead = 0x10;     /* an element, for reading */
constexpr DWORD kOpenUpdate = 0x12;   /* a file or element, for updating */
constexpr DWORD kCreate = 0x1012;     /* a new element, replacing one of its name */
constexpr DWORD kBufferSize = 64000;

/* An element name as the storage interfaces take it, from code page 932;
 * ok false for a name that does not convert or is too long. */
struct WideName {
  OLECHAR text[128];
  bool ok;
  explicit WideName(const char* name) {
    ok = MultiByteToWideChar(932, 0, name, -1, text, 128) > 0;
    if (!ok) text[0] = 0;
  }
};

template <typename T>
inline void release(T*& element) {
  if (element) element->lpVtbl->Release(element);
  element = nullptr;
}

/* The element of the name that call (wide name, out place) opens or
 * makes, or null. */
template <typename T, typename Call>
inline T* element(IStorage* storage, const char* name, Call call) {
  WideName w(name);
  T* out = nullptr;
  if (!storage || !w.ok || call(storage, w.text, &out) != S_OK) return nullptr;
  return out;
}

inline IStream* open_stream(IStorage* storage, const char* name, DWORD mode) {
  return element<IStream>(storage, name, [mode](IStorage* s, const OLECHAR* n, IStream** out) {
    return s->lpVtbl->OpenStream(s, n, nullptr, mode, 0, out);
  });
}

inline IStream* create_stream(IStorage* storage, const char* name) {
  return element<IStream>(storage, name, [](IStorage* s, const OLECHAR* n, IStream** out) {
    return s->lpVtbl->CreateStream(s, n, kCreate, 0, 0, out);
  });
}

inline IStorage* open_storage(IStorage* storage, const char* name, DWORD mode) {
  return element<IStorage>(storage, name, [mode](IStorage* s, const OLECHAR* n, IStorage** out) {
    return s->lpVtbl->OpenStorage(s, n, nullptr, mode, nullptr, 0, out);
  });
}

inline IStorage* create_storage(IStorage* storage, const char* name) {
  return element<IStorage>(storage, name, [](IStorage* s, const OLECHAR* n, IStorage** out) {
    return s->lpVtbl->CreateStorage(s, n, kCreate, 0, 0, out);
  });
}

/* The stream buffer from global memory, for the length of one operation. */
class StreamBuffer {
 public:
  StreamBuffer() {
    handle_ = GlobalAlloc(GMEM_MOVEABLE, kBufferSize);
    if (handle_) bytes_ = static_cast<BYTE*>(GlobalLock(handle_));
  }
  ~StreamBuffer() {
    if (!handle_) return;
    if (bytes_) GlobalUnlock(handle_);
    GlobalFree(handle_);
  }
  StreamBuffer(const StreamBuffer&) = delete;
  StreamBuffer& operator=(const StreamBuffer&) = delete;
  BYTE* bytes() const { return bytes_; }

 private:
  HGLOBAL handle_ = nullptr;
  BYTE* bytes_ = nullptr;
};

/* Buffered reading and writing of one stream; the first short read or
 * write makes every later one fail. */
class Buffered {
 public:
  explicit Buffered(IStream* stream, bool writing)
      : file_{nullptr, reinterpret_cast<OS_STREAM*>(stream), writing ? kBufferSize : 0, 0, kBufferSize} {
    file_.buffer = buffer_.bytes();
    ok_ = file_.buffer != nullptr && stream != nullptr;
  }
  bool ok() const { return ok_; }
  bool read(void* dest, DWORD count) {
    if (ok_ && count > 0 && osStgFileRead(&file_, dest, count) != count) ok_ = false;
    return ok_;
  }
  bool write(const void* data, DWORD count) {
    if (ok_ && count > 0 && osStgFileWrite(&file_, data, count) != count) ok_ = false;
    return ok_;
  }
  bool u32(uint32_t* v) {
    uint8_t b[4];
    if (!read(b, 4)) return false;
    *v = b[0] | (uint32_t)b[1] << 8 | (uint32_t)b[2] << 16 | (uint32_t)b[3] << 24;
    return true;
  }
  bool put_u32(uint32_t v) {
    const uint8_t b[4] = {(uint8_t)v, (uint8_t)(v >> 8), (uint8_t)(v >> 16), (uint8_t)(v >> 24)};
    return write(b, 4);
  }
  /* Writes what the buffer still holds. */
  bool flush() {
    if (ok_ && osStgFileWrite(&file_, nullptr, 0) == 0) ok_ = false;
    return ok_;
  }

 private:
  StreamBuffer buffer_;
  OS_STGFILE file_;
  bool ok_;
};

/* The length of a stream by Stat without its name; false when it has none
 * or is larger than 32 bits. */
inline bool stream_length(IStream* stream, DWORD* length) {
  STATSTG st = {};
  if (!stream || stream->lpVtbl->Stat(stream, &st, STATFLAG_NONAME) != S_OK || st.cbSize.QuadPart > 0xFFFFFFFFull) return false;
  *length = static_cast<DWORD>(st.cbSize.QuadPart);
  return true;
}

}  // namespace rzstg

#endif

#endif
