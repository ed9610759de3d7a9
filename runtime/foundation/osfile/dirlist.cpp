// Directory listings: the DlgDirList rules of which files and directories a
// listing holds. osDlgDirListExists tells whether a listing would hold one.
#include <string.h>

#include "fileapi.h"
#include "osfile.h"

namespace {

constexpr UINT kHiddenSystem = OS_DDL_HIDDEN | OS_DDL_SYSTEM;

// Makes the directory of wanted current and replaces wanted by its file pattern;
// false when the directory cannot be made current.
bool enter_directory(char* wanted) {
  bool wild = strpbrk(wanted, "?*") != nullptr;
  char dir[MAX_PATH];
  if (wild) {
    if (osFileGetDirectory(wanted, dir, sizeof dir) < 0) return false;
  } else {
    strncpy(dir, wanted, sizeof dir - 1);
    dir[sizeof dir - 1] = '\0';
  }
  if (dir[0] != '\0' && !SetCurrentDirectoryA(dir)) return false;
  char name[MAX_PATH] = "";
  if (wild && osFileGetFileName(wanted, name, sizeof name) < 0) return false;
  strcpy(wanted, name[0] ? name : "*.*");
  return true;
}

// Whether a hidden or system entry may be listed under flags.
bool shown(DWORD attrs, UINT flags) { return (attrs & kHiddenSystem & ~flags) == 0; }

bool lists_file(DWORD attrs, UINT flags) {
  if (attrs & FILE_ATTRIBUTE_DIRECTORY) return false;
  if (!shown(attrs, flags)) return false;
  if (!(flags & OS_DDL_EXCLUSIVE)) return true;
  if ((attrs & FILE_ATTRIBUTE_ARCHIVE) && (flags & OS_DDL_ARCHIVE)) return true;
  return (attrs & flags & (OS_DDL_READONLY | kHiddenSystem)) != 0;
}

bool lists_directory(const WIN32_FIND_DATAA& found, UINT flags) {
  if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
  if (strcmp(found.cFileName, ".") == 0 || strcmp(found.cFileName, "..") == 0) return false;
  return shown(found.dwFileAttributes, flags);
}

// Whether one entry of pattern passes test.
template <typename Test>
bool any_entry(const char* pattern, Test test) {
  WIN32_FIND_DATAA found;
  HANDLE h = FindFirstFileA(pattern, &found);
  if (h == INVALID_HANDLE_VALUE) return false;
  bool hit = false;
  do hit = test(found);
  while (!hit && FindNextFileA(h, &found));
  FindClose(h);
  return hit;
}

}  // namespace

int KVAPI osDlgDirListExists(HWND, char* wanted, UINT flags) {
  if (!enter_directory(wanted)) return 0;
  if (flags != OS_DDL_DRIVES &&
      any_entry(wanted, [&](const WIN32_FIND_DATAA& f) { return lists_file(f.dwFileAttributes, flags); }))
    return 1;
  if ((flags & OS_DDL_DIRECTORY) &&
      any_entry("*", [&](const WIN32_FIND_DATAA& f) { return lists_directory(f, flags); }))
    return 1;
  return (flags & OS_DDL_DRIVES) ? 1 : 0;
}
