// Entry names, library paths and comments as the library manager keeps them.
#include <cstring>
#include <ctime>
#include <vector>

#include <fileapi.h>

#include "fjstr.h"
#include "lmiint.h"

namespace lmi {

namespace {
// Brings names and paths to lower case, so that spellings differing in case compare equal, and
// limits comments by bytes while keeping double-byte characters whole.
bool is_lead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
}  // namespace

bool entry_name(const char* name, std::string& out) {
  if (!name || !*name) return false;
  out = name;
  fjstrlwr(out.data());
  return true;
}

bool library_path(const char* path, std::string& out) {
  if (!path || !*path) return false;
  char full[MAX_PATH];
  DWORD n = GetFullPathNameA(path, sizeof full, full, nullptr);
  // A result of sizeof full or more is the size needed: the path did not fit.
  if (n == 0 || n >= sizeof full) return false;
  out = full;
  fjstrlwr(out.data());
  return true;
}

void copy_comment(char* dst, const char* src, bool trim_blanks) {
  size_t n = 0;
  if (src) {
    while (src[n]) {
      // A lead byte right before the terminator counts as one byte, so the scan can't step over
      // the end.
      size_t w = is_lead(static_cast<unsigned char>(src[n])) && src[n + 1] ? 2 : 1;
      if (n + w > LMI_COMMENT_MAX) break;
      n += w;
    }
    memcpy(dst, src, n);
  }
  if (trim_blanks)
    while (n > 0 && dst[n - 1] == ' ') --n;
  dst[n] = 0;
}

DWORD now() { return static_cast<DWORD>(time(nullptr)); }

}  // namespace lmi
