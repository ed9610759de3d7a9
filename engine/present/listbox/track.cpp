// The list under the mouse and its view: tracking the held button (the
// item under it selected; outside the list, one line of scrolling per
// move or timer tick towards the point), the release that makes the
// choice, scrolling, selecting and making an item visible.
#include "listbox_local.h"

namespace lb {

namespace {

int32_t shown_end(const RZ_LISTBOX* lb) {
  return lb->top + lb->visible < lb->count ? lb->top + lb->visible : lb->count;
}

// Brings an item that is not shown into view: at the top when it lies
// above, else as the last item shown.
void scroll_into_view(RZ_LISTBOX* lb, int32_t index) {
  const int32_t top = index < lb->top ? index : index - lb->visible + 1;
  SendMessageA(lb->window, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(top)), 0);
}

}  // namespace

void track(RZ_LISTBOX* lb, int32_t, int32_t y) {
  bool above = false;
  int32_t hit = -1;
  for (int32_t i = lb->top, row = 0; i < shown_end(lb); ++i, row += lb->item_height) {
    if (y < row) {
      above = true;
      break;
    }
    if (y < row + lb->item_height) {
      hit = i;
      break;
    }
  }
  if (hit >= 0) {
    if (hit == lb->current) return;
    const int32_t old = lb->current;
    lb->current = hit;
    redraw_item(lb, hit);
    if (shows(lb, old)) redraw_item(lb, old);
    return;
  }
  int32_t target = above ? (lb->top ? lb->top - 1 : 0) : shown_end(lb);
  if (target > lb->count - 1) target = lb->count - 1;
  if (target == lb->current) return;
  const int32_t old = lb->current;
  lb->current = target;
  if (shows(lb, old)) redraw_item(lb, old);
  if (shows(lb, target)) redraw_item(lb, target);
  else if (target >= 0) SendMessageA(lb->window, WM_VSCROLL, above ? SB_LINEUP : SB_LINEDOWN, 0);
}

// A release without a press in the list does nothing but stop the timer.
void end_tracking(RZ_LISTBOX* lb) {
  if (lb->timer) KillTimer(lb->window, lb->timer);
  lb->timer = 0;
  if (!lb->tracking) return;
  lb->tracking = 0;
  ReleaseCapture();
  if (!lb->stays_shown) ShowWindow(lb->window, SW_HIDE);
  rzChildWinNotify(lb->owner, lb->window, RZ_CHILD_ITEM_CHOSEN);
}

void scroll(RZ_LISTBOX* lb, int code, int32_t position) {
  if (lb->fits || !lb->visible) return;
  const int32_t last_top = lb->count - lb->visible;
  int32_t top = lb->top;
  switch (code) {
    case SB_LINEUP: top -= 1; break;
    case SB_LINEDOWN: top += 1; break;
    case SB_PAGEUP: top -= lb->visible; break;
    case SB_PAGEDOWN: top += lb->visible; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: top = position; break;
    case SB_TOP: top = 0; break;
    case SB_BOTTOM: top = last_top; break;
    default: break;
  }
  if (top > last_top) top = last_top;
  if (top < 0) top = 0;
  if (top == lb->top) return;
  const int32_t old = lb->top;
  lb->top = top;
  SetScrollPos(lb->window, SB_VERT, top, TRUE);
  UpdateWindow(lb->window);
  const RECT area{0, 0, lb->width, lb->visible * lb->item_height};
  ScrollWindowEx(lb->window, 0, (old - top) * lb->item_height, &area, &area, nullptr, nullptr,
                 SW_INVALIDATE | SW_ERASE);
  UpdateWindow(lb->window);
}

int32_t select(RZ_LISTBOX* lb, int32_t index) {
  if (index == lb->current) return 0;
  if (index >= lb->count) return -1;
  const int32_t old = lb->current;
  lb->current = index < 0 ? -1 : index;
  if (shows(lb, old)) redraw_item(lb, old);
  if (index < 0) SendMessageA(lb->window, WM_VSCROLL, SB_TOP, 0);
  else if (shows(lb, index)) redraw_item(lb, index);
  else scroll_into_view(lb, index);
  return 0;
}

int32_t make_visible(RZ_LISTBOX* lb, int32_t index) {
  if (index >= lb->count) return -1;
  if (index < 0) {
    const int32_t old = lb->current;
    lb->current = -1;
    if (shows(lb, old)) redraw_item(lb, old);
    SendMessageA(lb->window, WM_VSCROLL, SB_TOP, 0);
  } else if (!shows(lb, index)) {
    scroll_into_view(lb, index);
  }
  return 0;
}

}  // namespace lb
