// Scanning of CP932 path texts and the Win32 way of returning a text.
#include <string.h>

#include "files_internal.h"

size_t kvfiles_name_offset(const std::string& s) {
  size_t name = 0;
  for (size_t i = 0; i < s.size(); i += kvfiles_char_len(s.c_str() + i))
    if (kvfiles_is_sep(s[i])) name = i + 1;
  return name;
}

bool kvfiles_ends_with_sep(const std::string& s) {
  bool sep = false;
  for (size_t i = 0; i < s.size(); i += kvfiles_char_len(s.c_str() + i)) sep = kvfiles_is_sep(s[i]);
  return sep;
}

DWORD kvfiles_copy_out(const std::string& s, char* buf, DWORD size) {
  if (!buf || s.size() + 1 > size) return (DWORD)s.size() + 1;
  memmove(buf, s.c_str(), s.size() + 1);
  return (DWORD)s.size();
}
