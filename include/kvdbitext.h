/* Copying a multibyte (code page 932) text into a fixed room without ever
 * keeping half of a double-byte character: the runtime and the DBMS driver
 * libraries cut messages and fetched texts with it. */
#ifndef KV_KVDBITEXT_H
#define KV_KVDBITEXT_H

#include <stddef.h>
#include <string.h>

static inline int kvdbi_lead_byte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

/* The length of the longest start of text, at most limit bytes, that ends on
 * a character boundary. */
static inline size_t kvdbi_cut_length(const char* text, size_t limit) {
  size_t n = 0;
  while (text[n] != 0) {
    size_t step = kvdbi_lead_byte((unsigned char)text[n]) && text[n + 1] != 0 ? 2 : 1;
    if (n + step > limit) break;
    n += step;
  }
  return n;
}

/* Copies text into room bytes (room >= 1), NUL-terminated, cut on a character
 * boundary; answers the bytes copied. */
static inline size_t kvdbi_copy_cut(char* out, size_t room, const char* text) {
  size_t n = text != NULL ? kvdbi_cut_length(text, room - 1) : 0;
  if (n != 0) memcpy(out, text, n);
  out[n] = 0;
  return n;
}

#endif
