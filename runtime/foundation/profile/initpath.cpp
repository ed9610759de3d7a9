// The init path: read from the registry or the system profile, recorded
// into the registry.
#include <string.h>

#include "fileapi.h"
#include "fjstr.h"
#include "settings.h"
#include "shprofile.h"
#include "winprofile.h"
#include "winerror.h"
#include "winreg.h"

namespace kvprof {

namespace {

const char kValue[] = "InitPath";
const char kProfileKey[] = "InitPath70";

bool read_registry(const Host& host, char* path) {
  char key[MAX_PATH];
  registry_key(host, key, sizeof key);
  HKEY hk;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, KEY_READ, &hk) != ERROR_SUCCESS) return false;
  DWORD type = 0, size = MAX_PATH;
  LONG rc = RegQueryValueExA(hk, kValue, nullptr, &type, reinterpret_cast<BYTE*>(path), &size);
  RegCloseKey(hk);
  if (rc != ERROR_SUCCESS || type != REG_SZ) return false;
  path[size < MAX_PATH ? size : MAX_PATH - 1] = '\0';
  return true;
}

// A backslash unless the path is empty or ends with ":" or a single-byte "\".
void end_with_backslash(char* path) {
  int len = (int)strlen(path);
  if (len == 0 || path[len - 1] == ':') return;
  if (path[len - 1] == '\\' && fmbsbtype(path, len - 1) == FMBS_SINGLE) return;
  if (len + 1 < MAX_PATH) strcpy(path + len, "\\");
}

// Blanks removed from both ends.
void trim(const char* in, char* out, size_t size) {
  while (*in == ' ') ++in;
  size_t n = strlen(in);
  while (n > 0 && in[n - 1] == ' ') --n;
  if (n >= size) n = size - 1;
  memcpy(out, in, n);
  out[n] = '\0';
}

bool record(const Host& host, const char* path) {
  char key[MAX_PATH];
  registry_key(host, key, sizeof key);
  HKEY hk;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &hk, nullptr) !=
      ERROR_SUCCESS) {
    return WriteProfileStringA(host.word, kProfileKey, *path ? path : nullptr) != FALSE;
  }
  LONG rc = *path ? RegSetValueExA(hk, kValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(path), (DWORD)strlen(path) + 1)
                  : RegDeleteValueA(hk, kValue);
  if (rc == ERROR_FILE_NOT_FOUND && !*path) rc = ERROR_SUCCESS;  // nothing was recorded
  if (rc == ERROR_SUCCESS) rc = RegFlushKey(hk);
  RegCloseKey(hk);
  return rc == ERROR_SUCCESS;
}

}  // namespace

int read_init_path(const Host& host, char* path) {
  if (!read_registry(host, path)) {
    GetProfileStringA(host.word, kProfileKey, "", path, MAX_PATH);
    if (!*path) GetProfileStringA(host.word, kValue, host.program_dir, path, MAX_PATH);
  }
  end_with_backslash(path);
  return (int)strlen(path);
}

bool file_exists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

}  // namespace kvprof

using namespace kvprof;

KVEXPORT int KVAPI OS_UtilGetInitPath(char* buffer, int size, const char* file_name) {
  if (!buffer) return 0;
  Host host;
  host_program(&host);
  char path[MAX_PATH];
  int len = read_init_path(host, path);
  if (!file_name) return copy_text(buffer, size, path);
  if (len + (int)strlen(file_name) + 4 >= size - 1) return copy_text(buffer, size, file_name);
  strcpy(buffer, path);
  strcpy(buffer + len, file_name);
  return (int)strlen(buffer);
}

KVEXPORT int KVAPI OS_UtilPutInitPath(const char* path) {
  Host host;
  host_program(&host);
  char trimmed[MAX_PATH];
  trim(path ? path : "", trimmed, sizeof trimmed);
  size_t len = strlen(trimmed);
  if (len > 0) {
    // The new path must hold the initialization file, and its name must fit.
    if (len + strlen(host.prefix) + 5 >= MAX_PATH - 1) return 0;
    char file[MAX_PATH];
    strcpy(file, trimmed);
    end_with_backslash(file);
    strcat(file, host.prefix);
    strcat(file, ".ini");
    if (!file_exists(file)) return 0;
  }
  forget_ini_name();
  return record(host, trimmed) ? 1 : 0;
}
