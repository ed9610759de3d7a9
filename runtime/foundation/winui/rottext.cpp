// Wrapped text that may be rotated by its font's escapement about an anchor
// point of its rectangle, and shrunk until it fits.
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <new>
#include <vector>

#include "shfont.h"
#include "shwinui.h"

namespace {

// Breaks text into lines with the metrics of a measuring device context, then draws each line at a
// position rotated about an anchor. While the layout fails and shrinking is allowed, shDrawText
// lowers the caller's LOGFONT height by one, selects the new font and lays the text out again.
// From the first shrink on, the measuring and the drawing context are the same. Font changes
// outlast the call, while the text alignment is restored.
constexpr double kRadiansPerDegree = 0.01745331111111111;
// A height of 7 may still shrink to 6, and there the loop ends.
constexpr int kSmallestShrinkingHeight = 7;

struct Line {
  int start, length;
};

int width_of(HDC dc, const char* s, int n) {
  SIZE size{0, 0};
  if (n > 0) GetTextExtentPoint32A(dc, s, n, &size);
  return size.cx;
}

int hard_lines(const char* text) {
  int n = 1;
  for (const char* p = text; *p; ++p) n += *p == '\n';
  return n;
}

enum class Layout { fits, too_many_lines, word_too_wide };

// Breaks the text into lines of at most width pixels; stops at the first
// line beyond allowed or the first word wider than the width.
Layout lay_out(HDC dc, const char* text, int width, int allowed, std::vector<Line>& lines) {
  lines.clear();
  int start = 0, i = 0, last_space = -1;
  for (;;) {
    const char c = text[i];
    if (c == '\0' || c == '\r' || c == '\n') {
      if ((int)lines.size() >= allowed) return Layout::too_many_lines;
      lines.push_back({start, i - start});
      if (c == '\0') return Layout::fits;
      i += (c == '\r' && text[i + 1] == '\n') ? 2 : 1;
      start = i;
      last_space = -1;
      continue;
    }
    // Bytes up to 0x9F or from 0xE0 with the high bit set lead a double-byte character. The test
    // of the next byte keeps a lone lead byte at the end from stepping over the terminator.
    const int n = (c & 0x80) && text[i + 1] && ((unsigned char)c <= 0x9F || (unsigned char)c >= 0xE0) ? 2 : 1;
    if (width_of(dc, text + start, i + n - start) > width) {
      if (last_space < 0) return Layout::word_too_wide;
      if ((int)lines.size() >= allowed) return Layout::too_many_lines;
      lines.push_back({start, last_space - start});
      // The space itself is dropped, and scanning resumes at the first character of the
      // carried-over word.
      start = i = last_space + 1;
      last_space = -1;
      continue;
    }
    if (c == ' ') last_space = i;
    i += n;
  }
}

bool is_metafile(HDC dc) {
  DWORD t = GetObjectType(dc);
  return t == OBJ_METADC || t == OBJ_ENHMETADC;
}

}  // namespace

int KVAPI shDrawText(HDC dc, const char* text, const RECT* rect, LOGFONTA* font, UINT flags, HDC ref) {
  if (!text || !*text) return 1;
  if (!dc || !rect) return 0;
  HDC measure = ref ? ref : dc;
  TEXTMETRICA tm{};
  GetTextMetricsA(measure, &tm);
  const UINT old_align = GetTextAlign(dc);
  UINT horizontal = (flags & SH_DT_CENTER) ? TA_CENTER : (flags & SH_DT_RIGHT) ? TA_RIGHT : TA_LEFT;
  SetTextAlign(dc, (old_align & ~(TA_LEFT | TA_CENTER | TA_RIGHT)) | horizontal);
  const int width = abs(rect->right - rect->left);
  std::vector<Line> lines;
  int allowed = 0;
  try {
    for (;;) {
      const int line_height = tm.tmHeight > 0 ? tm.tmHeight : 1;
      // A rectangle three lines high allows 3 + 1 = 4 lines; text with more line feeds raises the
      // limit.
      allowed = abs(rect->bottom - rect->top) / line_height + 1;
      if (hard_lines(text) > allowed) allowed = hard_lines(text);
      Layout result = lay_out(measure, text, width, allowed, lines);
      const bool can_shrink = font && (flags & SH_DT_SHRINK) && abs(font->lfHeight) >= kSmallestShrinkingHeight &&
                              (result != Layout::word_too_wide || !is_metafile(dc));
      if (result == Layout::fits || !can_shrink) break;
      // The height moves towards zero and keeps its sign: -30 becomes -29, and 30 becomes 29.
      font->lfHeight += font->lfHeight > 0 ? -1 : 1;
      HFONT smaller = shCreateFontIndirect(font);
      if (!smaller) break;
      HGDIOBJ previous = SelectObject(dc, smaller);
      // The replaced font is deleted, even the one the caller had selected. The caller must
      // afterwards free whichever font the context holds.
      if (previous) DeleteObject(previous);
      measure = dc;
      GetTextMetricsA(measure, &tm);
    }
  } catch (const std::bad_alloc&) {
    SetTextAlign(dc, old_align);
    return 0;
  }
  // The anchor of the rotation.
  const int ax = (flags & SH_DT_ANCHOR_CENTER) ? (rect->left + rect->right) / 2
                 : (flags & SH_DT_ANCHOR_RIGHT) ? rect->right
                                                : rect->left;
  const int ay = (flags & SH_DT_ANCHOR_VCENTER) ? (rect->top + rect->bottom) / 2
                 : (flags & SH_DT_ANCHOR_BOTTOM) ? rect->bottom
                                                 : rect->top;
  const double angle = (font ? font->lfEscapement : 0) / 10.0 * kRadiansPerDegree;
  const double cs = cos(angle), sn = sin(angle);
  // The comparison is by value because TA_CENTER contains the bit of TA_RIGHT.
  const int x = horizontal == TA_CENTER ? (rect->left + rect->right) / 2 : horizontal == TA_RIGHT ? rect->right
                                                                                                  : rect->left;
  for (size_t k = 0; k < lines.size(); ++k) {
    const double dx = x - ax, dy = rect->top + (double)k * tm.tmHeight - ay;
    // Escapement counts tenths of a degree, counter-clockwise, while y grows downwards. At 900, a
    // second line with dx 0 and dy 16 lands about 16 pixels right of the anchor.
    const int px = (int)(ax + dx * cs + dy * sn);
    const int py = (int)(ay - dx * sn + dy * cs);
    TextOutA(dc, px, py, text + lines[k].start, lines[k].length);
  }
  SetTextAlign(dc, old_align);
  return allowed;
}
