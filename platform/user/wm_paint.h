// Update regions between the window manager's parts.
#ifndef KV_USER_WM_PAINT_H
#define KV_USER_WM_PAINT_H
#include "rects.h"
#include "wm_state.h"

// A private DCX_ flag: the children and siblings are clipped as the
// window's WS_CLIPCHILDREN and WS_CLIPSIBLINGS say.
#define DCX_USESTYLE 0x00010000L

// With the lock held: the whole client area of w is to be painted, its
// background erased and its frame drawn (unless WM_SETREDRAW turned it off).
void wm_invalidate_all(WmWindow* w);
// With the lock held: the rectangle (client coordinates) of w is to be
// painted and erased.
void wm_invalidate_part(WmWindow* w, const RECT& r);
// With the lock held: does a window of q need painting? The first one in
// the window table's order (parents before the children they were made
// before), or nullptr.
HWND wm_paint_due(WmQueue* q, HWND filter);

// WM_SETREDRAW: off drops the update region and stops invalidation and
// painting; on paints nothing by itself.
void wm_set_redraw(HWND hwnd, bool on);
// WM_NCPAINT of the default window procedure: the caption active as given
// (WM_NCACTIVATE), else when the window is the active one.
void wm_draw_frame(HWND hwnd, int active = -1);
// Draws the menu bar of hwnd into its place (window coordinates of the DC):
// the window's menu, or COLOR_MENU where the window has room for a bar but no
// menu. A test may put a watcher in its place.
extern void (*wm_menu_bar_painter)(HWND hwnd, HDC dc, const RECT* bar);
// WM_ERASEBKGND of the default window procedure: TRUE when erased.
LRESULT wm_erase_background(HWND hwnd, HDC dc, HBRUSH brush);

// Where a DC of hwnd (GetDCEx flags) draws on its top-level window's
// surface: the surface point of its origin and the clip, surface
// coordinates; within (client coordinates) narrows the clip further.
struct WmDcPlace {
  HWND top = nullptr;
  POINT origin = {0, 0};
  RectList clip;
};
WmDcPlace wm_dc_place(HWND hwnd, DWORD flags, const RectList* within);
// A DC for hwnd placed as wm_dc_place says; nullptr when none can be made.
HDC wm_get_dc(HWND hwnd, DWORD flags, const RectList* within);

// The rectangles of a GDI region (they do not overlap; FALSE when rgn is no
// region), and a new region of rectangles that do not overlap (nullptr when
// out of memory).
bool wm_rgn_rects(HRGN rgn, RectList* out);
HRGN wm_rgn_of_rects(const RectList& rects);

#endif
