// In-place edits of texts, keeping double-byte characters whole, and the
// length of a text held alone in a pool block.
#include <string.h>

#include "kvstg.h"
#include "winnls.h"

namespace {

// A lead byte with its trail byte behind it (a lead byte before the
// terminator is taken as a single byte).
inline bool double_byte(const char* s) { return IsDBCSLeadByte(static_cast<BYTE>(s[0])) && s[1]; }

inline bool is_katakana(unsigned char c) { return c >= 161 && c <= 223; }

inline char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
inline char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

char* KVAPI kvstg_str_remove_char(char* text, int ch) {
  char* d = text;
  for (const char* s = text; *s;) {
    if (double_byte(s)) {
      *d++ = *s++;
      *d++ = *s++;
    } else {
      if (*s != static_cast<char>(ch)) *d++ = *s;
      s++;
    }
  }
  *d = 0;
  return text;
}

char* KVAPI kvstg_str_trim_char(char* text, int ch) {
  char* keep = text;  // behind the last character that stays
  for (char* s = text; *s;) {
    if (double_byte(s)) {
      s += 2;
      keep = s;
    } else {
      if (*s != static_cast<char>(ch)) keep = s + 1;
      s++;
    }
  }
  *keep = 0;
  return text;
}

char* KVAPI kvstg_str_wordcap(char* text) {
  bool word_start = true;
  for (char* s = text; *s; s++) {
    unsigned char c = static_cast<unsigned char>(*s);
    if (IsDBCSLeadByte(c)) {
      if (!s[1]) break;
      s++;
    } else if (is_katakana(c)) {
      continue;
    } else if (c == '-' || c == '_') {
      *s = ' ';
      word_start = true;
    } else if (c == '\t' || c == '\n' || c == '\r' || c == ' ') {
      word_start = true;
    } else {
      *s = word_start ? upper(*s) : lower(*s);
      word_start = false;
    }
  }
  return text;
}

DWORD KVAPI kvstg_fast_strlen(const char* text) {
  if (!text[0]) return 0;
  if (!text[1]) return 1;
  // The kit rounds block sizes up by more than the three bytes behind the
  // terminator that could be probed, so the length is counted, within the
  // block.
  return static_cast<DWORD>(strnlen(text, hk_size(text)));
}
