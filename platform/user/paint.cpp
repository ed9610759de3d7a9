// Update regions and the painting messages: InvalidateRect, ValidateRect,
// RedrawWindow, UpdateWindow, BeginPaint, EndPaint and when WM_PAINT is due.
// Regions are lists of rectangles; the region arguments give theirs.
#include <span>

#include "errhandlingapi.h"
#include "rects.h"
#include "winerror.h"
#include "wm_input.h"
#include "wm_paint.h"
#include "wm_state.h"
// After winuser.h, which declares the types it uses.
#include "gdi_window.h"

namespace {

RECT client_box(const WmWindow* w) {
  return RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
}

bool paints(const WmWindow* w) { return !w->update.empty() || w->internal || w->frame; }

// The rectangles an update names (client coordinates, not overlapping);
// all: the whole client area.
struct Parts {
  std::span<const RECT> rects;
  bool all = false;
};
constexpr Parts kAll = {{}, true};

// The parts of an update inside a window's client area: one rectangle (the
// usual case) is kept without a list.
struct ClientParts {
  RECT one = {0, 0, 0, 0};
  RectList many;
  std::span<const RECT> rects;

  ClientParts(const Parts& parts, const RECT& box) {
    if (!parts.all && parts.rects.size() != 1) {
      many.assign(parts.rects.begin(), parts.rects.end());
      rects_clip(&many, box);
      rects = many;
      return;
    }
    one = parts.all ? box : rect_intersect(parts.rects.front(), box);
    rects = std::span<const RECT>(&one, rect_empty(one) ? 0 : 1);
  }
  ClientParts(const ClientParts&) = delete;
  ClientParts& operator=(const ClientParts&) = delete;
};

// With the lock held: adds parts to the update region of w, and to its
// children's unless it clips them or the flags say otherwise.
void invalidate(WmWindow* w, const Parts& parts, UINT flags) {
  if (!wm_really_visible(w) || w->no_redraw) return;
  const ClientParts inside(parts, client_box(w));
  const std::span<const RECT> part = inside.rects;
  if (flags & RDW_INVALIDATE) {
    for (const RECT& r : part) rects_add(&w->update, r);
    if ((flags & RDW_ERASE) && !part.empty()) w->erase = true;
    if (flags & RDW_FRAME) w->frame = true;
  }
  if (flags & RDW_INTERNALPAINT) w->internal = true;
  if (flags & RDW_VALIDATE) {
    // Validating the whole window validates its frame too.
    if (!parts.all)
      for (const RECT& r : part) rects_subtract(&w->update, r);
    else
      w->update.clear();
    if (w->update.empty()) w->erase = false;
    if (parts.all || (flags & RDW_NOFRAME)) w->frame = false;
  }
  if (flags & RDW_NOERASE) w->erase = false;
  if (flags & RDW_NOINTERNALPAINT) w->internal = false;
  if (paints(w)) wm_queue_wake(w->queue, QS_PAINT);
  bool children = flags & RDW_ALLCHILDREN || (!(flags & RDW_NOCHILDREN) && !(w->style & WS_CLIPCHILDREN));
  if (!children) return;
  for (HWND h : w->children) {
    WmWindow* c = wm_window(h);
    if (!c) continue;
    // The parts in the child's client coordinates (one rectangle, the
    // usual part, is cut without a list).
    RECT one;
    RectList many;
    std::span<RECT> in_child;
    if (part.size() == 1) {
      one = rect_intersect(part.front(), c->client);
      in_child = std::span<RECT>(&one, rect_empty(one) ? 0 : 1);
    } else {
      many.assign(part.begin(), part.end());
      rects_clip(&many, c->client);
      in_child = many;
    }
    if (in_child.empty() && !(flags & RDW_VALIDATE)) continue;
    for (RECT& r : in_child) r = rect_offset(r, -c->client.left, -c->client.top);
    invalidate(c, parts.all ? kAll : Parts{in_child}, flags);
  }
}

// With the lock held: the first window of the tree under w (w first) that
// needs painting and passes the filter.
HWND first_due(WmWindow* w, WmQueue* q, HWND filter) {
  if (w->queue == q && paints(w) && wm_really_visible(w) && !w->no_redraw && wm_filter_matches(filter, w->self))
    return w->self;
  for (HWND h : w->children)
    if (WmWindow* c = wm_window(h))
      if (HWND due = first_due(c, q, filter)) return due;
  return nullptr;
}

BOOL redraw(HWND hwnd, const Parts& parts, UINT flags) {
  wm_lock();
  WmWindow* w = hwnd ? wm_window_or_error(hwnd) : wm_desktop();
  if (w == wm_desktop() && hwnd == nullptr) {
    for (HWND h : w->children)
      if (WmWindow* top = wm_window(h)) invalidate(top, kAll, flags | RDW_ALLCHILDREN);
  } else if (w) {
    invalidate(w, parts, flags);
  }
  wm_unlock();
  return w != nullptr;
}

// The parts a rectangle names (nullptr: all of the window).
BOOL redraw_rect(HWND hwnd, const RECT* r, UINT flags) {
  return redraw(hwnd, r ? Parts{{r, 1}} : kAll, flags);
}

// The parts a region names (nullptr: all of the window).
BOOL redraw_rgn(HWND hwnd, HRGN rgn, UINT flags) {
  RectList parts;
  if (rgn && !wm_rgn_rects(rgn, &parts)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return redraw(hwnd, rgn ? Parts{parts} : kAll, flags);
}

// Sends the due WM_PAINT (or only WM_NCPAINT and WM_ERASEBKGND) to hwnd and,
// with children, to its descendants.
void update_now(HWND hwnd, bool children, bool erase_only) {
  wm_lock();
  WmWindow* w = wm_window(hwnd);
  bool due = w && paints(w) && wm_really_visible(w) && !w->no_redraw;
  bool frame = w && w->frame;
  std::vector<HWND> kids = w && children ? w->children : std::vector<HWND>();
  wm_unlock();
  if (due && !erase_only) {
    SendMessageA(hwnd, WM_PAINT, 0, 0);
  } else if (due && frame) {
    wm_lock();
    if (WmWindow* v = wm_window(hwnd)) v->frame = false;
    wm_unlock();
    SendMessageA(hwnd, WM_NCPAINT, 1, 0);
  }
  for (HWND h : kids) update_now(h, true, erase_only);
}

}  // namespace

void wm_invalidate_part(WmWindow* w, const RECT& r) {
  invalidate(w, Parts{{&r, 1}}, RDW_INVALIDATE | RDW_ERASE);
}

void wm_invalidate_all(WmWindow* w) { invalidate(w, kAll, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN); }

HWND wm_paint_due(WmQueue* q, HWND filter) {
  for (HWND h : wm_desktop()->children)
    if (WmWindow* w = wm_window(h))
      if (HWND due = first_due(w, q, filter)) return due;
  return nullptr;
}

void wm_set_redraw(HWND hwnd, bool on) {
  wm_lock();
  if (WmWindow* w = wm_window(hwnd)) {
    w->no_redraw = !on;
    if (!on) {
      w->update.clear();
      w->erase = w->frame = w->internal = false;
    }
  }
  wm_unlock();
}

BOOL WINAPI InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase) {
  return redraw_rect(hWnd, lpRect, RDW_INVALIDATE | (bErase ? RDW_ERASE : 0));
}

BOOL WINAPI ValidateRect(HWND hWnd, const RECT* lpRect) {
  return redraw_rect(hWnd, lpRect, RDW_VALIDATE | RDW_NOCHILDREN);
}

BOOL WINAPI InvalidateRgn(HWND hWnd, HRGN hRgn, BOOL bErase) {
  return redraw_rgn(hWnd, hRgn, RDW_INVALIDATE | (bErase ? RDW_ERASE : 0));
}

BOOL WINAPI ValidateRgn(HWND hWnd, HRGN hRgn) { return redraw_rgn(hWnd, hRgn, RDW_VALIDATE | RDW_NOCHILDREN); }

BOOL WINAPI GetUpdateRect(HWND hWnd, LPRECT lpRect, BOOL bErase) {
  wm_lock();
  WmWindow* w = wm_window_or_error(hWnd);
  RECT bounds = w ? rects_bounds(w->update) : RECT{0, 0, 0, 0};
  bool erase = w && bErase && w->erase;
  wm_unlock();
  if (lpRect) *lpRect = bounds;
  if (erase) {
    HDC dc = GetDCEx(hWnd, nullptr, DCX_CACHE | DCX_CLIPCHILDREN);
    wm_lock();
    if (WmWindow* v = wm_window(hWnd)) v->erase = false;
    wm_unlock();
    SendMessageA(hWnd, WM_ERASEBKGND, (WPARAM)dc, 0);
    ReleaseDC(hWnd, dc);
  }
  return !rect_empty(bounds);
}

BOOL WINAPI RedrawWindow(HWND hWnd, const RECT* lprcUpdate, HRGN hrgnUpdate, UINT flags) {
  // A region names the parts in place of the rectangle.
  if (!(hrgnUpdate ? redraw_rgn(hWnd, hrgnUpdate, flags) : redraw_rect(hWnd, lprcUpdate, flags))) return FALSE;
  HWND target = hWnd ? hWnd : GetDesktopWindow();
  if (flags & (RDW_UPDATENOW | RDW_ERASENOW))
    update_now(target, (flags & RDW_ALLCHILDREN) || !hWnd, !(flags & RDW_UPDATENOW));
  return TRUE;
}

BOOL WINAPI UpdateWindow(HWND hWnd) {
  if (!IsWindow(hWnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  update_now(hWnd, true, false);
  return TRUE;
}

HDC WINAPI BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint) {
  wm_lock();
  WmWindow* w = wm_window_or_error(hWnd);
  if (!w) {
    wm_unlock();
    return nullptr;
  }
  // The region is taken over, not copied; its room goes back to the window
  // below.
  RectList update;
  update.swap(w->update);
  bool erase = w->erase, frame = w->frame;
  w->erase = w->frame = w->internal = false;
  // A window that does not clip its children paints over them: what it
  // paints of theirs they paint again after it.
  if (!(w->style & WS_CLIPCHILDREN))
    for (HWND h : w->children)
      if (WmWindow* c = wm_window(h))
      {
        RectList part = update;
        rects_clip(&part, c->rect);
        for (RECT& r : part) r = rect_offset(r, -c->client.left, -c->client.top);
        if (!part.empty()) invalidate(c, Parts{part}, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
      }
  wm_unlock();
  HideCaret(hWnd);
  if (frame) SendMessageA(hWnd, WM_NCPAINT, 1, 0);
  HDC dc = wm_get_dc(hWnd, DCX_CACHE | DCX_USESTYLE, &update);
  *lpPaint = PAINTSTRUCT{};
  lpPaint->hdc = dc;
  lpPaint->rcPaint = rects_bounds(update);
  wm_lock();
  if (WmWindow* again = wm_window(hWnd); again && again->update.capacity() == 0) {
    update.clear();
    again->update.swap(update);
  }
  wm_unlock();
  if (erase) lpPaint->fErase = !SendMessageA(hWnd, WM_ERASEBKGND, (WPARAM)dc, 0);
  return dc;
}

BOOL WINAPI EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint) {
  if (lpPaint && lpPaint->hdc) ReleaseDC(hWnd, lpPaint->hdc);
  ShowCaret(hWnd);
  return TRUE;
}
