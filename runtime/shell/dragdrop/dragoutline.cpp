// The outline of a dragged control: its window rectangle, or the frame of
// the region of its dragged items at the rectangle's origin, drawn with the
// XOR raster operation in the runtime window enclosing the window under the
// pointer, so that drawing it again erases it. A move erases it where it was
// last drawn and draws it again shifted by the pointer's movement.
#include <cstring>
#include <initializer_list>

#include "shell/api/fnactive.h"
#include "fndrag.h"
#include "shell/api/fnrtctx.h"

namespace {

// Per thread: each session thread drags on its own.
thread_local HWND outline_window;  // where the outline was last drawn
thread_local bool outline_visible;

// The one-pixel frame inside a region's edges: what it loses when it
// shrinks by a pixel from each side.
HRGN frame_of(HRGN region) {
  HRGN frame = CreateRectRgn(0, 0, 0, 0), inner = CreateRectRgn(0, 0, 0, 0), moved = CreateRectRgn(0, 0, 0, 0);
  CombineRgn(inner, region, nullptr, RGN_COPY);
  for (POINT d : {POINT{1, 0}, POINT{-1, 0}, POINT{0, 1}, POINT{0, -1}}) {
    CombineRgn(moved, region, nullptr, RGN_COPY);
    OffsetRgn(moved, d.x, d.y);
    CombineRgn(inner, inner, moved, RGN_AND);
  }
  CombineRgn(frame, region, inner, RGN_DIFF);
  DeleteObject(inner);
  DeleteObject(moved);
  return frame;
}

void draw(const FN_RTCONTEXT* rt, HWND window) {
  HDC dc = GetDCEx(window, nullptr, DCX_CACHE | DCX_CLIPSIBLINGS);
  if (!dc) return;
  const int old_rop = SetROP2(dc, R2_XORPEN);
  if (rt->drag_region) {
    HRGN frame = frame_of(rt->drag_region);
    OffsetRgn(frame, rt->outline.left, rt->outline.top);
    HGDIOBJ old_brush = SelectObject(dc, rt->halftone_brush);
    PaintRgn(dc, frame);
    SelectObject(dc, old_brush);
    DeleteObject(frame);
  } else {
    HGDIOBJ old_pen = SelectObject(dc, rt->outline_pen);
    HGDIOBJ old_brush = SelectObject(dc, GetStockObject(HOLLOW_BRUSH));
    Rectangle(dc, rt->outline.left, rt->outline.top, rt->outline.right, rt->outline.bottom);
    SelectObject(dc, old_brush);
    SelectObject(dc, old_pen);
  }
  SetROP2(dc, old_rop);
  ReleaseDC(window, dc);
}

// The outline and the hot spot move into the client coordinates of another
// window, then by the pointer's movement since the last drawing.
void follow_pointer(FN_RTCONTEXT* rt, HWND window) {
  if (outline_window && outline_window != window) {
    MapWindowPoints(outline_window, window, (POINT*)&rt->outline, 2);
    MapWindowPoints(outline_window, window, &rt->hot_spot, 1);
  }
  POINT p;
  GetCursorPos(&p);
  ScreenToClient(window, &p);
  OffsetRect(&rt->outline, p.x - rt->hot_spot.x, p.y - rt->hot_spot.y);
  rt->hot_spot = p;
  outline_window = window;
}

}  // namespace

HWND fn_drag_frame(HWND window) {
  for (HWND w = window; w; w = GetParent(w)) {
    char name[8] = "";
    GetClassNameA(w, name, sizeof name);
    if (std::strncmp(name, "FNWN", 4) == 0) return w;
  }
  return nullptr;
}

void fn_drag_outline(HWND window, int32_t state) {
  FN_RTCONTEXT* rt = FN_WndRtContext(window);
  if (!rt || (!rt->outline_pen && !rt->drag_region)) return;
  switch (state) {
    case FN_DRAGFB_PREPARE: {
      HWND frame = fn_drag_frame(rt->drag_window);
      if (!frame) return;
      GetWindowRect(rt->drag_window, &rt->outline);
      MapWindowPoints(nullptr, frame, (POINT*)&rt->outline, 2);
      GetCursorPos(&rt->hot_spot);
      ScreenToClient(frame, &rt->hot_spot);
      outline_window = frame;
      outline_visible = false;
      return;
    }
    case FN_DRAGFB_SHOW:
    case FN_DRAGFB_MOVE: {
      HWND frame = fn_drag_frame(window);
      if (!frame) return;
      if (outline_visible) draw(rt, outline_window);
      follow_pointer(rt, frame);
      draw(rt, frame);
      outline_visible = true;
      return;
    }
    case FN_DRAGFB_HIDE:
    case FN_DRAGFB_OFF:
      if (outline_visible && outline_window) draw(rt, outline_window);
      outline_visible = false;
      return;
    case FN_DRAGFB_END:
      outline_visible = false;
      outline_window = nullptr;
      return;
    default: return;
  }
}

HWND fn_drag_outline_shown(void) { return outline_visible ? outline_window : nullptr; }
