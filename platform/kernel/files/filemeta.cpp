// Type, times and identity of an open file.
#include <errno.h>
#include <sys/stat.h>

#include "files_internal.h"

DWORD WINAPI GetFileType(HANDLE hFile) {
  KVFILE* f = kvfiles_get(hFile);
  if (!f) return FILE_TYPE_UNKNOWN;
  KVFILES_STAT st;
  int err = kvfiles_stat(f->fd, nullptr, &st);
  kvfiles_put(f);
  if (err) {
    SetLastError(kvfiles_error_from_errno(err));
    return FILE_TYPE_UNKNOWN;
  }
  SetLastError(NO_ERROR);
  if (S_ISREG(st.mode)) return FILE_TYPE_DISK;
  if (S_ISCHR(st.mode)) return FILE_TYPE_CHAR;
  if (S_ISFIFO(st.mode) || S_ISSOCK(st.mode)) return FILE_TYPE_PIPE;
  return FILE_TYPE_UNKNOWN;
}

BOOL WINAPI GetFileTime(HANDLE hFile, LPFILETIME lpCreationTime, LPFILETIME lpLastAccessTime,
                        LPFILETIME lpLastWriteTime) {
  KVFILE* f = kvfiles_get(hFile);
  if (!f) return FALSE;
  KVFILES_STAT st;
  int err = kvfiles_stat(f->fd, nullptr, &st);
  kvfiles_put(f);
  if (err) return kvfiles_fail(kvfiles_error_from_errno(err));
  if (lpCreationTime) *lpCreationTime = st.creation;
  if (lpLastAccessTime) *lpLastAccessTime = st.access;
  if (lpLastWriteTime) *lpLastWriteTime = st.write;
  return TRUE;
}

// The host keeps no settable creation time: that one is accepted and left.
// A null or zero FILETIME leaves its time as it is. The times of a device
// are not changed.
BOOL WINAPI SetFileTime(HANDLE hFile, const FILETIME* lpCreationTime, const FILETIME* lpLastAccessTime,
                        const FILETIME* lpLastWriteTime) {
  KVFILE* f = kvfiles_get(hFile, KVF_WRITE);
  if (!f) return FALSE;
  struct timespec ts[2];
  const FILETIME* in[2] = {lpLastAccessTime, lpLastWriteTime};
  for (int i = 0; i < 2; ++i) {
    if (!in[i] || (!in[i]->dwLowDateTime && !in[i]->dwHighDateTime)) {
      ts[i].tv_sec = 0;
      ts[i].tv_nsec = UTIME_OMIT;
      continue;
    }
    int64_t sec;
    long nsec;
    kvfiles_filetime_to_unix(in[i], &sec, &nsec);
    ts[i].tv_sec = sec;
    ts[i].tv_nsec = nsec;
  }
  int err = f->disk && futimens(f->fd, ts) != 0 ? errno : 0;
  kvfiles_put(f);
  return err ? kvfiles_fail(kvfiles_error_from_errno(err)) : TRUE;
}

BOOL WINAPI GetFileInformationByHandle(HANDLE hFile, LPBY_HANDLE_FILE_INFORMATION lpFileInformation) {
  if (!lpFileInformation) return kvfiles_fail(ERROR_INVALID_PARAMETER);
  KVFILE* f = kvfiles_get(hFile);
  if (!f) return FALSE;
  KVFILES_STAT st;
  int err = kvfiles_stat(f->fd, nullptr, &st);
  DWORD attrs = err ? 0 : kvfiles_attributes(st, f->host);
  kvfiles_put(f);
  if (err) return kvfiles_fail(kvfiles_error_from_errno(err));
  BY_HANDLE_FILE_INFORMATION* info = lpFileInformation;
  info->dwFileAttributes = attrs;
  info->ftCreationTime = st.creation;
  info->ftLastAccessTime = st.access;
  info->ftLastWriteTime = st.write;
  info->dwVolumeSerialNumber = (DWORD)(st.dev ^ (st.dev >> 32));
  info->nFileSizeHigh = (DWORD)(st.size >> 32);
  info->nFileSizeLow = (DWORD)st.size;
  info->nNumberOfLinks = st.nlink;
  info->nFileIndexHigh = (DWORD)(st.ino >> 32);
  info->nFileIndexLow = (DWORD)st.ino;
  return TRUE;
}
