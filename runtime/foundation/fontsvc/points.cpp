// A logical font's size in points on a device.
#include <stdlib.h>

#include "shfont.h"

namespace {

// a * b / c rounded half away from zero; -1 for c 0.
int mul_div(int a, int b, int c) {
  if (c == 0) return -1;
  long long p = (long long)a * b;
  long long q = (llabs(p) + llabs(c) / 2) / llabs(c);
  return (int)((p < 0) != (c < 0) ? -q : q);
}

}  // namespace

int KVAPI shFontLogfontToPoint(HDC dc, const LOGFONTA* font) {
  if (!font) return 0;
  // A memory DC of the screen has the screen's resolution.
  HDC screen = dc ? nullptr : CreateCompatibleDC(nullptr);
  HDC target = dc ? dc : screen;
  HFONT made = CreateFontIndirectA(font);
  HGDIOBJ old = SelectObject(target, made);
  TEXTMETRICA tm{};
  GetTextMetricsA(target, &tm);
  const int per_inch = GetDeviceCaps(target, LOGPIXELSY);
  SelectObject(target, old);
  DeleteObject(made);
  if (screen) DeleteDC(screen);
  return mul_div(tm.tmHeight - tm.tmInternalLeading, 72, per_inch);
}
