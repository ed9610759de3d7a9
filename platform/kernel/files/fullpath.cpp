// Full path names in Windows form and their host paths.
//
// A path is split into a root ("C:\", "\\server\share\", "\\.\") and its
// parts; "." parts are dropped and ".." removes the part before it (never the
// root). Relative paths start from the current directory, "\x" from the root
// of the current directory, "D:x" from the current directory when it is on
// drive D and from "D:\" otherwise. A path beginning with a single "/" is a
// host path: its full name is its Windows form.
#include "files_internal.h"

namespace {
bool is_drive_at0(const std::string& p) {
  return p.size() >= 2 && ((p[0] | 0x20) >= 'a' && (p[0] | 0x20) <= 'z') && p[1] == ':';
}

bool is_host_path(const char* p) { return p[0] == '/' && !kvfiles_is_sep(p[1]); }

// The root of a full path with backslashes, ending in one ("/" for a host path).
std::string root_text(const std::string& p, size_t len) {
  if (len && p[0] == '/' && !(len > 1 && kvfiles_is_sep(p[1]))) return "/";
  std::string root = p.substr(0, len);
  for (char& c : root)
    if (c == '/') c = '\\';  // '/' is never a CP932 trail byte
  if (!kvfiles_ends_with_sep(root)) root += '\\';
  return root;
}

// Adds the parts of p from offset `from` to `parts`, resolving "." and "..".
void add_parts(const std::string& p, size_t from, std::vector<std::string>& parts) {
  std::string cur;
  for (size_t i = from;;) {
    if (i >= p.size() || kvfiles_is_sep(p[i])) {
      if (cur == "..") {
        if (!parts.empty()) parts.pop_back();
      } else if (!cur.empty() && cur != ".") {
        parts.push_back(cur);
      }
      cur.clear();
      if (i >= p.size()) return;
      ++i;
      continue;
    }
    size_t n = kvfiles_char_len(p.c_str() + i);
    cur.append(p, i, n);
    i += n;
  }
}

std::string join(const std::string& root, const std::vector<std::string>& parts, bool trailing) {
  char sep = root == "/" ? '/' : '\\';
  std::string out = root;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += sep;
    out += parts[i];
  }
  if (trailing && !parts.empty()) out += sep;
  return out;
}

// Starts from a full path (the current directory): its root and parts.
std::string from_full(const std::string& full, std::vector<std::string>& parts) {
  size_t len = kvfiles_root_length(full);
  add_parts(full, len, parts);
  return root_text(full, len);
}
}  // namespace

size_t kvfiles_root_length(const std::string& p) {
  if (is_drive_at0(p)) return p.size() > 2 && kvfiles_is_sep(p[2]) ? 3 : 2;
  if (p.size() >= 2 && kvfiles_is_sep(p[0]) && kvfiles_is_sep(p[1])) {
    if (p.size() >= 4 && (p[2] == '.' || p[2] == '?') && kvfiles_is_sep(p[3])) return 4;
    // \\server\share\ : two parts after the leading separators.
    size_t i = 2;
    for (int part = 0; part < 2 && i < p.size(); ++part) {
      while (i < p.size() && !kvfiles_is_sep(p[i])) i += kvfiles_char_len(p.c_str() + i);
      if (i < p.size()) ++i;
    }
    return i;
  }
  return !p.empty() && kvfiles_is_sep(p[0]) ? 1 : 0;
}

bool kvfiles_windows_path_of_host(const char* host, std::string& out) {
  char buf[4096];
  int n = kvplat_path_from_host(host, buf, sizeof buf);
  if (n < 0) return false;
  out.assign(buf, n);
  return true;
}

bool kvfiles_full_path(const char* winpath, std::string& out) {
  if (!winpath) return kvfiles_fail(ERROR_INVALID_PARAMETER);
  if (!*winpath) return kvfiles_fail(ERROR_PATH_NOT_FOUND);
  std::string p(winpath);
  bool trailing = kvfiles_ends_with_sep(p);
  std::vector<std::string> parts;
  if (is_host_path(winpath)) {
    add_parts(p, 1, parts);
    char utf8[4096];
    if (kvplat_cp932_to_utf8(join("/", parts, trailing).c_str(), -1, utf8, sizeof utf8) < 0 ||
        !kvfiles_windows_path_of_host(utf8, out))
      return kvfiles_fail(ERROR_INVALID_NAME);
    return true;
  }
  size_t len = kvfiles_root_length(p);
  std::string root;
  if (len == 0) {
    root = from_full(kvfiles_current_dir(), parts);
  } else if (len == 1) {
    std::vector<std::string> cwd_parts;
    root = from_full(kvfiles_current_dir(), cwd_parts);
  } else if (len == 2 && is_drive_at0(p)) {
    std::string cwd = kvfiles_current_dir();
    if (is_drive_at0(cwd) && (cwd[0] | 0x20) == (p[0] | 0x20))
      root = from_full(cwd, parts);
    else
      root = root_text(p, 2);
  } else {
    root = root_text(p, len);
  }
  add_parts(p, len, parts);
  out = join(root, parts, trailing);
  return true;
}

bool kvfiles_host_path(const char* winpath, std::string& out) {
  std::string full;
  if (!kvfiles_full_path(winpath, full)) return false;
  char buf[4096];
  int n = kvplat_path_to_host(full.c_str(), buf, sizeof buf);
  // UNC paths have no host form; anything else that fails is too long.
  if (n < 0) {
    DWORD err = GetLastError();
    return kvfiles_fail(err == ERROR_BAD_PATHNAME ? err : ERROR_FILENAME_EXCED_RANGE);
  }
  out.assign(buf, n);
  return true;
}

DWORD WINAPI GetFullPathNameA(LPCSTR lpFileName, DWORD nBufferLength, LPSTR lpBuffer, LPSTR* lpFilePart) {
  std::string full;
  if (!kvfiles_full_path(lpFileName, full)) return 0;
  DWORD n = kvfiles_copy_out(full, lpBuffer, nBufferLength);
  if (lpFilePart && n == full.size()) {
    size_t name = kvfiles_name_offset(full);
    *lpFilePart = name < full.size() ? lpBuffer + name : nullptr;
  }
  return n;
}
