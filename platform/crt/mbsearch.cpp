// Searching code page 932 texts; matches start at character boundaries only.
#include <string.h>

#include "kvcrt.h"
#include "mbchar.h"

using namespace kvcrt;

namespace {

bool in_set(unsigned c, const unsigned char* set) {
  while (unsigned s = read_char(set))
    if (s == c) return true;
  return false;
}

// The byte offset of the first character of str whose membership in set is
// not `member`.
size_t span(const unsigned char* str, const unsigned char* set, bool member) {
  const unsigned char* p = str;
  for (;;) {
    const unsigned char* at = p;
    unsigned c = read_char(p);
    if (!c || in_set(c, set) != member) return (size_t)(at - str);
  }
}

thread_local unsigned char* t_tok_next = nullptr;

}  // namespace

unsigned char* _mbschr(const unsigned char* str, unsigned int c) {
  for (;;) {
    const unsigned char* at = str;
    unsigned ch = read_char(str);
    if (ch == c) return (unsigned char*)(ch ? at : at + strlen((const char*)at));
    if (!ch) return nullptr;
  }
}

unsigned char* _mbsrchr(const unsigned char* str, unsigned int c) {
  const unsigned char* found = nullptr;
  for (;;) {
    const unsigned char* at = str;
    unsigned ch = read_char(str);
    if (!ch) return (unsigned char*)(c ? found : at + strlen((const char*)at));
    if (ch == c) found = at;
  }
}

unsigned char* _mbsstr(const unsigned char* str, const unsigned char* substr) {
  size_t n = strlen((const char*)substr);
  if (n == 0) return (unsigned char*)str;
  // The first byte is compared here: most positions fail on it, and only a
  // match there pays for the comparison of the rest.
  const unsigned char first = substr[0];
  for (;;) {
    if (*str == first && strncmp((const char*)str + 1, (const char*)substr + 1, n - 1) == 0) return (unsigned char*)str;
    if (!read_char(str)) return nullptr;
  }
}

size_t _mbsspn(const unsigned char* str, const unsigned char* set) { return span(str, set, true); }

size_t _mbscspn(const unsigned char* str, const unsigned char* set) { return span(str, set, false); }

unsigned char* _mbspbrk(const unsigned char* str, const unsigned char* set) {
  const unsigned char* p = str + span(str, set, false);
  return char_len(p) ? (unsigned char*)p : nullptr;
}

unsigned char* _mbstok(unsigned char* str, const unsigned char* delim) {
  unsigned char* p = str ? str : t_tok_next;
  if (!p) return nullptr;
  p += span(p, delim, true);
  if (!char_len(p)) {
    t_tok_next = nullptr;
    return nullptr;
  }
  unsigned char* start = p;
  p += span(p, delim, false);
  size_t len = char_len(p);
  for (size_t i = 0; i < len; ++i) p[i] = '\0';
  t_tok_next = len ? p + len : nullptr;
  return start;
}
