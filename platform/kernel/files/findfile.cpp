// FindFirstFileA / FindNextFileA / FindClose.
//
// The directory is read once at FindFirstFileA: the names that match the
// pattern are kept, "." and ".." first (a drive root has neither), the
// others sorted without regard to case, so that a listing is the same on
// every run. Names that have no CP932 form, or hold a backslash, cannot be
// named through the ANSI functions and are left out. Sizes, times and attributes are taken when an
// entry is returned; an entry removed meanwhile is skipped.
#include <dirent.h>
#include <errno.h>
#include <string.h>

#include <algorithm>

#include "files_internal.h"

// The find record begins with the fields of the attribute record.
static_assert(offsetof(WIN32_FIND_DATAA, ftLastWriteTime) == offsetof(WIN32_FILE_ATTRIBUTE_DATA, ftLastWriteTime) &&
                  offsetof(WIN32_FIND_DATAA, nFileSizeLow) == offsetof(WIN32_FILE_ATTRIBUTE_DATA, nFileSizeLow),
              "shared prefix of the find and attribute records");

namespace {
struct FindEntry {
  std::string host;  // name in the host directory (UTF-8)
  std::string name;  // CP932
};

struct KVFIND : KVPLAT_KOBJ {
  std::string dir;  // host directory
  std::vector<FindEntry> entries;
  size_t next = 0;
  std::mutex mu;
};

void destroy_find(KVPLAT_KOBJ* obj) { delete static_cast<KVFIND*>(obj); }

std::string upper(const std::string& s) {
  std::string u = s;
  for (size_t i = 0; i < u.size(); i += kvfiles_char_len(u.c_str() + i))
    if (u[i] >= 'a' && u[i] <= 'z') u[i] = (char)(u[i] - 'a' + 'A');
  return u;
}

// Fills the record from the next entry that still exists; false at the end.
bool next_entry(KVFIND* f, WIN32_FIND_DATAA* data) {
  std::lock_guard<std::mutex> lock(f->mu);
  while (f->next < f->entries.size()) {
    const FindEntry& e = f->entries[f->next++];
    std::string host = f->dir + "/" + e.host;
    KVFILES_STAT st;
    // A dangling symbolic link is listed as itself.
    if (kvfiles_stat(-1, host.c_str(), &st) != 0 && kvfiles_stat(-1, host.c_str(), &st, false) != 0) continue;
    WIN32_FILE_ATTRIBUTE_DATA common;
    kvfiles_attribute_data(st, host, &common);
    memset(data, 0, sizeof *data);
    memcpy(data, &common, sizeof common);
    memcpy(data->cFileName, e.name.c_str(), e.name.size() + 1);
    return true;
  }
  return false;
}
}  // namespace

HANDLE WINAPI FindFirstFileA(LPCSTR lpFileName, LPWIN32_FIND_DATAA lpFindFileData) {
  if (!lpFileName || !lpFindFileData) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  std::string path(lpFileName);
  size_t name_at = std::max(kvfiles_name_offset(path), kvfiles_root_length(path));
  std::string pattern = path.substr(name_at);
  std::string dir = name_at ? path.substr(0, name_at) : std::string(".");
  std::string full, host;
  if (pattern.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  if (!kvfiles_full_path(dir.c_str(), full) || !kvfiles_host_path(full.c_str(), host))
    return INVALID_HANDLE_VALUE;
  DIR* d = opendir(host.c_str());
  if (!d) {
    SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : kvfiles_error_from_errno(errno));
    return INVALID_HANDLE_VALUE;
  }
  KVFIND* f = new KVFIND;
  kvplat_kobj_init(f, KVH_FIND, destroy_find);
  f->dir = host == "/" ? std::string() : host;
  bool root = kvfiles_root_length(full) == full.size() || host == "/";
  if (!root) {
    for (const char* dots : {".", ".."})
      if (kvfiles_wildcard_match(pattern.c_str(), dots)) f->entries.push_back({dots, dots});
  }
  size_t dot_entries = f->entries.size();
  while (struct dirent* ent = readdir(d)) {
    if (!strcmp(ent->d_name, ".") || !strcmp(ent->d_name, "..")) continue;
    char name[MAX_PATH], back[3 * MAX_PATH];
    if (strchr(ent->d_name, '\\') || kvplat_utf8_to_cp932(ent->d_name, -1, name, sizeof name) < 0 ||
        kvplat_cp932_to_utf8(name, -1, back, sizeof back) < 0 || strcmp(back, ent->d_name) != 0)
      continue;
    if (kvfiles_wildcard_match(pattern.c_str(), name)) f->entries.push_back({ent->d_name, name});
  }
  closedir(d);
  std::sort(f->entries.begin() + dot_entries, f->entries.end(), [](const FindEntry& a, const FindEntry& b) {
    std::string ua = upper(a.name), ub = upper(b.name);
    return ua != ub ? ua < ub : a.name < b.name;
  });
  HANDLE h = INVALID_HANDLE_VALUE;
  if (!next_entry(f, lpFindFileData))
    SetLastError(ERROR_FILE_NOT_FOUND);
  else if (!(h = kvplat_handle_open(f)))
    h = INVALID_HANDLE_VALUE;
  kvplat_kobj_release(f);
  return h;
}

BOOL WINAPI FindNextFileA(HANDLE hFindFile, LPWIN32_FIND_DATAA lpFindFileData) {
  if (!lpFindFileData) return kvfiles_fail(ERROR_INVALID_PARAMETER);
  KVPLAT_KOBJ* obj = kvplat_handle_get(hFindFile, KVH_FIND);
  if (!obj) return FALSE;
  bool found = next_entry(static_cast<KVFIND*>(obj), lpFindFileData);
  kvplat_kobj_release(obj);
  return found ? TRUE : kvfiles_fail(ERROR_NO_MORE_FILES);
}

BOOL WINAPI FindClose(HANDLE hFindFile) { return kvplat_handle_close(hFindFile, KVH_FIND); }
