// File attributes by name. Of the attributes only READONLY can be set: it
// clears or sets the write permission of a regular file. Directories ignore
// it (their read-only attribute does not keep files from being made in
// them), and so do devices.
#include <errno.h>

#include "files_internal.h"

DWORD WINAPI GetFileAttributesA(LPCSTR lpFileName) {
  std::string host;
  KVFILES_STAT st;
  if (!kvfiles_stat_name(lpFileName, host, st)) return INVALID_FILE_ATTRIBUTES;
  return kvfiles_attributes(st, host);
}

BOOL WINAPI GetFileAttributesExA(LPCSTR lpFileName, GET_FILEEX_INFO_LEVELS fInfoLevelId, LPVOID lpFileInformation) {
  if (fInfoLevelId != GetFileExInfoStandard || !lpFileInformation) return kvfiles_fail(ERROR_INVALID_PARAMETER);
  std::string host;
  KVFILES_STAT st;
  if (!kvfiles_stat_name(lpFileName, host, st)) return FALSE;
  kvfiles_attribute_data(st, host, (WIN32_FILE_ATTRIBUTE_DATA*)lpFileInformation);
  return TRUE;
}

BOOL WINAPI SetFileAttributesA(LPCSTR lpFileName, DWORD dwFileAttributes) {
  std::string host;
  KVFILES_STAT st;
  if (!kvfiles_stat_name(lpFileName, host, st)) return FALSE;
  if (!S_ISREG(st.mode)) return TRUE;
  mode_t mode = st.mode & 07777;
  mode_t want = (dwFileAttributes & FILE_ATTRIBUTE_READONLY) ? mode & ~(mode_t)0222 : mode | S_IWUSR;
  if (want != mode && chmod(host.c_str(), want) != 0) return kvfiles_fail(kvfiles_error_from_errno(errno));
  return TRUE;
}
