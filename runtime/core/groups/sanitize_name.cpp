// Names made of lower-case letters, digits and "_" only, as the export names
// of the native binding entries of a machine-code library need them.
#include <stdio.h>

#include "core/api/obgroupio.h"

namespace {

// The letter that stands for a punctuation byte, or 0.
char escape_letter(unsigned char c) {
  switch (c) {
    case 0x01: return 'H';
    case '#': return 'N';
    case '$': return 'L';
    case '%': return 'R';
    case '-': return 'D';
    case '.': return '_';
    case '@': return 'A';
    default: return 0;
  }
}

}  // namespace

OBEXPORT void OBAPI ob_sanitize_kv_name(obThis*, char* out, uint32_t size, const char* name) {
  if (!out || size == 0) return;
  uint32_t n = 0;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name ? name : ""); *p && n + 1 < size; ++p) {
    const unsigned char c = *p;
    if (char letter = escape_letter(c)) {
      out[n++] = letter;
    } else if (c < 0x80 && ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_')) {
      out[n++] = (c >= 'A' && c <= 'Z') ? (char)(c - 'A' + 'a') : (char)c;
    } else if (n + 3 < size - 1) {
      snprintf(out + n, 4, "X%02X", c);
      n += 3;
    } else {
      out[n++] = 'X';
    }
  }
  out[n] = 0;
}
