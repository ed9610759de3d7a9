// A logical font's size in points on a device.
#include "shfont.h"
#include "winmuldiv.h"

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
  return MulDiv(tm.tmHeight - tm.tmInternalLeading, 72, per_inch);
}
