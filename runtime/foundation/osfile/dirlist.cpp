// Directory listings: the DlgDirList rules of which files and directories a
// listing holds, the listings of a dialog's list box or combo box, and
// whether a listing would hold an entry.
#include <stdio.h>
#include <string.h>

#include <string>

#include "fileapi.h"
#include "osfile.h"
#include "winuser.h"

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

// What a listing shows of a directory: every one but ".", ".." included.
bool lists_any_directory(const WIN32_FIND_DATAA& found, UINT flags) {
  return (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && strcmp(found.cFileName, ".") != 0 &&
         shown(found.dwFileAttributes, flags);
}

// Calls add with the name of each entry of pattern that passes test.
template <typename Test, typename Add>
void each_entry(const char* pattern, Test test, Add add) {
  WIN32_FIND_DATAA found;
  HANDLE h = FindFirstFileA(pattern, &found);
  if (h == INVALID_HANDLE_VALUE) return;
  do
    if (test(found)) add(found.cFileName);
  while (FindNextFileA(h, &found));
  FindClose(h);
}

// Fills a dialog's list (reset and add are the list's messages) by the
// listing rules: the files of the pattern, the directories, the drives.
int dir_list(HWND dialog, char* wanted, int list_id, int static_id, UINT flags, UINT reset, UINT add) {
  if (!enter_directory(wanted)) return 0;
  if (static_id) {
    char cwd[MAX_PATH] = "";
    GetCurrentDirectoryA(sizeof cwd, cwd);
    SetDlgItemTextA(dialog, static_id, cwd);
  }
  if (!list_id) return 1;
  SendDlgItemMessageA(dialog, list_id, reset, 0, 0);
  auto add_text = [&](const char* text) { SendDlgItemMessageA(dialog, list_id, add, 0, (LPARAM)text); };
  if (flags != OS_DDL_DRIVES)
    each_entry(wanted, [&](const WIN32_FIND_DATAA& f) { return lists_file(f.dwFileAttributes, flags); }, add_text);
  if (flags & OS_DDL_DIRECTORY)
    each_entry("*", [&](const WIN32_FIND_DATAA& f) { return lists_any_directory(f, flags); },
               [&](const char* name) { add_text(("[" + std::string(name) + "]").c_str()); });
  if (flags & OS_DDL_DRIVES) {
    DWORD drives = GetLogicalDrives();
    for (int d = 0; d < 26; ++d) {
      char entry[8];
      snprintf(entry, sizeof entry, "[-%c-]", 'a' + d);
      if (drives & (1u << d)) add_text(entry);
    }
  }
  return 1;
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

int KVAPI osDlgDirList(HWND dialog, char* wanted, int list_id, int static_id, UINT flags) {
  return dir_list(dialog, wanted, list_id, static_id, flags, LB_RESETCONTENT, LB_ADDSTRING);
}

int KVAPI osDlgDirListComboBox(HWND dialog, char* wanted, int list_id, int static_id, UINT flags) {
  return dir_list(dialog, wanted, list_id, static_id, flags, CB_RESETCONTENT, CB_ADDSTRING);
}
