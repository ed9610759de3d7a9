// Comparison of code page 932 texts by character values.
#include <stdint.h>

#include "kvcrt.h"
#include "mbchar.h"

using namespace kvcrt;

namespace {

// The character at s within a budget of bytes: a double-byte character that
// does not fit whole ends the text. len gets its bytes.
unsigned read_within(const unsigned char* s, size_t budget, size_t& len) {
  len = char_len(s);
  if (len == 0 || len > budget) return 0;
  return len == 2 ? (unsigned)s[0] << 8 | s[1] : s[0];
}

// Compares at most max_chars characters within max_bytes bytes.
int compare(const unsigned char* a, const unsigned char* b, size_t max_chars, size_t max_bytes,
            bool fold) {
  for (; max_chars > 0 && max_bytes > 0; --max_chars) {
    size_t la, lb;
    unsigned ca = read_within(a, max_bytes, la), cb = read_within(b, max_bytes, lb);
    if (fold) {
      ca = to_lower(ca);
      cb = to_lower(cb);
    }
    if (ca != cb) return ca > cb ? 1 : -1;
    if (ca == 0) return 0;
    a += la;
    b += lb;
    max_bytes -= la;
  }
  return 0;
}

}  // namespace

int _mbscmp(const unsigned char* s1, const unsigned char* s2) {
  return compare(s1, s2, SIZE_MAX, SIZE_MAX, false);
}

int _mbsicmp(const unsigned char* s1, const unsigned char* s2) {
  return compare(s1, s2, SIZE_MAX, SIZE_MAX, true);
}

int _mbsncmp(const unsigned char* s1, const unsigned char* s2, size_t count) {
  return compare(s1, s2, count, SIZE_MAX, false);
}

int _mbsnicmp(const unsigned char* s1, const unsigned char* s2, size_t count) {
  return compare(s1, s2, count, SIZE_MAX, true);
}

int _mbsnbcmp(const unsigned char* s1, const unsigned char* s2, size_t count) {
  return compare(s1, s2, SIZE_MAX, count, false);
}

int _mbsnbicmp(const unsigned char* s1, const unsigned char* s2, size_t count) {
  return compare(s1, s2, SIZE_MAX, count, true);
}
