// The list view's scrolling: which scroll bars the content needs and their
// ranges, scrolling by offsets, by the bars' codes and by the wheel, and
// bringing an item into view.
#include <algorithm>

#include "controls/api/kvshr.h"
#include "controls/own/own_scroll.h"
#include "listview_local.h"

namespace {
constexpr int kWheelNotch = 120;

int width_of(const RECT& r) { return r.right - r.left; }
int height_of(const RECT& r) { return r.bottom - r.top; }

// The view bounds united with what the item area shows at the origin. The
// item area starts below the report header, whose strip of the bounds is
// no content to scroll: the bounds are taken from the area's top.
RECT content(const KV_LISTVIEW* lv, int width, int height) {
  // Including the visible part keeps the present origin inside the range even when the list is
  // scrolled beyond its items. With the area's top at 20, bounds from 0 to 180 become rows from 20
  // to 180, shifted to 0 to 160.
  const RECT seen = {lv->origin.x, lv->origin.y, lv->origin.x + width, lv->origin.y + height};
  RECT rows = lv->bounds;
  rows.top = std::max(rows.top, lv->area.top);
  OffsetRect(&rows, 0, -lv->area.top);
  RECT c;
  UnionRect(&c, &rows, &seen);
  return c;
}

// high is exclusive while the bar's maximum is inclusive. Content from 0 to 160 with a page of 100
// gives the range 0 to 159 and the last position 60.
void set_bar(KV_LISTVIEW* lv, int bar, bool needed, int low, int high, int page, int pos) {
  own_scroll_bar(lv->window, bar, needed, low, high - 1, page, pos, high - page);
}

// The range of positions the origin may take on the bar.
void position_range(KV_LISTVIEW* lv, int bar, int* low, int* high) {
  SCROLLINFO si = {};
  si.cbSize = sizeof si;
  si.fMask = SIF_RANGE | SIF_PAGE;
  GetScrollInfo(lv->window, bar, &si);
  *low = si.nMin;
  *high = KVSHR_NewShell ? std::max(si.nMin, si.nMax - (int)si.nPage + 1) : si.nMax;
}

// Rounds away from zero to a multiple of step, so the scroll reaches at least as far as asked.
// With step 20, 45 first becomes 40 and is then raised to 60; -45 becomes -60.
int round_to_step(int offset, int step) {
  if (step <= 0) return offset;
  int r = (offset + (offset >= 0 ? step / 2 : -step / 2)) / step * step;
  if (offset > 0 && r < offset) r += step;
  if (offset < 0 && r > offset) r -= step;
  return r;
}

int line_of(const KV_LISTVIEW* lv, int bar) {
  const int area = bar == SB_HORZ ? width_of(lv->area) : height_of(lv->area);
  if (bar == SB_HORZ && lv_view(lv) == LVS_LIST) return lv->small_w;
  if (bar == SB_VERT && !lv_icon_views(lv)) return lv->small_h;
  return std::max(1, area / 10);
}

// In report view a page is one row less than fits, which leaves a row of the old page in view: an
// area of 100 with rows of 16 holds 6, so a page is 5 rows or 80 pixels.
int page_of(const KV_LISTVIEW* lv, int bar) {
  const int line = line_of(lv, bar);
  if (bar == SB_HORZ && lv_view(lv) == LVS_LIST) return std::max(1, width_of(lv->area) / std::max(1, line)) * line;
  if (bar == SB_VERT && !lv_icon_views(lv)) return std::max(1, height_of(lv->area) / std::max(1, line) - 1) * line;
  return 9 * line;
}

}  // namespace

void lv_scroll_bars(KV_LISTVIEW* lv) {
  lv->scroll_update = 0;
  if (lv->style & LVS_NOSCROLL) return;
  const DWORD style = (DWORD)GetWindowLongA(lv->window, GWL_STYLE);
  const int cx = GetSystemMetrics(SM_CXVSCROLL), cy = GetSystemMetrics(SM_CYHSCROLL);
  const int width = width_of(lv->area), height = height_of(lv->area);
  // w1 and h1 are the sizes with a bar present, w0 and h0 those without. They come out the same
  // whether the bars are shown now or not, so the decision does not depend on the last one.
  const int w1 = (style & WS_VSCROLL) ? width : width - cx, w0 = w1 + cx;
  const int h1 = (style & WS_HSCROLL) ? height : height - cy, h0 = h1 + cy;
  RECT c = content(lv, w1, h1);
  // A bar is also needed when the origin lies past the content's start, or there would be no way
  // to scroll back.
  bool vertical = height_of(c) > h0 || lv->origin.y > c.top;
  bool horizontal = width_of(c) > w0 || lv->origin.x > c.left;
  // One bar takes room from the other direction, which may then need a bar as well.
  if (horizontal && height_of(c) > h1) vertical = true;
  if (vertical && width_of(c) > w1) horizontal = true;
  const int seen_w = vertical ? w1 : w0, seen_h = horizontal ? h1 : h0;
  c = content(lv, seen_w, seen_h);
  set_bar(lv, SB_VERT, vertical, c.top, c.bottom, seen_h, lv->origin.y);
  set_bar(lv, SB_HORZ, horizontal, c.left, c.right, seen_w, lv->origin.x);
  if (lv_view(lv) == LVS_REPORT && !vertical && lv->header)
    SetWindowPos(lv->header, nullptr, lv->area.left - lv->origin.x, 0, lv->area.right + lv->origin.x - lv->area.left,
                 lv->header_height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Moves the origin without checking any range, so callers pass offsets they have already limited.
// With redraw off the origin and bar positions still change, but no pixels move.
void lv_scroll_by(KV_LISTVIEW* lv, int dx, int dy) {
  if (dx == 0 && dy == 0) return;
  lv->origin.x += dx;
  lv->origin.y += dy;
  if (lv->redraw) {
    RECT area = lv->area;
    ScrollWindowEx(lv->window, -dx, -dy, &area, &area, nullptr, nullptr, SW_INVALIDATE | SW_ERASE);
    if (lv->header && dx != 0) {
      RECT at;
      GetWindowRect(lv->header, &at);
      MapWindowPoints(nullptr, lv->window, (POINT*)&at, 2);
      // The header moves left by dx and grows by dx, so its right end stays where it was.
      SetWindowPos(lv->header, nullptr, at.left - dx, at.top, at.right - at.left + dx, at.bottom - at.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  SetScrollPos(lv->window, SB_HORZ, lv->origin.x, TRUE);
  SetScrollPos(lv->window, SB_VERT, lv->origin.y, TRUE);
}

LRESULT lv_scroll_request(KV_LISTVIEW* lv, int dx, int dy) {
  if (lv->style & LVS_NOSCROLL) return 0;
  lv_edit_end(lv);
  lv_ensure_layout(lv);
  int low = 0, high = 0;
  position_range(lv, SB_HORZ, &low, &high);
  // The wanted position is limited and turned back into an offset: from 40 with a highest position
  // of 60, a request for 100 gives 20.
  dx = std::clamp((int)lv->origin.x + dx, low, std::max(low, high)) - lv->origin.x;
  position_range(lv, SB_VERT, &low, &high);
  dy = std::clamp((int)lv->origin.y + dy, low, std::max(low, high)) - lv->origin.y;
  lv_scroll_by(lv, dx, dy);
  UpdateWindow(lv->window);
  return 1;
}

LRESULT lv_scroll_message(KV_LISTVIEW* lv, int bar, int wparam) {
  if (!lv->redraw) return 0;
  const int code = LOWORD(wparam);
  if (code == SB_ENDSCROLL) {
    lv_scroll_bars(lv);
    return 0;
  }
  lv_edit_end(lv);
  int low = 0, high = 0;
  position_range(lv, bar, &low, &high);
  const int now = bar == SB_HORZ ? lv->origin.x : lv->origin.y;
  int to = now;
  switch (code) {
    case SB_LINEUP:
      to = now - line_of(lv, bar);
      break;
    case SB_LINEDOWN:
      to = now + line_of(lv, bar);
      break;
    case SB_PAGEUP:
      to = now - page_of(lv, bar);
      break;
    case SB_PAGEDOWN:
      to = now + page_of(lv, bar);
      break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      to = (short)HIWORD(wparam);
      break;
    case SB_TOP:
      to = low;
      break;
    case SB_BOTTOM:
      to = high;
      break;
    default:
      return 0;
  }
  const bool whole = (bar == SB_HORZ && lv_view(lv) == LVS_LIST) || (bar == SB_VERT && lv_view(lv) == LVS_REPORT);
  // Positions strictly between the ends snap to whole columns or rows. The ends are left alone so
  // they stay reachable, and the clamp below catches a snap past the end: rows of 16 turn 90 into
  // 96, which a highest position of 95 brings back to 95.
  if (whole && to > low && to < high) {
    const int step = bar == SB_HORZ ? lv->small_w : lv->small_h;
    if (step > 0) to = (to + step / 2) / step * step;
  }
  to = std::clamp(to, low, std::max(low, high));
  if (to == now) return 0;
  lv_scroll_by(lv, bar == SB_HORZ ? to - now : 0, bar == SB_VERT ? to - now : 0);
  return 1;
}

// Wheel movement adds up across messages until it makes a notch of 120: -119 does nothing, and a
// further -1 scrolls. A message with other keys or buttons held is ignored and adds nothing to
// either sum.
LRESULT lv_wheel(KV_LISTVIEW* lv, WPARAM wparam) {
  const WORD keys = LOWORD(wparam);
  const short delta = (short)HIWORD(wparam);
  int* sum = keys == 0 ? &lv->wheel_y : keys == MK_MBUTTON ? &lv->wheel_x : nullptr;
  if (sum == nullptr) return 0;
  const int bar = sum == &lv->wheel_y ? SB_VERT : SB_HORZ;
  *sum += delta;
  while (*sum >= kWheelNotch || *sum <= -kWheelNotch) {
    const bool down = *sum < 0;
    *sum += down ? kWheelNotch : -kWheelNotch;
    for (int n = own_wheel_lines(); n > 0; --n) lv_scroll_message(lv, bar, down ? SB_LINEDOWN : SB_LINEUP);
  }
  return 0;
}

LRESULT lv_ensure_visible(KV_LISTVIEW* lv, int index, BOOL partial, const RECT* given) {
  if (!lv->redraw) return 1;
  if (!lv_layout_for(lv, index)) return 0;
  const KV_LVITEM& it = lv->items[index];
  RECT r;
  if (given != nullptr)
    r = *given;
  else
    UnionRect(&r, &it.icon, &it.label);
  const LONG view_bottom = r.bottom;
  lv_to_client(lv, &r);
  const RECT& a = lv->area;
  RECT meet;
  if (partial && IntersectRect(&meet, &r, &a)) return 1;
  if (r.left >= a.left && r.right <= a.right && r.top >= a.top && r.bottom <= a.bottom) return 1;
  // Gives the smallest shift that brings a span into the area. For an area of 0 to 100, a span of
  // 110 to 130 gives 30 and one of -20 to 0 gives -20. A span longer than the area is moved to
  // start at its edge, or left alone when it starts before it.
  auto offset = [](LONG lo, LONG hi, LONG area_lo, LONG area_hi) -> int {
    if (hi - lo > area_hi - area_lo) return lo > area_lo ? lo - area_lo : 0;
    if (lo < area_lo) return lo - area_lo;
    if (hi > area_hi) return hi - area_hi;
    return 0;
  };
  int dx = offset(r.left, r.right, a.left, a.right), dy = offset(r.top, r.bottom, a.top, a.bottom);
  if (lv_view(lv) == LVS_LIST) dx = round_to_step(dx, lv->small_w);
  if (lv_view(lv) == LVS_REPORT) dy = round_to_step(dy, lv->small_h);
  // An item below the known bounds extends them first, so that the bar's range covers the position
  // the list is about to scroll to.
  if (view_bottom > lv->bounds.bottom) {
    lv->bounds.bottom = view_bottom;
    lv_scroll_bars(lv);
  }
  lv_scroll_by(lv, dx, dy);
  return 1;
}
