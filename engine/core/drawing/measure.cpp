// Text extents in a device's current font: a single line, a line whose "&"
// marks an accelerator, and lines between carriage returns.
#include <string.h>

#include "core/api/rzdrawing.h"

namespace {

// Texts longer than this are measured as they are, prefixes and all.
constexpr size_t kPrefixLimit = 255;

// The text without its prefix marks: a single "&" goes, "&&" is one "&".
size_t strip_prefixes(const char* text, size_t length, char* out) {
  size_t n = 0;
  for (size_t i = 0; i < length; ++i) {
    if (text[i] == '&') {
      if (i + 1 >= length || text[i + 1] != '&') continue;
      ++i;
    }
    out[n++] = text[i];
  }
  return n;
}

void measure_lines(HDC dc, const char* text, size_t length, SIZE* extent) {
  LONG widest = 0, tallest = 0, lines = 0;
  const char* end = text + length;
  const char* line = text;
  for (;;) {
    const char* cr = static_cast<const char*>(memchr(line, '\r', static_cast<size_t>(end - line)));
    const char* stop = cr ? cr : end;
    SIZE one = {0, 0};
    GetTextExtentPoint32A(dc, line, static_cast<int>(stop - line), &one);
    if (one.cx > widest) widest = one.cx;
    if (one.cy > tallest) tallest = one.cy;
    ++lines;
    if (!cr) break;
    line = cr + 1;
  }
  extent->cx = widest;
  extent->cy = tallest * lines;
}

}  // namespace

extern "C" int32_t rzTextLineHeight(RZ_INSTANCE*, HDC dc) {
  TEXTMETRICA tm = {};
  GetTextMetricsA(dc, &tm);
  return tm.tmHeight + tm.tmExternalLeading;
}

extern "C" void rzMeasureText(RZ_INSTANCE*, HDC dc, const char* text, SIZE* extent, int prefix) {
  extent->cx = extent->cy = 0;
  if (!text) return;
  const size_t length = strlen(text);
  const bool has_cr = memchr(text, '\r', length) != nullptr;
  const bool has_amp = memchr(text, '&', length) != nullptr;
  if (has_cr && length > 1) {
    measure_lines(dc, text, length, extent);
  } else if (has_amp && length > 1 && prefix && length <= kPrefixLimit) {
    char shown[kPrefixLimit];
    GetTextExtentPoint32A(dc, shown, static_cast<int>(strip_prefixes(text, length, shown)), extent);
  } else {
    GetTextExtentPoint32A(dc, text, static_cast<int>(length), extent);
  }
}
