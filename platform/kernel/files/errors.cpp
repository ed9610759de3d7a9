// Host errors (errno) to Win32 error codes.
#include <errno.h>

#include "files_internal.h"

// Translates host errors into Win32 codes, with ERROR_GEN_FAILURE for values it does not list.
// ENOENT alone cannot tell a missing file from a missing directory, so callers that know the host
// path go through the path variants, which look at the parent.
DWORD kvfiles_error_from_errno(int err) {
  switch (err) {
    case 0: return NO_ERROR;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
    case ELOOP: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EBUSY:
    case ETXTBSY: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_FILE_EXISTS;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return ERROR_DISK_FULL;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case EBADF: return ERROR_INVALID_HANDLE;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EXDEV: return ERROR_NOT_SAME_DEVICE;
    case EAGAIN: return ERROR_LOCK_VIOLATION;
    case EPIPE: return ERROR_BROKEN_PIPE;
    case ESPIPE: return ERROR_INVALID_FUNCTION;
    default: return ERROR_GEN_FAILURE;
  }
}

DWORD kvfiles_path_error(int err, const std::string& host) {
  if (err != ENOENT) return kvfiles_error_from_errno(err);
  // Trailing slashes go first, so "/x/y/" has the parent "/x". A bare name has the parent "." and
  // "/x" has "/".
  std::string parent = host;
  while (parent.size() > 1 && parent.back() == '/') parent.pop_back();
  size_t slash = parent.rfind('/');
  parent = slash == std::string::npos ? "." : slash == 0 ? "/" : parent.substr(0, slash);
  struct stat st;
  bool parent_dir = stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  // The parent is looked up after the failure, so the answer describes the file system at this
  // moment.
  return parent_dir ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
}

void kvfiles_set_path_error(int err, const std::string& host) { SetLastError(kvfiles_path_error(err, host)); }
