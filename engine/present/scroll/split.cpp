// The split view: two panes side by side that scroll across on their own,
// the split bar between them, its box among the pane bars, and the
// inverted bar drawn while the bar is dragged.
#include "core/api/rzwindow.h"
#include "present/api/rzcontrol.h"
#include "present/api/rzinput.h"
#include "present/api/rzpresent.h"
#include "scroll_local.h"

using namespace rzscroll;

namespace {

void bar_rect(RZ_INSTANCE* in, HDC dc, int32_t x) {
  HGDIOBJ brush = SelectObject(dc, GetStockObject(GRAY_BRUSH));
  HGDIOBJ pen = SelectObject(dc, GetStockObject(NULL_PEN));
  // A rectangle drawn without a pen leaves its right and bottom edges: one
  // more pixel each gives the bar its width and the whole height.
  Rectangle(dc, x, 0, x + rzSplitBoxWidth() + 1, in->client_height + 2);
  SelectObject(dc, pen);
  SelectObject(dc, brush);
}

}  // namespace

extern "C" void rzHSplitSet(RZ_INSTANCE* in, int32_t x) {
  if (x < 1) {
    x = 1;
    in->hscroll[1] = 0;
    in->state1 &= ~RZ_SF1_RIGHT_PANE;
  }
  if (x >= in->usable_width) {
    x = 1;
    in->hscroll[1] = 0;
    in->state1 &= ~RZ_SF1_RIGHT_PANE;
  }
  // A new split's right pane continues where the left one ends.
  if (x >= 2 && in->split_position == 0) in->hscroll[1] = rzSplitBoxWidth() + x - 1;
  in->split_position = static_cast<int16_t>(x - 1);
  rzScrollBarsUpdate(in);
  rzSetExtent(in, in->client_width, in->client_height);
  rzBandClipBuildAll(in);
  rzVisibleRowsCompute(in);
  InvalidateRect(in->window, nullptr, TRUE);
}

extern "C" int rzHSplitHitTest(RZ_INSTANCE* in, int32_t x, int32_t y) {
  if (!(in->style & RZ_WS_HSCROLL_ASKED) || preview(in)) return 0;
  HWND box = in->own_bars[3];
  if (!box || !IsWindowVisible(box)) return 0;
  RECT r{};
  GetWindowRect(box, &r);
  POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
  MapWindowPoints(nullptr, in->window, corners, 2);
  r = RECT{corners[0].x + 1, corners[0].y, corners[1].x - 1, corners[1].y};
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

extern "C" void rzSplitBarTrack(RZ_INSTANCE* in, int32_t x, int end) {
  HDC dc = GetDC(in->window);
  if (!dc) return;
  const int old_rop = SetROP2(dc, R2_NOTXORPEN);
  bar_rect(in, dc, in->split_track_x);
  if (!end) {
    if (x < 0) x = 0;
    if (x > in->usable_width) x = in->usable_width;
    in->split_track_x = static_cast<int16_t>(x);
    bar_rect(in, dc, x);
  }
  SetROP2(dc, old_rop);
  ReleaseDC(in->window, dc);
}

extern "C" void rzSplitBarPaint(RZ_INSTANCE* in, RZ_PAINT_CONTEXT* context) {
  if (in->split_position <= 0 || !context || !context->dc) return;
  bar_rect(in, context->dc, in->split_position);
}
