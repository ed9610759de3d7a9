// Path texts: directory and file parts, joining, long names, application
// name tests and lists of files from a multi-string.
#include <string.h>

#include "fileapi.h"
#include "osfile.h"
#include "osfile_internal.h"

namespace {

// The length test comes first so that an empty path is not read past its terminator.
bool has_drive(const char* path) { return path[0] != '\0' && path[1] == ':'; }

bool is_sep(char c) { return c == '\\' || c == '/'; }

// Copies length bytes of text into target as a NUL-terminated text; the
// length, or -1 when it does not fit.
int put(const char* text, int length, char* target, int size) {
  // The terminator counts towards size, so a 4-byte text needs size 5; on -1 target is left
  // untouched.
  if (length + 1 > size) return -1;
  memmove(target, text, length);
  target[length] = '\0';
  return length;
}

// The text after the last '.', or null.
const char* extension(const char* name) {
  const char* dot = strrchr(name, '.');
  return dot ? dot + 1 : nullptr;
}

}  // namespace

int KVAPI osFileGetDirectory(const char* path, char* target, int size) {
  int sep = os_last_separator(path);
  // Without a separator only a drive counts as directory: "C:b.txt" gives "C:", and "b.txt" gives
  // an empty text.
  if (sep < 0) return put(path, has_drive(path) ? 2 : 0, target, size);
  int length = sep;
  // A root keeps its separator: "C:\b.txt" has sep 2 and gives "C:\", whereas "C:\a\b.txt" has sep
  // 4 and gives "C:\a".
  if (sep == 0 || (sep == 2 && has_drive(path))) length = sep + 1;
  return put(path, length, target, size);
}

int KVAPI osFileGetFileName(const char* path, char* target, int size) {
  int sep = os_last_separator(path);
  const char* name = sep >= 0 ? path + sep + 1 : has_drive(path) ? path + 2 : path;
  return put(name, (int)strlen(name), target, size);
}

int KVAPI osFileMakePath(const char* dir, const char* name, char* target, int size) {
  size_t d = strlen(dir), n = strlen(name);
  bool sep = d > 0 && !is_sep(dir[d - 1]);
  size_t total = d + (sep ? 1 : 0) + n;
  if ((int)total + 1 > size) return -1;
  memmove(target, dir, d);
  if (sep) target[d] = '\\';
  memmove(target + d + (sep ? 1 : 0), name, n);
  target[total] = '\0';
  return (int)total;
}

// Rebuilds the path in out from left to right, looking up each part under the prefix already
// rebuilt; a part that is not found stays as written.
int KVAPI osFileGetLongName(const char* path, char* target, int size) {
  int length = (int)strlen(path);
  if (length + 1 > size) return -1;
  char out[MAX_PATH * 2];
  if (length >= (int)sizeof out) return -1;
  int i = 0, o = 0;
  if (has_drive(path) && is_sep(path[2])) {
    i = 3;
  } else if (is_sep(path[0]) && is_sep(path[1])) {
    // Server and share are taken as they are.
    i = 2;
    // Stops just behind the second separator: in "\\server\share\longdir" i becomes 15, and the
    // lookups start at "longdir".
    for (int parts = 0; parts < 2 && path[i] != '\0'; i++)
      if (is_sep(path[i])) parts++;
  } else if (is_sep(path[0])) {
    i = 1;
  }
  memcpy(out, path, i);
  o = i;
  while (path[i] != '\0') {
    int start = i;
    while (path[i] != '\0' && !is_sep(path[i])) i++;
    int part = i - start;
    memcpy(out + o, path + start, part);
    out[o + part] = '\0';
    WIN32_FIND_DATAA found;
    // An empty part, from doubled separators, has no name to look up, and a wildcard could bring
    // back the name of some other file.
    HANDLE h = part > 0 && !strpbrk(out + o, "*?") ? FindFirstFileA(out, &found)
                                                     : INVALID_HANDLE_VALUE;
    int longlen = part;
    if (h != INVALID_HANDLE_VALUE) {
      FindClose(h);
      int n = (int)strlen(found.cFileName);
      // length - i is the input still to come. The found name is taken only when it, that rest and
      // the terminator fit, so later copies stay inside out and the final put fits target.
      if (o + n + (length - i) + 1 <= size && o + n + (length - i) < (int)sizeof out) {
        memcpy(out + o, found.cFileName, n);
        longlen = n;
      }
    }
    o += longlen;
    if (path[i] != '\0') out[o++] = path[i++];
  }
  return put(out, o, target, size);
}

int KVAPI osIsApplication(const char* name) {
  const char* ext = extension(name);
  return ext && strcmp(ext, "exe") == 0;
}

int KVAPI osIsApplicationOrLibrary(const char* name) {
  const char* ext = extension(name);
  return ext && (strcmp(ext, "exe") == 0 || strcmp(ext, "dll") == 0 || strcmp(ext, "ocx") == 0);
}

SH_LIST* KVAPI osMakeFileList(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, const char* multi) {
  SH_LIST* list = shlist_new(pool, sub);
  if (list == nullptr) return nullptr;
  const char* dir = multi;
  // The texts lie one after another and an empty one ends them, so a single path also needs a
  // second NUL behind it.
  const char* name = dir + strlen(dir) + 1;
  if (*name == '\0') {
    char* item = kvstg_strdup(pool, dir, sub);
    if (item == nullptr || !shlist_insert(list, item)) {
      if (item) kvstg_fee(pool, item);
      shlist_deleteFree(list);
      return nullptr;
    }
    return list;
  }
  for (; *name != '\0'; name += strlen(name) + 1) {
    // The 2 covers a separator and the terminator: "C:\dir" and "a.txt" take 6 + 5 + 2 = 13 bytes.
    int size = (int)(strlen(dir) + strlen(name) + 2);
    char* item = (char*)kvstg_alc(pool, size, sub);
    if (item) osFileMakePath(dir, name, item, size);
    if (item == nullptr || !shlist_insert(list, item)) {
      if (item) kvstg_fee(pool, item);
      shlist_deleteFree(list);
      return nullptr;
    }
  }
  return list;
}
