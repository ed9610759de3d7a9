// The file pointer and the file size of a handle, with 64-bit offsets.
#include <errno.h>
#include <unistd.h>

#include "files_internal.h"

namespace {
// Moves the file pointer. A position before the start is refused with
// ERROR_NEGATIVE_SEEK and, when `fits32`, one beyond 4 GiB - 1 with
// ERROR_INVALID_PARAMETER; the pointer then stays where it was.
DWORD seek(KVFILE* f, int64_t distance, DWORD method, bool fits32, int64_t* newpos) {
  int64_t base;
  if (method == FILE_BEGIN) {
    base = 0;
  } else if (method == FILE_CURRENT) {
    base = lseek(f->fd, 0, SEEK_CUR);
  } else if (method == FILE_END) {
    KVFILES_STAT st;
    int err = kvfiles_stat(f->fd, nullptr, &st);
    if (err) return kvfiles_error_from_errno(err);
    base = (int64_t)st.size;
  } else {
    return ERROR_INVALID_PARAMETER;
  }
  if (base < 0) return kvfiles_error_from_errno(errno);
  int64_t target;
  if (__builtin_add_overflow(base, distance, &target)) return ERROR_INVALID_PARAMETER;
  if (target < 0) return ERROR_NEGATIVE_SEEK;
  if (fits32 && target > (int64_t)0xFFFFFFFFLL) return ERROR_INVALID_PARAMETER;
  if (lseek(f->fd, target, SEEK_SET) < 0) return kvfiles_error_from_errno(errno);
  *newpos = target;
  return 0;
}

DWORD file_size(HANDLE h, uint64_t* size) {
  KVFILE* f = kvfiles_get(h);
  if (!f) return ERROR_INVALID_HANDLE;
  KVFILES_STAT st;
  int err = kvfiles_stat(f->fd, nullptr, &st);
  kvfiles_put(f);
  if (err) return kvfiles_error_from_errno(err);
  *size = st.size;
  return 0;
}
}  // namespace

DWORD WINAPI SetFilePointer(HANDLE hFile, LONG lDistanceToMove, PLONG lpDistanceToMoveHigh, DWORD dwMoveMethod) {
  KVFILE* f = kvfiles_get(hFile);
  if (!f) return INVALID_SET_FILE_POINTER;
  int64_t distance = lpDistanceToMoveHigh
                         ? (int64_t)(((uint64_t)(uint32_t)*lpDistanceToMoveHigh << 32) | (uint32_t)lDistanceToMove)
                         : (int64_t)lDistanceToMove;
  int64_t pos = 0;
  DWORD err = seek(f, distance, dwMoveMethod, !lpDistanceToMoveHigh, &pos);
  kvfiles_put(f);
  if (err) {
    SetLastError(err);
    return INVALID_SET_FILE_POINTER;
  }
  if (lpDistanceToMoveHigh) *lpDistanceToMoveHigh = (LONG)(pos >> 32);
  // A position whose low part is 0xFFFFFFFF is told apart by NO_ERROR.
  SetLastError(NO_ERROR);
  return (DWORD)pos;
}

BOOL WINAPI SetFilePointerEx(HANDLE hFile, LARGE_INTEGER liDistanceToMove, PLARGE_INTEGER lpNewFilePointer,
                             DWORD dwMoveMethod) {
  KVFILE* f = kvfiles_get(hFile);
  if (!f) return FALSE;
  int64_t pos = 0;
  DWORD err = seek(f, liDistanceToMove.QuadPart, dwMoveMethod, false, &pos);
  kvfiles_put(f);
  if (err) return kvfiles_fail(err);
  if (lpNewFilePointer) lpNewFilePointer->QuadPart = pos;
  return TRUE;
}

DWORD WINAPI GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh) {
  uint64_t size;
  DWORD err = file_size(hFile, &size);
  if (err) {
    SetLastError(err);
    return INVALID_FILE_SIZE;
  }
  if (lpFileSizeHigh) *lpFileSizeHigh = (DWORD)(size >> 32);
  SetLastError(NO_ERROR);
  return (DWORD)size;
}

BOOL WINAPI GetFileSizeEx(HANDLE hFile, PLARGE_INTEGER lpFileSize) {
  uint64_t size;
  DWORD err = file_size(hFile, &size);
  if (err) return kvfiles_fail(err);
  lpFileSize->QuadPart = (LONGLONG)size;
  return TRUE;
}
