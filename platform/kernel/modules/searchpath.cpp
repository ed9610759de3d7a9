// SearchPathA: the file of a name along a search path. Without a path of
// the caller's the search is the system's: the main program's directory, the
// current directory, then the directories the module loader searches (the
// platform library's and those of the setting KVPATH).
#include <string.h>

#include <string>
#include <vector>

#include "errhandlingapi.h"
#include "fileapi.h"
#include "kvplat_base.h"
#include "libloaderapi.h"
#include "module_search.h"
#include "winnls.h"
#include "winerror.h"

namespace {

// A name that stands for one file only: absolute, on a drive, or relative to
// the current directory by ".\" or "..\". Other names, with a directory part
// or not, are looked for below each directory of the search.
bool stands_alone(const char* name) {
  if (name[0] == '\\' || name[0] == '/' || strchr(name, ':')) return true;
  size_t dots = strspn(name, ".");
  return (dots == 1 || dots == 2) && (name[dots] == '\\' || name[dots] == '/');
}

// The Windows form of the directories to look in, in order.
std::vector<std::string> system_dirs() {
  std::vector<std::string> dirs;
  char path[MAX_PATH * 2];
  DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  if (n > 0 && n < sizeof path) {
    char* sep = strrchr(path, '\\');
    if (sep) {
      *sep = 0;
      dirs.push_back(path);
    }
  }
  n = GetCurrentDirectoryA(sizeof path, path);
  if (n > 0 && n < sizeof path) dirs.push_back(path);
  for (const std::string& host : kvmod_search_dirs())
    if (kvplat_path_from_host(host.c_str(), path, sizeof path) >= 0) dirs.push_back(path);
  return dirs;
}

// The file name after the last separator (a CP932 trail byte is none).
const char* file_part(const char* name) {
  const char* part = name;
  for (const char* p = name; *p; p++) {
    if (IsDBCSLeadByte((BYTE)*p) && p[1]) {
      p++;
      continue;
    }
    if (*p == '\\' || *p == '/') part = p + 1;
  }
  return part;
}

std::vector<std::string> split_path(const char* list) {
  std::vector<std::string> dirs;
  std::string all(list);
  size_t start = 0;
  while (start <= all.size()) {
    size_t end = all.find(';', start);
    if (end == std::string::npos) end = all.size();
    if (end > start) dirs.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  return dirs;
}

// The full path of the candidate when it is an existing file.
bool existing(const std::string& candidate, std::string* full) {
  char path[MAX_PATH * 2];
  DWORD n = GetFullPathNameA(candidate.c_str(), sizeof path, path, nullptr);
  if (n == 0 || n >= sizeof path) return false;
  DWORD attributes = GetFileAttributesA(path);
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
  *full = path;
  return true;
}

}  // namespace

DWORD WINAPI SearchPathA(LPCSTR lpPath, LPCSTR lpFileName, LPCSTR lpExtension, DWORD nBufferLength, LPSTR lpBuffer,
                         LPSTR* lpFilePart) {
  if (!lpFileName || !*lpFileName || (nBufferLength && !lpBuffer)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string name(lpFileName);
  if (lpExtension && *lpExtension && !strchr(file_part(lpFileName), '.')) name += lpExtension;
  std::string full;
  bool found = false;
  if (stands_alone(lpFileName)) {
    found = existing(name, &full);
  } else {
    for (const std::string& dir : lpPath ? split_path(lpPath) : system_dirs()) {
      std::string candidate = dir;
      if (candidate.back() != '\\' && candidate.back() != '/') candidate += '\\';
      if ((found = existing(candidate + name, &full))) break;
    }
  }
  if (!found) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return 0;
  }
  if (nBufferLength <= full.size()) return (DWORD)full.size() + 1;
  memcpy(lpBuffer, full.c_str(), full.size() + 1);
  if (lpFilePart) *lpFilePart = lpBuffer + (file_part(lpBuffer) - lpBuffer);
  return (DWORD)full.size();
}
