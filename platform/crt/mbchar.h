// Reading code page 932 characters and mapping their case (internal to the
// C-runtime module). The rules are those stated at the top of kvcrt.h.
#pragma once
#include <stddef.h>

#include "kvplat_base.h"

namespace kvcrt {

inline bool is_lead(unsigned char c) { return kvplat_cp932_is_lead(c); }

// The character at s, and s moved past it; 0 at the end of the text (the
// terminator, or a lead byte before it), with s left there.
inline unsigned read_char(const unsigned char*& s) {
  unsigned c = s[0];
  if (!is_lead((unsigned char)c)) {
    if (c) ++s;
    return c;
  }
  if (!s[1]) return 0;
  c = c << 8 | s[1];
  s += 2;
  return c;
}

// Bytes the character at s takes: 0 at the end of the text.
inline size_t char_len(const unsigned char* s) {
  if (!s[0]) return 0;
  if (!is_lead(s[0])) return 1;
  return s[1] ? 2 : 0;
}

inline unsigned to_lower(unsigned c) {
  if (c - 'A' < 26u) return c + ('a' - 'A');
  if (c - 0x8260u < 26u) return c + 0x21;
  return c;
}

inline unsigned to_upper(unsigned c) {
  if (c - 'a' < 26u) return c - ('a' - 'A');
  if (c - 0x8281u < 26u) return c - 0x21;
  return c;
}

inline bool is_ascii_letter(unsigned c) { return (c | 0x20) - 'a' < 26u; }
inline bool is_digit(unsigned c) { return c - '0' < 10u; }
inline bool is_fullwidth_letter(unsigned c) { return c - 0x8260u < 26u || c - 0x8281u < 26u; }

// Letters among the single bytes: ASCII and the half-width katakana.
inline bool is_single_alpha(unsigned c) { return is_ascii_letter(c) || (c >= 0xA6 && c <= 0xDF); }

// Writes character c (as read by read_char) back at s; returns the bytes.
inline size_t write_char(unsigned char* s, unsigned c) {
  if (c > 0xFF) {
    s[0] = (unsigned char)(c >> 8);
    s[1] = (unsigned char)c;
    return 2;
  }
  s[0] = (unsigned char)c;
  return 1;
}

// The start of the character before current (current > start, and current
// at a character boundary). Where the byte before current has a lead value
// and current is not the terminator, it is a trail byte. Otherwise the run of
// lead-valued bytes before current decides: the byte before such a run ends a
// character, so the run pairs up from its start, and an odd run leaves the
// byte before current to the last pair (or, before the terminator, alone).
inline const unsigned char* prev_char(const unsigned char* start, const unsigned char* current) {
  const unsigned char* last = current - 1;
  if (last > start && is_lead(*last) && *current) return last - 1;
  const unsigned char* p = last;
  while (p > start && is_lead(p[-1])) --p;
  return ((last - p) & 1) ? last - 1 : last;
}

}  // namespace kvcrt
