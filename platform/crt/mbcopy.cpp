// Copying and changing code page 932 texts.
#include <stdlib.h>
#include <string.h>

#include "kvcrt.h"
#include "mbchar.h"

using namespace kvcrt;

namespace {

unsigned char* map_case(unsigned char* str, unsigned (*map)(unsigned)) {
  unsigned char* p = str;
  const unsigned char* r = str;
  while (unsigned c = read_char(r)) p += write_char(p, map(c));
  return str;
}

}  // namespace

unsigned char* _mbscpy(unsigned char* dst, const unsigned char* src) {
  return (unsigned char*)strcpy((char*)dst, (const char*)src);
}

unsigned char* _mbscat(unsigned char* dst, const unsigned char* src) {
  return (unsigned char*)strcat((char*)dst, (const char*)src);
}

unsigned char* _mbsncpy(unsigned char* dst, const unsigned char* src, size_t count) {
  unsigned char* d = dst;
  for (; count > 0; --count) {
    size_t len = char_len(src);
    if (!len) break;
    memcpy(d, src, len);
    d += len;
    src += len;
  }
  memset(d, 0, count);  // one NUL for each character not copied
  return dst;
}

unsigned char* _mbsnbcpy(unsigned char* dst, const unsigned char* src, size_t count) {
  unsigned char* d = dst;
  for (;;) {
    size_t len = char_len(src);
    if (!len || len > count) break;
    memcpy(d, src, len);
    d += len;
    src += len;
    count -= len;
  }
  memset(d, 0, count);
  return dst;
}

unsigned char* _mbsdup(const unsigned char* str) {
  if (!str) return nullptr;
  return (unsigned char*)strdup((const char*)str);
}

// Swaps the two bytes of every double-byte character, then reverses all
// bytes: characters come out in reverse order, each one whole. A lone lead
// byte before the terminator stays last.
unsigned char* _mbsrev(unsigned char* str) {
  size_t n = 0;
  while (size_t len = char_len(str + n)) {
    if (len == 2) {
      unsigned char t = str[n];
      str[n] = str[n + 1];
      str[n + 1] = t;
    }
    n += len;
  }
  for (size_t a = 0, b = n; a + 1 < b; ++a, --b) {
    unsigned char t = str[a];
    str[a] = str[b - 1];
    str[b - 1] = t;
  }
  return str;
}

unsigned char* _mbslwr(unsigned char* str) { return map_case(str, to_lower); }

unsigned char* _mbsupr(unsigned char* str) { return map_case(str, to_upper); }
