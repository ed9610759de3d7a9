// Synchronous reads and writes through file handles; pipe handles go to
// the named pipes.
#include <errno.h>
#include <unistd.h>

#include "files_internal.h"
#include "kvpipe_files.h"

// Moves data between callers and host descriptors. Each call offers the handle to the pipe code
// first where that applies, then takes the file with kvfiles_get, which checks the access right,
// and gives it back with kvfiles_put before returning. An errno is saved before the put, since
// later calls may change it, and is turned into the last error afterwards.
BOOL WINAPI ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead, LPDWORD lpNumberOfBytesRead,
                     LPOVERLAPPED lpOverlapped) {
  BOOL piped = FALSE;
  if (kvpipe_read_file(hFile, lpBuffer, nNumberOfBytesToRead, lpNumberOfBytesRead, lpOverlapped, &piped)) return piped;
  if (lpNumberOfBytesRead) *lpNumberOfBytesRead = 0;
  if (lpOverlapped) return kvfiles_fail(ERROR_INVALID_PARAMETER);
  KVFILE* f = kvfiles_get(hFile, KVF_READ);
  if (!f) return FALSE;
  // A regular file reads until the count or the end; pipes and devices
  // return what one read gives.
  DWORD done = 0;
  int err = 0;
  while (done < nNumberOfBytesToRead) {
    ssize_t n = read(f->fd, (char*)lpBuffer + done, nNumberOfBytesToRead - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) err = errno;
    if (n <= 0) break;
    done += (DWORD)n;
    // Without this stop, a device or pipe that gave 3 of 10 bytes would be read again and could
    // block for the rest.
    if (!f->disk) break;
  }
  kvfiles_put(f);
  if (lpNumberOfBytesRead) *lpNumberOfBytesRead = done;
  if (err) return kvfiles_fail(kvfiles_error_from_errno(err));
  return TRUE;
}

BOOL WINAPI WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite, LPDWORD lpNumberOfBytesWritten,
                      LPOVERLAPPED lpOverlapped) {
  BOOL piped = FALSE;
  if (kvpipe_write_file(hFile, lpBuffer, nNumberOfBytesToWrite, lpNumberOfBytesWritten, lpOverlapped, &piped))
    return piped;
  if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = 0;
  if (lpOverlapped) return kvfiles_fail(ERROR_INVALID_PARAMETER);
  KVFILE* f = kvfiles_get(hFile, KVF_WRITE);
  if (!f) return FALSE;
  DWORD done = 0;
  int err = 0;
  while (done < nNumberOfBytesToWrite) {
    ssize_t n = write(f->fd, (const char*)lpBuffer + done, nNumberOfBytesToWrite - done);
    // A signal before any byte was written is no failure, so the write is repeated with the same
    // remainder.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      err = errno;
      break;
    }
    done += (DWORD)n;
  }
  kvfiles_put(f);
  // Bytes written before an error are still reported, so a caller can see a partial write even
  // when the result is FALSE.
  if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = done;
  if (err) return kvfiles_fail(kvfiles_error_from_errno(err));
  return TRUE;
}

BOOL WINAPI FlushFileBuffers(HANDLE hFile) {
  KVFILE* f = kvfiles_get(hFile, KVF_WRITE);
  if (!f) return FALSE;
  // Only disk files are synced. For other handles the call succeeds without doing anything.
  int err = f->disk && fsync(f->fd) != 0 ? errno : 0;
  kvfiles_put(f);
  return err ? kvfiles_fail(kvfiles_error_from_errno(err)) : TRUE;
}

BOOL WINAPI SetEndOfFile(HANDLE hFile) {
  KVFILE* f = kvfiles_get(hFile, KVF_WRITE);
  if (!f) return FALSE;
  // The file's own pointer decides the new length. ftruncate cuts or extends to it, filling new
  // space with zeros, and leaves the pointer where it was.
  off_t pos = lseek(f->fd, 0, SEEK_CUR);
  int err = pos < 0 || ftruncate(f->fd, pos) != 0 ? errno : 0;
  kvfiles_put(f);
  return err ? kvfiles_fail(kvfiles_error_from_errno(err)) : TRUE;
}
