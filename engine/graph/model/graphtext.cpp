// Graph text: tilde escapes, rotated extents, measuring and cutting lines.
#include <math.h>
#include <string.h>

#include "graph/api/bgrtext.h"
#include "kvcrt.h"

namespace {

// The graph's degree-to-radian factor (3.141592 / 180).
const double kRadians = 0.01745328888888889;

bool lead(const char* p) { return _ismbblead((unsigned char)p[0]) && p[1]; }

int digit(char c, int base) {
  int v;
  if (c >= '0' && c <= '9') v = c - '0';
  else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
  else return -1;
  return v < base ? v : -1;
}

// The value of up to count digits of base at *p, moving *p past them.
int number(const char** p, int base, int count) {
  int value = 0;
  for (int d; count > 0 && (d = digit(**p, base)) >= 0; count--, (*p)++) value = value * base + d;
  return value;
}

// The character an escape after "~" at *p stands for (moving *p past it),
// or -1 for "the character at *p itself".
int escape(const char** p) {
  const char c = **p;
  switch (c) {
    case 'b': (*p)++; return 8;
    case 'n': (*p)++; return 10;
    case 't': (*p)++; return 9;
    case 'r': (*p)++; return 13;
    case 'f': case 'F': case 'v': case 'V': (*p)++; return 11;
    case 'h': (*p)++; return number(p, 16, 2);
    case 'o': (*p)++; return number(p, 8, 3);
    default:
      if (c >= '0' && c <= '9') return number(p, 10, 3) % 256;
      return -1;
  }
}

// The widths of the 256 single-byte codes of the selected font.
bool char_widths(HDC dc, INT widths[256]) { return GetCharWidthA(dc, 0, 255, widths) != 0; }

// The advance of the character at p (one or two bytes, n set to which).
int32_t advance(HDC dc, const INT widths[256], const char* p, int* n) {
  if (lead(p)) {
    *n = 2;
    SIZE s{};
    return GetTextExtentPoint32A(dc, p, 2, &s) ? s.cx : 0;
  }
  *n = 1;
  return widths[(unsigned char)*p];
}

}  // namespace

int32_t BgrExpandTildes(const char* text, char* out, int32_t size) {
  int32_t n = 0;
  if (size < 1) return 0;
  const char* p = text ? text : "";
  while (*p) {
    char piece[2];
    int length = 1;
    if (lead(p)) {
      piece[0] = p[0];
      piece[1] = p[1];
      length = 2;
      p += 2;
    } else if (*p == '~' && p[1]) {
      p++;
      const int c = escape(&p);
      if (c < 0) {
        if (lead(p)) {
          piece[0] = p[0];
          piece[1] = p[1];
          length = 2;
          p += 2;
        } else {
          piece[0] = *p++;
        }
      } else if (c == 0) {
        continue;
      } else {
        piece[0] = (char)c;
      }
    } else {
      piece[0] = *p++;
    }
    if (n + length > size - 1) {
      // An escape may have made a lead byte: the cut keeps whole characters
      // of the expanded text.
      int32_t whole = 0;
      for (int32_t step; whole < n && whole + (step = _ismbblead((unsigned char)out[whole]) ? 2 : 1) <= n;)
        whole += step;
      n = whole;
      break;
    }
    memcpy(out + n, piece, length);
    n += length;
  }
  out[n] = 0;
  return n;
}

int32_t BgrNormalEscapement(int32_t escapement) {
  int32_t e = escapement % 3600;
  return e < 0 ? e + 3600 : e;
}

void BgrRotatedExtent(int32_t escapement, int32_t w, int32_t h, int32_t* width, int32_t* height) {
  const int32_t e = BgrNormalEscapement(escapement);
  if (e == 0 || e == 1800) {
    *width = w;
    *height = h;
  } else if (e == 900 || e == 2700) {
    *width = h;
    *height = w;
  } else {
    const double a = e * 0.1 * kRadians, b = (e * 0.1 + 90) * kRadians;
    *width = (int32_t)(fabs(cos(a) * w) + 0.5) + (int32_t)(fabs(cos(b) * h) + 0.5);
    *height = (int32_t)(fabs(sin(a) * w) + 0.5) + (int32_t)(fabs(sin(b) * h) + 0.5);
  }
}

int32_t BgrLineCount(const char* expanded) {
  int32_t lines = 1;
  for (const char* p = expanded; p && *p; p += lead(p) ? 2 : 1)
    if (*p == '\n') lines++;
  return lines;
}

int32_t BgrMeasureLines(HDC dc, const char* expanded, int32_t* width, int32_t* height) {
  *width = *height = 0;
  if (!expanded || !*expanded) return 1;
  INT widths[256];
  TEXTMETRICA tm{};
  if (!char_widths(dc, widths) || !GetTextMetricsA(dc, &tm)) return -2;
  int32_t line = 0, widest = 0;
  for (const char* p = expanded; *p;) {
    int n = 1;
    if (*p == '\n') line = 0;
    else if (*p != '\r') line += advance(dc, widths, p, &n);
    if (line > widest) widest = line;
    p += n;
  }
  *width = widest;
  *height = BgrLineCount(expanded) * (tm.tmHeight + tm.tmExternalLeading);
  return 0;
}

int32_t BgrFitToWidth(HDC dc, const char* expanded, int32_t available) {
  INT widths[256];
  if (!char_widths(dc, widths)) return -2;
  int32_t used = 0, bytes = 0;
  for (const char* p = expanded; p && *p && *p != '\n' && *p != '\r';) {
    int n = 1;
    used += advance(dc, widths, p, &n);
    if (used > available) break;
    bytes += n;
    p += n;
  }
  return bytes;
}
