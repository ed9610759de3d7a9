// File metadata in Win32 terms: FILETIME (100 ns units since 1601-01-01 UTC)
// and attributes.
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include "files_internal.h"

namespace {
// Seconds from 1601-01-01 to 1970-01-01.
constexpr int64_t kEpochDelta = 11644473600LL;
constexpr int64_t kTicksPerSecond = 10000000LL;
}  // namespace

// Unix time 0 becomes 116444736000000000 ticks. Anything finer than 100 ns is dropped.
void kvfiles_filetime_from_unix(int64_t sec, long nsec, FILETIME* ft) {
  int64_t ticks = (sec + kEpochDelta) * kTicksPerSecond + nsec / 100;
  // Times before 1601 would be negative and turn into huge values in the unsigned halves, so they
  // become 0.
  if (ticks < 0) ticks = 0;
  ft->dwLowDateTime = (DWORD)(uint64_t)ticks;
  ft->dwHighDateTime = (DWORD)((uint64_t)ticks >> 32);
}

// The inverse of the conversion above. A zero FILETIME gives -11644473600 seconds, so callers that
// treat zero as "not given" must test for it before converting.
void kvfiles_filetime_to_unix(const FILETIME* ft, int64_t* sec, long* nsec) {
  int64_t ticks = (int64_t)(((uint64_t)ft->dwHighDateTime << 32) | ft->dwLowDateTime);
  *sec = ticks / kTicksPerSecond - kEpochDelta;
  *nsec = (long)(ticks % kTicksPerSecond) * 100;
}

// Returns 0 or the errno value itself, and does not set the last error. A path takes precedence
// over fd, and follow has no effect when only fd is used.
int kvfiles_stat(int fd, const char* path, KVFILES_STAT* out, bool follow) {
  struct statx sx;
  int r = path ? statx(AT_FDCWD, path, follow ? 0 : AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &sx)
               : statx(fd, "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME, &sx);
  if (r != 0) return errno;
  out->mode = sx.stx_mode;
  out->size = sx.stx_size;
  out->dev = ((uint64_t)sx.stx_dev_major << 32) | sx.stx_dev_minor;
  out->ino = sx.stx_ino;
  out->nlink = sx.stx_nlink;
  kvfiles_filetime_from_unix(sx.stx_atime.tv_sec, sx.stx_atime.tv_nsec, &out->access);
  kvfiles_filetime_from_unix(sx.stx_mtime.tv_sec, sx.stx_mtime.tv_nsec, &out->write);
  // Not every file system records a birth time. The mask tells whether the field was filled; if
  // not, the last write time stands in.
  if (sx.stx_mask & STATX_BTIME)
    kvfiles_filetime_from_unix(sx.stx_btime.tv_sec, sx.stx_btime.tv_nsec, &out->creation);
  else
    out->creation = out->write;
  return 0;
}

// Directories are not reported as read-only, whatever their mode. The host path is needed for the
// access check and for the leading dot that marks a hidden name.
DWORD kvfiles_attributes(const KVFILES_STAT& st, const std::string& host) {
  DWORD attrs = 0;
  if (S_ISDIR(st.mode))
    attrs |= FILE_ATTRIBUTE_DIRECTORY;
  else if (kvfiles_is_readonly(st) || access(host.c_str(), W_OK) != 0)
    attrs |= FILE_ATTRIBUTE_READONLY;
  size_t slash = host.find_last_of('/');
  std::string name = slash == std::string::npos ? host : host.substr(slash + 1);
  if (name.size() > 1 && name[0] == '.' && name != "..") attrs |= FILE_ATTRIBUTE_HIDDEN;
  // Opening a named pipe blocks until a writer comes: it is marked, so that
  // a caller can tell it from a file without opening it.
  if (S_ISFIFO(st.mode) || S_ISSOCK(st.mode)) attrs |= FILE_ATTRIBUTE_DEVICE;
  // FILE_ATTRIBUTE_NORMAL is valid only on its own, so it is used when no other bit is set.
  return attrs ? attrs : FILE_ATTRIBUTE_NORMAL;
}

// On failure the last error is already set, so callers can return FALSE directly. On success both
// host and st are filled.
bool kvfiles_stat_name(const char* winpath, std::string& host, KVFILES_STAT& st) {
  if (!kvfiles_host_path(winpath, host)) return false;
  if (int err = kvfiles_stat(-1, host.c_str(), &st)) {
    kvfiles_set_path_error(err, host);
    return false;
  }
  return true;
}

void kvfiles_attribute_data(const KVFILES_STAT& st, const std::string& host, WIN32_FILE_ATTRIBUTE_DATA* out) {
  out->dwFileAttributes = kvfiles_attributes(st, host);
  out->ftCreationTime = st.creation;
  out->ftLastAccessTime = st.access;
  out->ftLastWriteTime = st.write;
  // The host gives directories a size of their own, but Win32 callers are told 0.
  uint64_t size = S_ISDIR(st.mode) ? 0 : st.size;
  out->nFileSizeHigh = (DWORD)(size >> 32);
  out->nFileSizeLow = (DWORD)size;
}
