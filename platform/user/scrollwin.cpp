// ScrollWindowEx: the client area's pixels move through the drawing
// module's ScrollDC; the part of the update region waiting in the moved
// area moves with them, children may move too, and what was uncovered is
// answered and may be invalidated.
#include <vector>

#include "errhandlingapi.h"
#include "rects.h"
#include "winerror.h"
#include "wingdi.h"
#include "wm_paint.h"
#include "wm_state.h"

namespace {

RECT client_box(const WmWindow* w) {
  return RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
}

bool overlaps(const RECT& a, const RECT& b) { return !rect_empty(rect_intersect(a, b)); }

// With the lock held: the part of the update region that moves with the
// pixels of the scroll rectangle goes with them; where pixels land inside
// the clip rectangle the update region is what they bring.
void move_pending_update(WmWindow* w, int dx, int dy, const RECT& scroll, const RECT& clip) {
  RectList moving = w->update;
  rects_clip(&moving, scroll);
  rects_subtract(&w->update, rect_intersect(rect_offset(scroll, dx, dy), clip));
  for (const RECT& r : moving) {
    RECT there = rect_intersect(rect_offset(r, dx, dy), clip);
    if (!rect_empty(there)) rects_add(&w->update, there);
  }
}

// The rectangles of a region, through its region data.
RectList rects_of(HRGN rgn) {
  std::vector<char> buf(GetRegionData(rgn, 0, nullptr));
  RGNDATA* data = (RGNDATA*)buf.data();
  if (buf.size() < sizeof(RGNDATAHEADER) || !GetRegionData(rgn, (DWORD)buf.size(), data)) return {};
  const RECT* r = (const RECT*)data->Buffer;
  return RectList(r, r + data->rdh.nCount);
}

}  // namespace

int WINAPI ScrollWindowEx(HWND hWnd, int dx, int dy, const RECT* prcScroll, const RECT* prcClip, HRGN hrgnUpdate,
                          LPRECT prcUpdate, UINT flags) {
  if (!IsWindow(hWnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return ERROR;
  }
  HDC dc = GetDCEx(hWnd, nullptr, DCX_CACHE | DCX_USESTYLE);
  HRGN uncovered = CreateRectRgn(0, 0, 0, 0);
  BOOL moved = dc && uncovered && ScrollDC(dc, dx, dy, prcScroll, prcClip, uncovered, nullptr);
  if (dc) ReleaseDC(hWnd, dc);
  if (!moved) {
    if (uncovered) DeleteObject(uncovered);
    return ERROR;
  }

  std::vector<std::pair<HWND, RECT>> children;
  wm_lock();
  if (WmWindow* w = wm_window(hWnd)) {
    RECT all = client_box(w);
    RECT scroll = prcScroll ? rect_intersect(*prcScroll, all) : all;
    move_pending_update(w, dx, dy, scroll, prcClip ? rect_intersect(*prcClip, all) : scroll);
    if (flags & SW_SCROLLCHILDREN)
      for (HWND h : w->children)
        if (WmWindow* c = wm_window(h); c && (!prcScroll || overlaps(c->rect, *prcScroll)))
          children.emplace_back(h, c->rect);
  }
  wm_unlock();
  for (auto& [h, r] : children)
    SetWindowPos(h, nullptr, r.left + dx, r.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);

  if (flags & SW_INVALIDATE)
    for (const RECT& r : rects_of(uncovered))
      RedrawWindow(hWnd, &r, nullptr, RDW_INVALIDATE | (flags & SW_ERASE ? RDW_ERASE : 0));
  if (hrgnUpdate) CombineRgn(hrgnUpdate, uncovered, nullptr, RGN_COPY);
  RECT box{};
  int kind = GetRgnBox(uncovered, &box);
  if (prcUpdate) *prcUpdate = box;
  DeleteObject(uncovered);
  return kind;
}
