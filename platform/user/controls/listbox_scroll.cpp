// The list box's own scroll bars (WS_VSCROLL, WS_HSCROLL): the vertical bar
// spans the items, a page being the items shown, and stands at the top
// index; the horizontal bar spans the horizontal extent, a page being the
// client width. A bar shows while there is more than a page, or stays
// disabled with LBS_DISABLENOSCROLL.
#include <algorithm>

#include "controls.h"
#include "listbox.h"

namespace {

// Sets a bar where its range, page or position changed.
void set_bar(HWND hwnd, int bar, int max, int page, int pos, bool keep) {
  SCROLLINFO now = {sizeof now, SIF_ALL, 0, 0, 0, 0, 0};
  SCROLLINFO want = {sizeof want, SIF_RANGE | SIF_PAGE | SIF_POS | (keep ? SIF_DISABLENOSCROLL : 0U), 0, max,
                     (UINT)page, pos, 0};
  if (GetScrollInfo(hwnd, bar, &now) && now.nMin == 0 && now.nMax == max && now.nPage == (UINT)page &&
      now.nPos == pos)
    return;
  SetScrollInfo(hwnd, bar, &want, TRUE);
}

// Where a scroll code takes a position of the range [0, last] by a line and
// a page.
int scrolled(int code, int at, int track, int line, int page, int last) {
  switch (code) {
    case SB_LINEUP: at -= line; break;
    case SB_LINEDOWN: at += line; break;
    case SB_PAGEUP: at -= page; break;
    case SB_PAGEDOWN: at += page; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: at = track; break;
    case SB_TOP: at = 0; break;
    case SB_BOTTOM: at = last; break;
    default: break;
  }
  return std::clamp(at, 0, std::max(0, last));
}

}  // namespace

void listbox_update_bars(ListBox& lb) {
  bool keep = (listbox_style(lb) & LBS_DISABLENOSCROLL) != 0;
  if (lb.bars & WS_VSCROLL)
    set_bar(lb.hwnd, SB_VERT, std::max(0, (int)lb.items.size() - 1), listbox_visible(lb), lb.top, keep);
  if (lb.bars & WS_HSCROLL) set_bar(lb.hwnd, SB_HORZ, std::max(0, lb.extent - 1), (int)lb.width, lb.left, keep);
}

void listbox_scroll(ListBox& lb, int bar, WPARAM wparam) {
  // The thumb's place comes in the high word.
  int code = LOWORD(wparam), track = HIWORD(wparam);
  if (bar == SB_VERT) {
    int shown = listbox_visible(lb);
    lb.top = scrolled(code, lb.top, track, 1, shown, (int)lb.items.size() - shown);
  } else {
    int width = (int)lb.width;
    lb.left = scrolled(code, lb.left, track, std::max(1, lb.item_height), width, lb.extent - width);
  }
}
