// One grid line: a solid one-pixel pen; on a printer that draws pattern
// rectangles a black one at least one device pixel across, sent as an
// escape.
#include "core/api/rzdrawing.h"

extern "C" void rzDrawGridLine(RZ_INSTANCE*, HDC dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2, COLORREF color,
                               int pattern_rects) {
  if (pattern_rects) {
    DRAWPATRECT r = {{x1, y1}, {x2 - x1, y2 - y1}, 0, 0};
    if (x1 == x2 && y1 != y2)
      r.ptSize.x = 1;
    else if (y1 == y2 && x1 != x2)
      r.ptSize.y = 1;
    Escape(dc, DRAWPATTERNRECT, sizeof r, reinterpret_cast<LPCSTR>(&r), nullptr);
    return;
  }
  HPEN pen = CreatePen(PS_SOLID, 1, color);
  HGDIOBJ previous = SelectObject(dc, pen);
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
  // The pen is deselected before it goes: a pen still selected is not deleted.
  SelectObject(dc, previous);
  DeleteObject(pen);
}
