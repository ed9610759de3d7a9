// The focus rectangle, drawn in black on white whatever the device's
// current colours and objects, and only where a person looks at the screen.
#include "core/api/rzdrawing.h"

extern "C" void rzDrawFocusRect(RZ_INSTANCE* in, HDC dc, const RECT* rect) {
  if (in->state1 & (RZ_SF1_PRINTER_DC | RZ_SF1_PRINT_PREVIEW | RZ_SF1_NO_FOCUS_RECT)) return;
  if (in->state2 & RZ_SF2_SCREEN_TEXT_METRICS) return;
  int mode = SetBkMode(dc, OPAQUE);
  HGDIOBJ brush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
  HGDIOBJ pen = SelectObject(dc, GetStockObject(BLACK_PEN));
  COLORREF back = SetBkColor(dc, RGB(255, 255, 255));
  COLORREF text = SetTextColor(dc, RGB(0, 0, 0));
  DrawFocusRect(dc, rect);
  SetTextColor(dc, text);
  SetBkColor(dc, back);
  SelectObject(dc, pen);
  SelectObject(dc, brush);
  SetBkMode(dc, mode);
}
