// Device contexts of windows: where they draw on the top-level window's
// surface and what they are clipped to. The drawing module makes the DCs.
#include "rects.h"
#include "wingdi.h"
#include "wm_paint.h"
#include "wm_state.h"
// After winuser.h, which declares the types it uses.
#include "gdi_window.h"

namespace {

// The client area on the screen of a window whose client area's top left
// on the screen is o.
RECT client_at(const WmWindow* w, POINT o) {
  return RECT{o.x, o.y, o.x + w->client.right - w->client.left, o.y + w->client.bottom - w->client.top};
}

void subtract_visible(RectList* clip, const std::vector<HWND>& windows) {
  for (HWND h : windows)
    if (WmWindow* o = wm_window(h); o && (o->style & WS_VISIBLE)) rects_subtract(clip, wm_screen_rect(o));
}

bool dropped_list(const WmWindow* w) { return (w->style & WS_CHILD) && (w->exstyle & WS_EX_TOPMOST); }

// Leaves out of the clip the visible dropped lists (children of the topmost
// style, as a combo box drops) under w that do not hold self: they lie
// above every other window.
bool holds(const WmWindow* a, WmWindow* w) {
  for (; w; w = wm_window(w->parent))
    if (w == a) return true;
  return false;
}

void subtract_dropped(RectList* clip, WmWindow* w, WmWindow* self) {
  for (HWND h : w->children) {
    WmWindow* c = wm_window(h);
    if (!c || !(c->style & WS_VISIBLE)) continue;
    if (dropped_list(c) && !holds(c, self)) rects_subtract(clip, wm_screen_rect(c));
    else subtract_dropped(clip, c, self);
  }
}

// The visible top-level windows from the bottom up, for the screen DC and
// the screenshots of the drawing module.
int screen_top_levels(HWND* tops, RECT* rects, int max) {
  wm_lock();
  std::vector<HWND>& order = wm_desktop()->children;  // the top first
  int n = 0;
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    WmWindow* w = wm_window(*it);
    if (!w || !wm_really_visible(w)) continue;
    if (n < max) tops[n] = *it, rects[n] = wm_screen_rect(w);
    ++n;
  }
  wm_unlock();
  return n;
}

BOOL window_place(HWND hwnd, HWND* top, RECT* on_surface) {
  wm_lock();
  WmWindow* w = hwnd ? wm_window(hwnd) : nullptr;
  if (w && w != wm_desktop()) {
    WmWindow* t = wm_top_level(w);
    RECT base = wm_screen_rect(t);
    *top = t->self;
    *on_surface = rect_offset(wm_screen_rect(w), -base.left, -base.top);
  }
  wm_unlock();
  return w && w != wm_desktop();
}

// Tells the drawing module about the screen as the library loads.
const bool g_screen_hooks = (gdi_set_screen_hooks(screen_top_levels, window_place), true);

}  // namespace

WmDcPlace wm_dc_place(HWND hwnd, DWORD flags, const RectList* within) {
  WmDcPlace place;
  wm_lock();
  WmWindow* w = hwnd ? wm_window(hwnd) : wm_desktop();
  if (!w) {
    wm_unlock();
    return place;
  }
  if (flags & DCX_USESTYLE) {
    if (w->style & WS_CLIPCHILDREN) flags |= DCX_CLIPCHILDREN;
    if (w->style & WS_CLIPSIBLINGS) flags |= DCX_CLIPSIBLINGS;
  }
  WmWindow* top = wm_top_level(w);
  RECT surface = wm_screen_rect(top);
  const POINT origin = wm_client_origin(w);
  RECT base = flags & DCX_WINDOW ? wm_screen_rect(w) : client_at(w, origin);
  place.top = top->self;
  place.origin = POINT{base.left - surface.left, base.top - surface.top};
  if (wm_really_visible(w)) {
    place.clip = {base};
    // A dropped list reaches outside its parents, within its top-level window.
    if (dropped_list(w)) rects_clip(&place.clip, surface);
    else {
      // A parent's client area begins at its child's client area less the
      // child's client offset in it.
      POINT o = origin;
      for (WmWindow *c = w, *a = wm_window(w->parent); a; c = a, a = wm_window(a->parent)) {
        o = POINT{o.x - c->client.left, o.y - c->client.top};
        rects_clip(&place.clip, client_at(a, o));
      }
    }
    subtract_dropped(&place.clip, top, w);
    if (flags & DCX_CLIPCHILDREN) subtract_visible(&place.clip, w->children);
    if (std::vector<HWND>* siblings = (flags & DCX_CLIPSIBLINGS) ? wm_siblings(w) : nullptr) {
      std::vector<HWND> above;
      for (HWND h : *siblings) {
        if (h == w->self) break;
        above.push_back(h);
      }
      subtract_visible(&place.clip, above);
    }
    if (within) {
      // One rectangle (a usual update region) cuts the clip without a list.
      if (within->size() == 1) {
        rects_clip(&place.clip, rect_offset(within->front(), origin.x, origin.y));
      } else {
        RectList on_screen;
        for (const RECT& r : *within) on_screen.push_back(rect_offset(r, origin.x, origin.y));
        rects_clip_to(&place.clip, on_screen);
      }
    }
    for (RECT& r : place.clip) r = rect_offset(r, -surface.left, -surface.top);
  }
  wm_unlock();
  return place;
}

HDC wm_get_dc(HWND hwnd, DWORD flags, const RectList* within) {
  WmDcPlace place = wm_dc_place(hwnd, flags, within);
  if (!place.top) return nullptr;
  return gdi_window_dc(place.top, hwnd ? hwnd : place.top, place.origin, place.clip.data(), (int)place.clip.size());
}

// DCX_INTERSECTRGN and DCX_EXCLUDERGN narrow the clip by a region in screen
// coordinates (as WM_NCPAINT hands one out); the DC takes the region over,
// which is deleted here once applied.
HDC WINAPI GetDCEx(HWND hWnd, HRGN hrgnClip, DWORD flags) {
  if (!hWnd) return gdi_screen_dc();
  if (!IsWindow(hWnd)) return nullptr;
  if (!hrgnClip || !(flags & (DCX_INTERSECTRGN | DCX_EXCLUDERGN))) return wm_get_dc(hWnd, flags, nullptr);
  WmDcPlace place = wm_dc_place(hWnd, flags, nullptr);
  RectList region;
  bool is_region = wm_rgn_rects(hrgnClip, &region);
  if (is_region) DeleteObject(hrgnClip);
  if (!place.top || !is_region) return nullptr;
  RECT surface;
  GetWindowRect(place.top, &surface);
  for (RECT& r : region) r = rect_offset(r, -surface.left, -surface.top);
  if (flags & DCX_INTERSECTRGN)
    rects_clip_to(&place.clip, region);
  else
    for (const RECT& r : region) rects_subtract(&place.clip, r);
  return gdi_window_dc(place.top, hWnd, place.origin, place.clip.data(), (int)place.clip.size());
}

HDC WINAPI GetDC(HWND hWnd) { return GetDCEx(hWnd, nullptr, DCX_CACHE | DCX_USESTYLE); }

HDC WINAPI GetWindowDC(HWND hWnd) { return GetDCEx(hWnd, nullptr, DCX_CACHE | DCX_WINDOW | DCX_USESTYLE); }

int WINAPI ReleaseDC(HWND hWnd, HDC hDC) {
  (void)hWnd;
  return gdi_window_dc_free(hDC) ? 1 : 0;
}

HWND WINAPI WindowFromDC(HDC hDC) { return gdi_window_dc_hwnd(hDC); }
