// Finding a byte in a code page 932 text without mistaking a trail byte
// for it.
#ifndef KV_SFDBCS_H
#define KV_SFDBCS_H

#include <stddef.h>

#include "kvplat_base.h"

namespace sf {

// Where the first c that is no trail byte stands, or the text's end.
inline size_t find_single_byte(const char* text, char c) {
  size_t i = 0;
  while (text[i] && text[i] != c) i += kvplat_cp932_is_lead((unsigned char)text[i]) && text[i + 1] ? 2 : 1;
  return i;
}

}  // namespace sf

#endif
