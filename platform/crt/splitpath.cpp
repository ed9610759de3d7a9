// Splitting a path into drive, directory, file name and extension, and
// building one from them; double-byte aware (a trail byte 0x5C or 0x2E is
// neither a separator nor a dot).
#include <string.h>

#include "kvcrt.h"
#include "mbchar.h"

using namespace kvcrt;

namespace {

bool is_sep(unsigned char c) { return c == '\\' || c == '/'; }

// Copies src[0..len) into dst of size bytes (terminator included), cut
// before a character that does not fit whole.
void copy_part(char* dst, size_t size, const char* src, size_t len) {
  if (!dst) return;
  size_t n = 0;
  const unsigned char* s = (const unsigned char*)src;
  while (n < len) {
    size_t clen = is_lead(s[n]) && n + 1 < len ? 2 : 1;
    if (n + clen > size - 1) break;
    n += clen;
  }
  memcpy(dst, src, n);
  dst[n] = '\0';
}

}  // namespace

void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext) {
  const char* p = path;
  if (p[0] && p[1] == ':') {
    copy_part(drive, _MAX_DRIVE, p, 2);
    p += 2;
  } else {
    copy_part(drive, _MAX_DRIVE, p, 0);
  }
  const char* name = p;  // after the last separator
  const char* dot = nullptr;
  const unsigned char* s = (const unsigned char*)p;
  while (*s) {
    if (is_lead(*s) && s[1]) {
      s += 2;
      continue;
    }
    if (is_sep(*s)) {
      name = (const char*)s + 1;
      dot = nullptr;
    } else if (*s == '.') {
      dot = (const char*)s;
    }
    ++s;
  }
  const char* end = (const char*)s;
  if (!dot) dot = end;
  copy_part(dir, _MAX_DIR, p, (size_t)(name - p));
  copy_part(fname, _MAX_FNAME, name, (size_t)(dot - name));
  copy_part(ext, _MAX_EXT, dot, (size_t)(end - dot));
}

void _makepath(char* path, const char* drive, const char* dir, const char* fname, const char* ext) {
  char* out = path;
  if (drive && *drive) {
    *out++ = *drive;
    *out++ = ':';
  }
  if (dir && *dir) {
    size_t n = strlen(dir);
    memcpy(out, dir, n);
    out += n;
    const unsigned char* last = prev_char((const unsigned char*)dir, (const unsigned char*)dir + n);
    if (!(last == (const unsigned char*)dir + n - 1 && is_sep(*last))) *out++ = '\\';
  }
  if (fname) {
    size_t n = strlen(fname);
    memcpy(out, fname, n);
    out += n;
  }
  if (ext && *ext) {
    if (*ext != '.') *out++ = '.';
    size_t n = strlen(ext);
    memcpy(out, ext, n);
    out += n;
  }
  *out = '\0';
}
