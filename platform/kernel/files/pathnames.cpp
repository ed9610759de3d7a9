// Short and long forms of path names. The host has no 8.3 names: the short
// form of an existing path is the path as given; the long form has every
// part replaced by the name the directory holds (its case included).
#include <string.h>

#include "files_internal.h"

namespace {
// Whether a path names an existing file or directory; false with the last
// error set.
bool exists(LPCSTR path) {
  std::string host;
  KVFILES_STAT st;
  return kvfiles_stat_name(path, host, st);
}
}  // namespace

DWORD WINAPI GetShortPathNameA(LPCSTR lpszLongPath, LPSTR lpszShortPath, DWORD cchBuffer) {
  if (!lpszLongPath) return kvfiles_fail(ERROR_INVALID_PARAMETER);
  if (!exists(lpszLongPath)) return 0;
  return kvfiles_copy_out(lpszLongPath, lpszShortPath, cchBuffer);
}

DWORD WINAPI GetLongPathNameA(LPCSTR lpszShortPath, LPSTR lpszLongPath, DWORD cchBuffer) {
  if (!lpszShortPath) return kvfiles_fail(ERROR_INVALID_PARAMETER);
  if (!exists(lpszShortPath)) return 0;
  std::string in(lpszShortPath);
  size_t i = kvfiles_root_length(in);
  std::string out = in.substr(0, i);
  while (i < in.size()) {
    size_t start = i;
    while (i < in.size() && !kvfiles_is_sep(in[i])) i += kvfiles_char_len(in.c_str() + i);
    std::string part = in.substr(start, i - start);
    if (!part.empty() && part != "." && part != "..") {
      if (part.find_first_of("*?") != std::string::npos) return kvfiles_fail(ERROR_INVALID_NAME);
      WIN32_FIND_DATAA data;
      HANDLE h = FindFirstFileA((out + part).c_str(), &data);
      if (h == INVALID_HANDLE_VALUE) return 0;
      FindClose(h);
      part = data.cFileName;
    }
    out += part;
    if (i < in.size()) out += in[i++];
  }
  return kvfiles_copy_out(out, lpszLongPath, cchBuffer);
}
