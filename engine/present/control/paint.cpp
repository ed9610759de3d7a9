// WM_PAINT: the frame around the painter. The update region is painted
// into a memory bitmap of the client's size (straight into the window when
// none can be made), clipped to it, the background filled first; a split
// view is painted once per pane.
#include "core/api/rzdrawing.h"
#include "present/api/rzinput.h"
#include "present/api/rzpaint.h"
#include "present/api/rzcontrol.h"
#include "present/api/rznested.h"
#include "present/api/rzpresent.h"
#include "present/api/rzpreview.h"
#include "present/api/rzscroll.h"

namespace {

void paint_pane(RZ_INSTANCE* in, HDC dc, HRGN clip, int32_t pane, const RECT* paneRect) {
  HRGN part = CreateRectRgnIndirect(paneRect);
  CombineRgn(part, part, clip, RGN_AND);
  SelectClipRgn(dc, part);
  RZ_DRAW_CONTEXT context{};
  context.dc = dc;
  context.screen_dc = dc;
  context.pane = pane;
  context.update_region = part;
  rzPaintControl(in, &context);
  DeleteObject(part);
}

// The window's copy taken when a print job or a crosstab's rebuild began.
void show_snapshot(HDC dc, HBITMAP snapshot) {
  BITMAP b{};
  if (!GetObjectA(snapshot, sizeof b, &b)) return;
  HDC memory = CreateCompatibleDC(dc);
  if (!memory) return;
  HGDIOBJ old = SelectObject(memory, snapshot);
  BitBlt(dc, 0, 0, b.bmWidth, b.bmHeight, memory, 0, 0, SRCCOPY);
  SelectObject(memory, old);
  DeleteDC(memory);
}

}  // namespace

extern "C" HBITMAP rzWindowCopy(HWND window, int32_t w, int32_t h) {
  HDC window_dc = GetDC(window);
  if (!window_dc) return nullptr;
  HBITMAP bitmap = nullptr;
  if (w > 0 && h > 0) {
    HDC memory = CreateCompatibleDC(window_dc);
    bitmap = memory ? CreateCompatibleBitmap(window_dc, w, h) : nullptr;
    if (bitmap) {
      HGDIOBJ old = SelectObject(memory, bitmap);
      // A copy at the same size: a plain block transfer, no resampling.
      BitBlt(memory, 0, 0, w, h, window_dc, 0, 0, SRCCOPY);
      SelectObject(memory, old);
    }
    if (memory) DeleteDC(memory);
  }
  ReleaseDC(window, window_dc);
  return bitmap;
}

extern "C" LRESULT rzOnPaint(RZ_INSTANCE* in, HDC given) {
  HWND window = in->window;
  HRGN update = CreateRectRgn(0, 0, 0, 0);
  GetUpdateRgn(window, update, FALSE);
  PAINTSTRUCT ps{};
  RECT box{};
  HDC dc = given;
  if (given) {
    GetUpdateRect(window, &box, FALSE);
    ValidateRect(window, nullptr);
  } else {
    dc = BeginPaint(window, &ps);
    box = ps.rcPaint;
  }
  const int32_t width = in->client_width, height = in->client_height;
  auto finish = [&] {
    if (given) ValidateRect(window, nullptr);
    else EndPaint(window, &ps);
    DeleteObject(update);
    return LRESULT{0};
  };
  if (in->state1 & RZ_SF1_MINIMIZED) {
    DrawIcon(dc, 0, 0, in->icon);
    return finish();
  }
  // A crosstab being rebuilt by a retrieval shows what it showed before.
  if (in->presentation_style == RZ_STYLE_CROSSTAB && in->crosstab_snapshot) {
    rzFillBackground(in, dc, &box);
    show_snapshot(dc, in->crosstab_snapshot);
    return finish();
  }
  if ((in->state1 & RZ_SF1_PRINTER_DC) || width < 1 || height < 1) {
    rzFillBackground(in, dc, &box);
    // While printing, the window shows what it showed when the job began.
    if ((in->state1 & RZ_SF1_PRINTER_DC) && in->print_snapshot) show_snapshot(dc, in->print_snapshot);
    return finish();
  }
  const DWORD oldLimit = GdiSetBatchLimit(100);
  HDC memory = CreateCompatibleDC(dc);
  HBITMAP bitmap = memory ? CreateCompatibleBitmap(dc, width, height) : nullptr;
  HDC target = dc;
  HGDIOBJ oldBitmap = nullptr;
  if (bitmap) {
    oldBitmap = SelectObject(memory, bitmap);
    target = memory;
  }
  SetMapMode(target, MM_TEXT);
  // The nested reports' children may be wider than their objects: the
  // content width and the scroll ranges follow them.
  if ((in->state2 & RZ_SF2_HAS_NESTED) && !(in->state2 & RZ_SF2_NESTED) && rzNestedWidthGrow(in))
    rzScrollBarsUpdate(in);
  // The in-place edit waiting for its place takes it now; moving it may add
  // to the update region.
  if (in->state1 & RZ_SF1_EDIT_PLACEMENT) rzEditPlace(in);
  HRGN again = CreateRectRgn(0, 0, 0, 0);
  if (GetUpdateRgn(window, again, FALSE) > NULLREGION) {
    CombineRgn(update, update, again, RGN_OR);
    RECT more{};
    GetRgnBox(update, &more);
    UnionRect(&box, &box, &more);
    if (box.left < 0) box.left = 0;
    if (box.top < 0) box.top = 0;
  } else if (GetRgnBox(update, &box) == NULLREGION) {
    // Nothing was invalid (a paint asked with a device context): all of it.
    SetRect(&box, 0, 0, width, height);
    SetRectRgn(update, 0, 0, width, height);
  }
  DeleteObject(again);
  SelectClipRgn(target, update);
  rzFillBackground(in, target, &box);
  const int32_t split = in->split_position;
  if (in->state1 & RZ_SF1_PRINT_PREVIEW) {
    // The preview's newspaper columns are painted one by one.
    struct Whole {
      RZ_INSTANCE* in;
      HDC target;
      HRGN update;
      RECT all;
    } whole{in, target, update, {0, 0, width, height}};
    rzPreviewColumnsPaint(
        in, [](void* p) {
          auto* w = static_cast<Whole*>(p);
          paint_pane(w->in, w->target, w->update, 0, &w->all);
        },
        &whole);
  } else if (split > 0) {
    const RECT left{0, 0, split, height};
    paint_pane(in, target, update, 0, &left);
    const RECT right{split, 0, width, height};
    paint_pane(in, target, update, 1, &right);
    SelectClipRgn(target, update);
    RZ_DRAW_CONTEXT bar{};
    bar.dc = bar.screen_dc = target;
    rzSplitBarPaint(in, &bar);
  } else {
    const RECT all{0, 0, width, height};
    paint_pane(in, target, update, 0, &all);
  }
  if (bitmap) {
    if (given) SelectClipRgn(dc, update);
    BitBlt(dc, 0, 0, width, height, memory, 0, 0, SRCCOPY);
    SelectObject(memory, oldBitmap);
    DeleteObject(bitmap);
  }
  if (memory) DeleteDC(memory);
  GdiSetBatchLimit(oldLimit);
  return finish();
}
