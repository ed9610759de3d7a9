// LB_DIR: a list box filled with file names, directories and drives.
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "fileapi.h"
#include "listbox.h"
#include "winctl.h"

namespace {

// Hidden and system entries need their bits; with DDL_EXCLUSIVE a file
// needs one of the attributes asked for.
bool wanted(DWORD attrs, UINT ask) {
  if ((attrs & FILE_ATTRIBUTE_HIDDEN) && !(ask & DDL_HIDDEN)) return false;
  if ((attrs & FILE_ATTRIBUTE_SYSTEM) && !(ask & DDL_SYSTEM)) return false;
  if (!(ask & DDL_EXCLUSIVE) || (attrs & FILE_ATTRIBUTE_DIRECTORY)) return true;
  return (attrs & ask & (DDL_READONLY | DDL_HIDDEN | DDL_SYSTEM | DDL_ARCHIVE)) != 0;
}

}  // namespace

LRESULT listbox_dir(ListBox& lb, UINT attributes, LPCSTR pattern) {
  std::vector<std::string> files, dirs;
  WIN32_FIND_DATAA fd;
  bool only_drives = (attributes & ~(UINT)DDL_EXCLUSIVE) == DDL_DRIVES;
  HANDLE find = only_drives ? INVALID_HANDLE_VALUE : FindFirstFileA(pattern ? pattern : "*.*", &fd);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      bool dir = (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
      if (!wanted(fd.dwFileAttributes, attributes) || !strcmp(fd.cFileName, ".")) continue;
      if (!dir) {
        files.emplace_back(fd.cFileName);
      } else if (attributes & DDL_DIRECTORY) {
        dirs.push_back("[" + std::string(fd.cFileName) + "]");
      }
    } while (FindNextFileA(find, &fd));
    FindClose(find);
  }
  LRESULT last = LB_ERR;
  for (const auto* list : {&files, &dirs})
    for (const std::string& name : *list) last = listbox_add(lb, name.c_str());
  if (attributes & DDL_DRIVES) {
    DWORD drives = GetLogicalDrives();
    for (int d = 0; d < 26; ++d) {
      char entry[8];
      snprintf(entry, sizeof entry, "[-%c-]", 'a' + d);
      if (drives & (1u << d)) last = listbox_add(lb, entry);
    }
  }
  return last;
}
