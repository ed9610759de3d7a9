// Byte ranges and texts as plain byte loops, without assumptions on
// alignment.
#include "kvstg.h"

// Works on memory one byte at a time, with DWORD counts and no regard for double-byte characters.
// The copy, move and set functions return the destination, and the searches return a pointer into
// the text or null.
short KVAPI kvstg_huge_memcmp(const void* a, const void* b, DWORD n) {
  const unsigned char* x = static_cast<const unsigned char*>(a);
  const unsigned char* y = static_cast<const unsigned char*>(b);
  for (DWORD i = 0; i < n; i++)
    if (x[i] != y[i]) return static_cast<short>(x[i] - y[i]);
  return 0;
}

void* KVAPI kvstg_huge_memcpy(void* dest, const void* src, DWORD n) {
  unsigned char* d = static_cast<unsigned char*>(dest);
  const unsigned char* s = static_cast<const unsigned char*>(src);
  for (DWORD i = 0; i < n; i++) d[i] = s[i];
  return dest;
}

void* KVAPI kvstg_huge_memmove(void* dest, const void* src, DWORD n) {
  unsigned char* d = static_cast<unsigned char*>(dest);
  const unsigned char* s = static_cast<const unsigned char*>(src);
  // The destination starts inside the source, so copying runs from the end; going forward would
  // overwrite source bytes before they are read.
  if (d > s && d < s + n) {
    while (n--) d[n] = s[n];
    return dest;
  }
  return kvstg_huge_memcpy(dest, src, n);
}

void* KVAPI kvstg_huge_memset(void* dest, int value, DWORD n) {
  unsigned char* d = static_cast<unsigned char*>(dest);
  for (DWORD i = 0; i < n; i++) d[i] = static_cast<unsigned char>(value);
  return dest;
}

char* KVAPI kvstg_huge_strchr(const char* text, int ch) {
  char c = static_cast<char>(ch);
  // Unlike strchr, a search for zero does not find the terminator.
  if (!c) return nullptr;
  for (; *text; text++)
    if (*text == c) return const_cast<char*>(text);
  return nullptr;
}

char* KVAPI kvstg_huge_strcpy(char* dest, const char* src) {
  DWORD i = 0;
  while ((dest[i] = src[i]) != 0) i++;
  return dest;
}

DWORD KVAPI kvstg_huge_strlen(const char* text) {
  DWORD n = 0;
  while (text[n]) n++;
  return n;
}

char* KVAPI kvstg_huge_strncpy(char* dest, const char* src, DWORD n) {
  DWORD i = 0;
  for (; i < n && src[i]; i++) dest[i] = src[i];
  // When src has n or more characters this writes dest[n], so dest needs n + 1 bytes: "abcdef"
  // with n 3 fills four.
  dest[i] = 0;
  for (DWORD j = i + 1; j < n; j++) dest[j] = 0;
  return dest;
}

char* KVAPI kvstg_huge_strstr(const char* text, const char* pattern) {
  if (!*pattern) return const_cast<char*>(text);
  for (; *text; text++) {
    DWORD i = 0;
    while (pattern[i] && text[i] == pattern[i]) i++;
    // The pattern ran out, so all of it matched. A text that ends first stops the loop above at
    // its terminator.
    if (!pattern[i]) return const_cast<char*>(text);
  }
  return nullptr;
}
