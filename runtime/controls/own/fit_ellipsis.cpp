// The longest prefix that fits with "...": a binary search over the byte
// length, moved back to a character boundary; alignment and the XOR line.
#include "fit_ellipsis.h"

#include <cstring>

namespace {
constexpr char kDots[] = "...";
constexpr int kMaxPrefix = 256;

int width_of(HDC dc, const char* text, int length) {
  SIZE size = {};
  GetTextExtentPoint32A(dc, text, length, &size);
  return size.cx;
}

// The start of the character that holds byte end, or end when it starts one.
int boundary(const char* text, int end) {
  int at = 0;
  while (at < end) {
    const int step = IsDBCSLeadByte((BYTE)text[at]) && text[at + 1] != 0 ? 2 : 1;
    if (at + step > end) break;
    at += step;
  }
  return at;
}

int first_char_length(const char* text) { return IsDBCSLeadByte((BYTE)text[0]) && text[1] != 0 ? 2 : 1; }
}  // namespace

int fit_ellipsis(HDC dc, const char* text, int width, char* out) {
  if (text == nullptr) text = "";
  const int length = (int)strlen(text);
  if (width_of(dc, text, length) <= width) {
    const int kept = length < kFitBuffer - 1 ? length : boundary(text, kFitBuffer - 1);
    memcpy(out, text, kept);
    out[kept] = 0;
    return kept;
  }
  const int room = width - width_of(dc, kDots, 3);
  int low = 0, high = length < kMaxPrefix ? length : kMaxPrefix;
  while (low < high) {
    const int mid = (low + high + 1) / 2;
    if (width_of(dc, text, mid) <= room)
      low = mid;
    else
      high = mid - 1;
  }
  int kept = boundary(text, low);
  if (kept == 0 && length > 0) kept = first_char_length(text);
  memcpy(out, text, kept);
  memcpy(out + kept, kDots, sizeof kDots);
  return kept + 3;
}

UINT format_align(int fmt) {
  switch (fmt & 3) {
    case 1:
      return DT_RIGHT;
    case 2:
      return DT_CENTER;
    default:
      return DT_LEFT;
  }
}

void xor_line(HWND window, int x, int top, int bottom) {
  HDC dc = GetDC(window);
  const int mode = SetROP2(dc, R2_XORPEN);
  HGDIOBJ old = SelectObject(dc, GetStockObject(WHITE_PEN));
  MoveToEx(dc, x, top, nullptr);
  LineTo(dc, x, bottom);
  SelectObject(dc, old);
  SetROP2(dc, mode);
  ReleaseDC(window, dc);
}
