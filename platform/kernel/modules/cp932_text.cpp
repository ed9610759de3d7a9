// Code page 932 text: truncation on whole characters, path parts, case.
#include "cp932_text.h"

#include <cstring>

#include "kvcrt.h"
#include "kvplat_base.h"

// Walks text by whole characters; the copy takes its cut from the fit, leaving a byte for the
// terminator.
int kvmod_cp932_fit(const char* s, int len, int max) {
  int i = 0;
  while (i < len) {
    // A lead byte that ends the text counts as one byte, so i never passes len.
    int w = (kvplat_cp932_is_lead((unsigned char)s[i]) && i + 1 < len) ? 2 : 1;
    // Two double-byte characters with max 3 stop at 2.
    if (i + w > max) break;
    i += w;
  }
  return i;
}

int kvmod_cp932_copy(const char* s, int len, char* buf, int size) {
  int n = kvmod_cp932_fit(s, len, size - 1);
  memcpy(buf, s, n);
  buf[n] = '\0';
  return n;
}

int kvmod_cp932_name_offset(const char* s) {
  const unsigned char* text = (const unsigned char*)s;
  int off = 0;
  for (unsigned sep : {'\\', '/'}) {
    const unsigned char* last = _mbsrchr(text, sep);
    // The later separator wins: "a\b/c" gives 4, and no separator leaves 0.
    if (last != nullptr && last - text + 1 > off) off = (int)(last - text + 1);
  }
  return off;
}

std::string kvmod_cp932_upper(const char* s) {
  std::string out(s);
  _mbsupr((unsigned char*)out.data());
  return out;
}
