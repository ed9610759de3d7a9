// OS_FILE: buffered reading and writing of a file opened by name.
#include <string.h>

#include "fileapi.h"
#include "kvplat_handles.h"
#include "osfile.h"
#include "osfile_internal.h"

namespace {

// Opens name with the given flags and takes the buffer; a missing buffer
// fails the open (the file is closed again).
int open_buffered(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, OS_FILE* f, const char* name,
                  DWORD bufsize, UINT flags, DWORD read) {
  // All fields are set before the open, so a failure leaves an invalid handle and a null buffer,
  // the state the other functions check for.
  memset(f, 0, sizeof *f);
  f->file = INVALID_HANDLE_VALUE;
  f->pool = pool;
  f->sub = sub;
  f->bufsize = bufsize ? bufsize : OS_FILE_BUFSIZE;
  f->read = read;
  HANDLE h = osOpenFile(name, &f->of, flags);
  if (h == INVALID_HANDLE_VALUE) return 0;
  f->buffer = (BYTE*)kvstg_alc(pool, f->bufsize, sub);
  if (f->buffer == nullptr) {
    // f->file is still invalid here, so osFileClose would not close this handle.
    CloseHandle(h);
    return 0;
  }
  f->file = h;
  // A reader starts with an empty buffer, a writer with count at the full buffer size; pos is 0
  // for both.
  f->count = read ? 0 : f->bufsize;
  return 1;
}

auto file_writer(OS_FILE* f) {
  return [f](const BYTE* data, DWORD n) {
    DWORD done = 0;
    // A write that takes fewer bytes than asked counts as a failure, even if WriteFile succeeds.
    return WriteFile(f->file, data, n, &done, nullptr) && done == n;
  };
}

bool flush(OS_FILE* f) {
  return os_buffered_flush(f->buffer, f->bufsize, f->count, f->pos, file_writer(f));
}

}  // namespace

int KVAPI osFileOpenRead(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, OS_FILE* f, const char* name,
                         DWORD bufsize) {
  return open_buffered(pool, sub, f, name, bufsize, OS_OF_READ | OS_OF_SHARE_DENY_WRITE, 1);
}

int KVAPI osFileOpenNew(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, OS_FILE* f, const char* name,
                        DWORD bufsize) {
  return open_buffered(pool, sub, f, name, bufsize,
                       OS_OF_CREATE | OS_OF_WRITE | OS_OF_SHARE_DENY_WRITE, 0);
}

DWORD KVAPI osFileRead(OS_FILE* f, void* dest, DWORD count) {
  if (!f->read || f->file == INVALID_HANDLE_VALUE) return 0;
  return os_buffered_read(f->buffer, f->bufsize, f->count, f->pos, dest, count,
                          [f](BYTE* buffer, DWORD size) -> DWORD {
                            DWORD got = 0;
                            // A failed read gives 0 bytes, just as the end of the file does.
                            return ReadFile(f->file, buffer, size, &got, nullptr) ? got : 0;
                          });
}

DWORD KVAPI osFileWrite(OS_FILE* f, const void* data, DWORD count) {
  if (f->read || f->file == INVALID_HANDLE_VALUE) return 0;
  // Null data asks for a flush: count is ignored and the result is 1 or 0, not a number of bytes.
  if (data == nullptr) return flush(f) ? 1 : 0;
  return os_buffered_write(f->buffer, f->bufsize, f->count, f->pos, data, count, file_writer(f));
}

DWORD KVAPI osFileSize(OS_FILE* f) {
  // 0 is the answer for a writer, a file not open and a failed query, as well as for an empty
  // file.
  if (!f->read || f->file == INVALID_HANDLE_VALUE) return 0;
  DWORD size = GetFileSize(f->file, nullptr);
  return size == INVALID_FILE_SIZE ? 0 : size;
}

int KVAPI osFileClose(OS_FILE* f, int flush_flag) {
  // The caller gets its own flag back, so closing without a flush returns 0 even when all went
  // well. Only a failed flush turns a nonzero flag into 0.
  int result = flush_flag;
  if (f->file != INVALID_HANDLE_VALUE) {
    // The flush needs both the open handle and the buffer, so it comes before either is given up.
    if (flush_flag && !f->read && !flush(f)) result = 0;
    CloseHandle(f->file);
    f->file = INVALID_HANDLE_VALUE;
  }
  if (f->buffer) kvstg_fee(f->pool, f->buffer);
  // With the handle invalid and the buffer null, a second close finds nothing to release.
  f->buffer = nullptr;
  f->count = f->pos = 0;
  return result;
}
