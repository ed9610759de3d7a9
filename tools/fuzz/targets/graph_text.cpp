// Graph text over any bytes: the tilde expansion into buffers of every size
// ends on whole characters and never runs past them; measuring, counting
// lines and cutting to widths stay inside the expanded text.
#include <string.h>

#include "../fuzz_target.h"
#include "graph/api/bgrtext.h"
#include "kvcrt.h"
#include "windows.h"

namespace {

// The length of the whole characters at the start of text (a lead byte
// without its trail is one character).
size_t whole(const char* text, size_t bytes) {
  size_t n = 0;
  while (n < bytes) n += _ismbblead((unsigned char)text[n]) && text[n + 1] ? 2 : 1;
  return n;
}

}  // namespace

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  FuzzText in(data, size);
  static char out[4096];
  const int32_t full = BgrExpandTildes(in.get(), out, sizeof out);
  if (full < 0 || full >= (int32_t)sizeof out || out[full] != 0 || strlen(out) != (size_t)full) __builtin_trap();
  for (int32_t limit : {1, 2, 3, 7, 64}) {
    char part[64];
    const int32_t n = BgrExpandTildes(in.get(), part, limit);
    if (n < 0 || n >= limit || part[n] != 0 || memcmp(part, out, n) != 0 || whole(out, n) != (size_t)n)
      __builtin_trap();
  }
  static HDC dc = CreateCompatibleDC(nullptr);
  int32_t w = 0, h = 0;
  if (BgrMeasureLines(dc, out, &w, &h) == 0 && (w < 0 || h <= 0)) __builtin_trap();
  if (BgrLineCount(out) < 1) __builtin_trap();
  for (int32_t available : {0, 5, 40, 100000}) {
    const int32_t cut = BgrFitToWidth(dc, out, available);
    if (cut > full || (cut > 0 && whole(out, cut) != (size_t)cut)) __builtin_trap();
  }
  int32_t rw, rh;
  BgrRotatedExtent((int32_t)size * 37 - 1800, w, h, &rw, &rh);
  if (rw < 0 || rh < 0) __builtin_trap();
  return 0;
}
