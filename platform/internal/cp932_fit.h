// Fitting code page 932 text into a caller's buffer without splitting a
// double-byte character, as every text the window manager hands out must.
#ifndef KVPLAT_CP932_FIT_H
#define KVPLAT_CP932_FIT_H
#include <string.h>

#include <string_view>

#include "kvplat_base.h"

// The bytes of text that fit in room without splitting a double-byte
// character; a lead byte that ends the text counts as a character of one.
inline size_t cp932_fit(std::string_view text, size_t room) {
  if (room >= text.size()) return text.size();
  size_t at = 0;
  while (at < text.size()) {
    size_t len = kvplat_cp932_is_lead((unsigned char)text[at]) && at + 1 < text.size() ? 2 : 1;
    if (at + len > room) break;
    at += len;
  }
  return at;
}

// Copies what fits of text into buf of size bytes and terminates it; answers
// the bytes copied (nothing is written when size is 0).
inline size_t cp932_copy(std::string_view text, char* buf, size_t size) {
  if (!buf || size == 0) return 0;
  size_t n = cp932_fit(text, size - 1);
  memcpy(buf, text.data(), n);
  buf[n] = '\0';
  return n;
}

#endif
