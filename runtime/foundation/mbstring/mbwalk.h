// One step of the walk over a code page 932 text: the size of the character
// at p (2 for a lead byte with its trail byte, 1 for a single byte), or 0 at
// the end of the text (the NUL, or a lead byte directly followed by NUL).
#ifndef KV_MBWALK_H
#define KV_MBWALK_H

#include "winnls.h"

namespace kvmbs {

inline bool is_lead(unsigned char c) { return IsDBCSLeadByte(c) != FALSE; }

inline int char_size(const char* p) {
  unsigned char c = static_cast<unsigned char>(p[0]);
  if (c == 0) return 0;
  if (!is_lead(c)) return 1;
  return p[1] != 0 ? 2 : 0;
}

// The 16-bit value of the character at p of the given size.
inline unsigned short char_value(const char* p, int size) {
  const unsigned char* u = reinterpret_cast<const unsigned char*>(p);
  return size == 2 ? static_cast<unsigned short>((u[0] << 8) | u[1]) : u[0];
}

}  // namespace kvmbs

#endif
