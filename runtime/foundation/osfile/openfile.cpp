// osOpenFile: the OpenFile flag vocabulary over CreateFileA, and the
// existence tests built on it.
#include <string.h>

#include "errhandlingapi.h"
#include "fileapi.h"
#include "winnls.h"
#include "libloaderapi.h"
#include "osfile.h"
#include "osfile_internal.h"
#include "winerror.h"

namespace {

bool is_absolute(const char* name) {
  if (name[0] == '\\' || name[0] == '/') return true;
  return name[0] != '\0' && name[1] == ':';
}

// Makes name absolute into full; 0 or an error number.
DWORD full_path(const char* name, char* full) {
  char buf[MAX_PATH * 2];
  DWORD n = GetFullPathNameA(name, sizeof buf, buf, nullptr);
  if (n == 0) return GetLastError() ? GetLastError() : ERROR_FILE_NOT_FOUND;
  if (n >= MAX_PATH) return ERROR_BUFFER_OVERFLOW;
  memcpy(full, buf, n + 1);
  return 0;
}

bool is_file(const char* path) {
  DWORD attrs = GetFileAttributesA(path);
  return attrs != INVALID_FILE_ATTRIBUTES && !(attrs & FILE_ATTRIBUTE_DIRECTORY);
}

// dir + '\\' + name into out (MAX_PATH * 2 bytes); false when too long.
bool join(const char* dir, const char* name, char* out, size_t size) {
  size_t d = strlen(dir), n = strlen(name);
  bool sep = d > 0 && (dir[d - 1] == '\\' || dir[d - 1] == '/');
  if (d + n + 2 > size) return false;
  memcpy(out, dir, d);
  if (!sep) out[d++] = '\\';
  memcpy(out + d, name, n + 1);
  return true;
}

DWORD share_mode(UINT flags) {
  switch (flags & 0x70) {
    case OS_OF_SHARE_EXCLUSIVE: return 0;
    case OS_OF_SHARE_DENY_WRITE: return FILE_SHARE_READ;
    case OS_OF_SHARE_DENY_READ: return FILE_SHARE_WRITE;
    default: return FILE_SHARE_READ | FILE_SHARE_WRITE;  // compatible, deny none
  }
}

DWORD access_mode(UINT flags) {
  switch (flags & 0xF) {
    case OS_OF_WRITE: return GENERIC_WRITE;
    case OS_OF_READWRITE: return GENERIC_READ | GENERIC_WRITE;
    default: return GENERIC_READ;
  }
}

}  // namespace

int os_last_separator(const char* text) {
  int last = -1;
  for (int i = 0; text[i] != '\0'; i++) {
    if (IsDBCSLeadByte((BYTE)text[i]) && text[i + 1] != '\0') {
      i++;
      continue;
    }
    if (text[i] == '\\' || text[i] == '/') last = i;
  }
  return last;
}

DWORD os_search_file(const char* name, char* full) {
  if (is_absolute(name)) {
    DWORD err = full_path(name, full);
    if (err) return err;
    return is_file(full) ? 0 : ERROR_FILE_NOT_FOUND;
  }
  char candidate[MAX_PATH * 2];
  char dir[MAX_PATH * 2];
  DWORD n = GetCurrentDirectoryA(sizeof dir, dir);
  if (n > 0 && n < sizeof dir && join(dir, name, candidate, sizeof candidate) &&
      full_path(candidate, full) == 0 && is_file(full))
    return 0;
  // Then the system's search: the program's directory and the library
  // search path.
  char found[MAX_PATH * 2];
  n = SearchPathA(nullptr, name, nullptr, sizeof found, found, nullptr);
  if (n > 0 && n < sizeof found && full_path(found, full) == 0 && is_file(full)) return 0;
  return ERROR_FILE_NOT_FOUND;
}

HANDLE KVAPI osOpenFile(const char* name, OS_OFSTRUCT* of, UINT flags) {
  memset(of, 0, sizeof *of);
  of->cBytes = sizeof *of;
  if (name == nullptr || name[0] == '\0') {
    of->nErrCode = ERROR_FILE_NOT_FOUND;
    return INVALID_HANDLE_VALUE;
  }
  DWORD err;
  if (flags & (OS_OF_PARSE | OS_OF_DELETE | OS_OF_CREATE))
    err = full_path(name, of->szPathName);
  else
    err = os_search_file(name, of->szPathName);
  if (err) {
    of->szPathName[0] = '\0';
    of->nErrCode = (WORD)err;
    return INVALID_HANDLE_VALUE;
  }
  if (flags & (OS_OF_PARSE | OS_OF_EXIST)) return (HANDLE)1;
  if (flags & OS_OF_DELETE) {
    if (!DeleteFileA(of->szPathName)) {
      of->nErrCode = (WORD)GetLastError();
      return INVALID_HANDLE_VALUE;
    }
    return (HANDLE)1;
  }
  DWORD access = access_mode(flags);
  DWORD disposition = OPEN_EXISTING;
  if (flags & OS_OF_CREATE) {
    access |= GENERIC_WRITE;
    disposition = CREATE_ALWAYS;
  }
  HANDLE h = CreateFileA(of->szPathName, access, share_mode(flags), nullptr, disposition,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) of->nErrCode = (WORD)GetLastError();
  return h;
}

int KVAPI osFileExists(const char* name) {
  OS_OFSTRUCT of;
  return osOpenFile(name, &of, OS_OF_EXIST) != INVALID_HANDLE_VALUE;
}

int KVAPI osLibraryExists(const char* name) { return osFileExists(name); }
