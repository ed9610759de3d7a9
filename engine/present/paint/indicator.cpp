// The current-row indicator on screen: its picture at the row's offsets,
// or a focus rectangle around the row.
#include "core/api/rzdrawing.h"
#include "paint_local.h"
#include "present/api/rzcontrol.h"
#include "present/api/rzlayout.h"
#include "present/api/rzpaint.h"
#include "rows/api/rzrowstore.h"

extern "C" void rzPaintRowIndicator(RZ_INSTANCE* in, RZ_PAINT_CONTEXT* c) {
  if (!rz_paint_on_screen(in) || !in->row_store) return;
  RECT row;
  if (!rzRowRect(in, &row, in->row_store->currentRow)) return;
  const uint32_t kind = in->row_indicator.kind;
  if (kind != RZ_ROW_INDICATOR_FOCUS) {
    HBITMAP picture = in->row_indicator.bitmap;
    if (!picture) return;
    BITMAP bm{};
    GetObjectA(picture, sizeof bm, &bm);
    const int32_t x = row.left + in->row_indicator.x - in->hscroll[0];
    const int32_t y = row.top + in->row_indicator.y;
    RECT at = {x, y, x + bm.bmWidth, y + bm.bmHeight};
    if (c->update_region && !RectInRegion(c->update_region, &at)) return;
    // The picture as the engine's pictures are drawn: copied as it is.
    HDC memory = CreateCompatibleDC(c->dc);
    HGDIOBJ before = SelectObject(memory, picture);
    BitBlt(c->dc, x, y, bm.bmWidth, bm.bmHeight, memory, 0, 0, SRCCOPY);
    SelectObject(memory, before);
    DeleteDC(memory);
    return;
  }
  // One pixel higher: the top edge on the pixel above the row, which its
  // clip includes, the bottom edge on the row's last pixel but one, which
  // the next row's clip leaves alone.
  OffsetRect(&row, 0, -1);
  rzDrawFocusRect(in, c->dc, &row);
}
