// The line between the panes of a split view: dotted on the screen, in the
// window colour and black (white on a black window), solid on a printer.
#include "core/api/rzdrawing.h"
#include "core/api/rzlibrary.h"

namespace {

// The engine's 8 x 8 monochrome patterns: columns alternating (every row
// 0x55) for a horizontal line, rows alternating for a vertical one.
constexpr int kDotsAcross = 1;
constexpr int kDotsDown = 2;

// A monochrome pattern brush of the 8 x 8 bitmap resource, its white pixels
// the 1 bits, so that drawing maps them to the device's text and background
// colours. The bitmap is copied onto a monochrome one: a bitmap resource is
// loaded in the screen's colours.
HBRUSH pattern_brush(int resource) {
  HBITMAP loaded = LoadBitmapA(rzLibrary()->module, MAKEINTRESOURCEA(resource));
  if (!loaded) return nullptr;
  HBITMAP mono = CreateBitmap(8, 8, 1, 1, nullptr);
  HDC from = CreateCompatibleDC(nullptr), to = CreateCompatibleDC(nullptr);
  HGDIOBJ old_from = SelectObject(from, loaded), old_to = SelectObject(to, mono);
  SetBkColor(from, RGB(255, 255, 255));
  BitBlt(to, 0, 0, 8, 8, from, 0, 0, SRCCOPY);
  SelectObject(from, old_from);
  SelectObject(to, old_to);
  DeleteDC(from);
  DeleteDC(to);
  DeleteObject(loaded);
  HBRUSH brush = mono ? CreatePatternBrush(mono) : nullptr;
  if (mono) DeleteObject(mono);
  return brush;
}

}  // namespace

extern "C" void rzDrawSplitLine(RZ_INSTANCE* in, HDC dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const COLORREF window = GetSysColor(COLOR_WINDOW);
  const bool black_window = window == RGB(0, 0, 0);
  if (in->state1 & RZ_SF1_PRINTER_DC) {
    HGDIOBJ previous = SelectObject(dc, GetStockObject(black_window ? WHITE_PEN : BLACK_PEN));
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
    SelectObject(dc, previous);
    return;
  }
  const bool vertical = y1 != y2;
  HBRUSH brush = pattern_brush(vertical ? kDotsDown : kDotsAcross);
  if (!brush) return;
  COLORREF text = SetTextColor(dc, black_window ? RGB(255, 255, 255) : RGB(0, 0, 0));
  COLORREF back = SetBkColor(dc, window);
  HGDIOBJ previous = SelectObject(dc, brush);
  if (vertical)
    PatBlt(dc, x1, y1, 1, y2 - y1, PATCOPY);
  else
    PatBlt(dc, x1, y1, x2 - x1, 1, PATCOPY);
  SelectObject(dc, previous);
  SetBkColor(dc, back);
  SetTextColor(dc, text);
  DeleteObject(brush);
}
