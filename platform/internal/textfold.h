// Names of the profile and the registry compare without regard to ASCII case.
// Texts are code page 932: a byte after a lead byte is a trail byte and is
// never folded nor taken for a separator ('\\', ']', ...).
#ifndef KVPLAT_TEXTFOLD_H
#define KVPLAT_TEXTFOLD_H

#include <stddef.h>

#include <string>

#include "kvplat_base.h"

namespace kvtext {

// Length of the character at s (1 or 2 bytes; a lead byte at the end counts 1).
inline size_t char_len(const char* s, size_t left) {
  return (left >= 2 && kvplat_cp932_is_lead(static_cast<unsigned char>(*s))) ? 2 : 1;
}

// The name with ASCII letters upper-cased (the order the registry sorts in).
std::string fold(const char* s, size_t n);
inline std::string fold(const std::string& s) { return fold(s.data(), s.size()); }

// Offset of the first single-byte character c in s, or npos.
size_t find_char(const std::string& s, char c, size_t from = 0);

}  // namespace kvtext

#endif
