// Creating and removing directories.
#include <errno.h>
#include <unistd.h>

#include "files_internal.h"

// Creates and removes host directories for Win32 paths, turning the errno values that mean
// something special for directories into their own error codes before falling back to the shared
// mapping.
BOOL WINAPI CreateDirectoryA(LPCSTR lpPathName, LPSECURITY_ATTRIBUTES lpSecurityAttributes) {
  std::string host;
  if (!kvfiles_host_path(lpPathName, host)) return FALSE;
  if (mkdir(host.c_str(), 0777) == 0) return TRUE;
  if (errno == EEXIST) return kvfiles_fail(ERROR_ALREADY_EXISTS);
  // mkdir reports ENOENT when the parent is missing, so it becomes a path error here.
  return kvfiles_fail(errno == ENOENT ? ERROR_PATH_NOT_FOUND : kvfiles_error_from_errno(errno));
}

BOOL WINAPI RemoveDirectoryA(LPCSTR lpPathName) {
  std::string host;
  if (!kvfiles_host_path(lpPathName, host)) return FALSE;
  if (rmdir(host.c_str()) == 0) return TRUE;
  if (errno == ENOTEMPTY || errno == EEXIST) return kvfiles_fail(ERROR_DIR_NOT_EMPTY);
  if (errno == ENOTDIR) {
    // A file, or a path through one.
    struct stat st;
    return kvfiles_fail(stat(host.c_str(), &st) == 0 ? ERROR_DIRECTORY : ERROR_PATH_NOT_FOUND);
  }
  kvfiles_set_path_error(errno, host);
  return FALSE;
}
