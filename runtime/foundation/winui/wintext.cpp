// Word-wrapped text: lines broken after spaces and between double-byte
// characters, aligned or justified, clipped to a region and a bottom limit.
#include <limits.h>
#include <string.h>

#include <algorithm>

#include "fjstr.h"
#include "shwinui.h"

namespace {

bool is_break(char c) { return c == '\r' || c == '\n'; }

int char_len(const char* text, int i) { return fmbsbtype(text, i) == FMBS_LEAD && text[i + 1] ? 2 : 1; }

int width_of(HDC dc, const char* s, int n) {
  SIZE size{0, 0};
  if (n > 0) GetTextExtentPoint32A(dc, s, n, &size);
  return size.cx;
}

// The end of the word starting at i: after a space, before a line break,
// after a double-byte character.
int word_end(const char* text, int i) {
  while (text[i] && !is_break(text[i])) {
    int n = char_len(text, i);
    char c = text[i];
    i += n;
    if (c == ' ' || n == 2) break;
  }
  return i;
}

// The length without trailing spaces.
int trimmed(const char* s, int n) {
  while (n > 0 && s[n - 1] == ' ') --n;
  return n;
}

struct Line {
  int start, length;
  bool wrapped;  // ended because the next word did not fit
};

// The next line from i (leading spaces skipped); i moves behind it.
Line next_line(HDC dc, const char* text, int& i, int width) {
  while (text[i] == ' ') ++i;
  Line line{i, 0, false};
  int end = i;
  while (text[end] && !is_break(text[end])) {
    int next = word_end(text, end);
    if (end > line.start && width_of(dc, text + line.start, trimmed(text + line.start, next - line.start)) > width) {
      line.wrapped = true;
      break;
    }
    end = next;
  }
  line.length = trimmed(text + line.start, end - line.start);
  i = end;
  return line;
}

// Draws a justified line: the extra width goes to its spaces, left to right.
// Spaces are single bytes and never a trail byte.
void draw_justified(HDC dc, int x, int y, const char* s, int n, int extra) {
  const int gaps = (int)std::count(s, s + n, ' ');
  if (gaps == 0) {
    TextOutA(dc, x, y, s, n);
    return;
  }
  const int space = width_of(dc, " ", 1);
  int from = 0, gap = 0;
  for (int k = 0; k <= n; ++k) {
    if (k < n && s[k] != ' ') continue;
    TextOutA(dc, x, y, s + from, k - from);
    x += width_of(dc, s + from, k - from);
    if (k < n) x += space + extra / gaps + (gap++ < extra % gaps ? 1 : 0);
    from = k + 1;
  }
}

}  // namespace

int KVAPI shWinDrawText(HDC dc, const char* text, int, const RECT* rect, UINT format, HRGN clip) {
  if (!dc || !text || !rect) return 0;
  const bool measuring = (format & SH_WDT_MEASURE) != 0;
  const bool clipping = !measuring && !(format & SH_WDT_NOCLIP);
  const int saved = SaveDC(dc);
  if (clipping && clip) {
    HRGN r = CreateRectRgnIndirect(rect);
    CombineRgn(r, clip, r, RGN_AND);
    SelectClipRgn(dc, r);
    DeleteObject(r);
  }
  const int bottom = (!clipping || rect->bottom < 0) ? INT_MAX : rect->bottom;
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  const int width = rect->right - rect->left;
  int y = rect->top, lines = 0, i = 0;
  while (text[i]) {
    Line line = next_line(dc, text, i, width);
    if (!measuring && line.length > 0) {
      const char* s = text + line.start;
      int w = width_of(dc, s, line.length);
      int x = rect->left;
      if (format & SH_WDT_RIGHT)
        x = rect->right - w;
      else if (format & SH_WDT_CENTER)
        x = rect->left + (width - w) / 2;
      if (x < rect->left) x = rect->left;
      if ((format & SH_WDT_JUSTIFY) && line.wrapped && w < width)
        draw_justified(dc, x, y, s, line.length, width - w);
      else
        TextOutA(dc, x, y, s, line.length);
    }
    ++lines;
    y += tm.tmHeight;
    // A break ends the line: CR LF counts once.
    if (text[i] == '\r' && text[i + 1] == '\n')
      i += 2;
    else if (is_break(text[i]))
      ++i;
    if (y >= bottom) break;
  }
  RestoreDC(dc, saved);
  if (clipping && clip) SelectClipRgn(dc, clip);
  return lines * tm.tmHeight;
}
