// An OLE stream over a byte string, for code that reads or writes through
// OS_STREAM in tests and benchmarks: reads from the front, writes at the
// end; writes can be made to fail.
#ifndef KV_TESTSUPPORT_MEMORY_STREAM_H
#define KV_TESTSUPPORT_MEMORY_STREAM_H

#include <stddef.h>
#include <string.h>

#include <algorithm>
#include <string>

#include "osfile.h"

namespace kvtest {

// An OLE stream over a byte string: reads from the front, writes at the end.
struct MemoryStream {
  OS_STREAM base;
  std::string bytes;
  size_t pos = 0;
  bool fail_writes = false;

  MemoryStream() : base{&kVtbl} {}
  OS_STREAM* stream() { return &base; }

  static MemoryStream* of(OS_STREAM* s) { return reinterpret_cast<MemoryStream*>(s); }
  static LONG STDMETHODCALLTYPE query(OS_STREAM*, const void*, void** out) {
    *out = nullptr;
    return static_cast<LONG>(0x80004002);
  }
  static ULONG STDMETHODCALLTYPE ref(OS_STREAM*) { return 1; }
  static LONG STDMETHODCALLTYPE read(OS_STREAM* s, void* dest, ULONG count, ULONG* done) {
    MemoryStream* m = of(s);
    const size_t n = std::min<size_t>(count, m->bytes.size() - m->pos);
    memcpy(dest, m->bytes.data() + m->pos, n);
    m->pos += n;
    if (done) *done = static_cast<ULONG>(n);
    return 0;
  }
  static LONG STDMETHODCALLTYPE write(OS_STREAM* s, const void* data, ULONG count, ULONG* done) {
    MemoryStream* m = of(s);
    if (m->fail_writes) return static_cast<LONG>(0x80030070);
    m->bytes.append(static_cast<const char*>(data), count);
    if (done) *done = count;
    return 0;
  }
  static constexpr OS_STREAMVTBL kVtbl = {query, ref, ref, read, write};
};
static_assert(offsetof(MemoryStream, base) == 0, "the stream is the record's start");

}  // namespace kvtest

#endif
