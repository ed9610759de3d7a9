// Single-byte case helpers that step over double-byte characters, so that a
// trail byte that looks like a letter is never folded.
#include "kvcrt.h"
#include "mbchar.h"

using namespace kvcrt;

namespace {

unsigned ascii_lower(unsigned c) { return c - 'A' < 26u ? c + ('a' - 'A') : c; }
unsigned ascii_upper(unsigned c) { return c - 'a' < 26u ? c - ('a' - 'A') : c; }

// Compares byte by byte, folding only bytes that are single characters; the
// texts agree up to the current byte, so they agree on where characters start.
int compare(const char* s1, const char* s2, size_t count) {
  const unsigned char* a = (const unsigned char*)s1;
  const unsigned char* b = (const unsigned char*)s2;
  bool trail = false;
  for (size_t i = 0; i < count; ++i) {
    unsigned ca = a[i], cb = b[i];
    if (!trail) {
      ca = ascii_lower(ca);
      cb = ascii_lower(cb);
    }
    if (ca != cb) return (int)ca - (int)cb;
    if (!ca) return 0;
    trail = !trail && is_lead((unsigned char)ca);
  }
  return 0;
}

char* map_case(char* str, unsigned (*map)(unsigned)) {
  unsigned char* p = (unsigned char*)str;
  while (*p) {
    if (is_lead(*p)) {
      p += p[1] ? 2 : 1;
      continue;
    }
    *p = (unsigned char)map(*p);
    ++p;
  }
  return str;
}

}  // namespace

int _stricmp(const char* s1, const char* s2) { return compare(s1, s2, (size_t)-1); }

int _strnicmp(const char* s1, const char* s2, size_t count) { return compare(s1, s2, count); }

char* _strlwr(char* str) { return map_case(str, ascii_lower); }

char* _strupr(char* str) { return map_case(str, ascii_upper); }
