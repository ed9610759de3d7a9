// Stream buffers: buffered reading and writing through an OLE stream's
// Read and Write.
#include "osfile.h"
#include "osfile_internal.h"

namespace {

// The lambda holds a copy of the pointer, not of the structure, so s must stay valid while the
// buffer functions use it.
auto stream_writer(OS_STGFILE* s) {
  return [s](const BYTE* data, DWORD n) {
    ULONG done = 0;
    // A short write is a failure too: 60 of 100 bytes done gives false even when Write reports
    // success.
    return s->stream->lpVtbl->Write(s->stream, data, n, &done) >= 0 && done == n;
  };
}

}  // namespace

DWORD KVAPI osStgFileRead(OS_STGFILE* s, void* dest, DWORD count) {
  return os_buffered_read(s->buffer, s->bufsize, s->count, s->pos, dest, count,
                          [s](BYTE* buffer, DWORD size) -> DWORD {
                            // A failed Read is passed on as 0 bytes.
                            ULONG got = 0;
                            return s->stream->lpVtbl->Read(s->stream, buffer, size, &got) >= 0
                                       ? got
                                       : 0;
                          });
}

DWORD KVAPI osStgFileWrite(OS_STGFILE* s, const void* data, DWORD count) {
  // Null data asks for a flush; count is then ignored and the result is 1 or 0.
  if (data == nullptr)
    return os_buffered_flush(s->buffer, s->bufsize, s->count, s->pos, stream_writer(s)) ? 1 : 0;
  return os_buffered_write(s->buffer, s->bufsize, s->count, s->pos, data, count, stream_writer(s));
}
