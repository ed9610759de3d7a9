// The tree view's scrolling: the scroll bars the rows and labels need,
// scrolling by rows (vertically) and pixels (horizontally), by the bars'
// codes and by the wheel, and bringing an item into view.
#include <algorithm>

#include "controls/api/kvshr.h"
#include "controls/own/own_scroll.h"
#include "treeview_local.h"

namespace {
constexpr int kWheelNotch = 120, kLine = 20;

void set_bar(KV_TREEVIEW* tv, int bar, bool needed, int high, int page, int pos) {
  // The last argument is the highest position that still fills a page: 12 rows and a page of 5
  // give 11 - 5 + 1 = 7, showing rows 7 to 11.
  own_scroll_bar(tv->window, bar, needed, 0, high, page, pos, high - page + 1);
}

int rows(const KV_TREEVIEW* tv) {
  // Counts the visible rows from the first root, including those scrolled out of view, so the cost
  // grows with the open tree.
  int n = 0;
  for (KV_TVITEM* it = tv->first_root; it != nullptr; it = tv_next_visible(it)) ++n;
  return n;
}

// Moves the top item by delta rows (as far as there are) and scrolls the
// content; the rows it moved.
int move_top(KV_TREEVIEW* tv, int delta) {
  int moved = 0;
  while (tv->top != nullptr && moved != delta) {
    KV_TVITEM* next = delta > 0 ? tv_next_visible(tv->top) : tv_prev_visible(tv->top);
    if (next == nullptr) break;
    tv->top = next;
    moved += delta > 0 ? 1 : -1;
  }
  if (moved == 0) return 0;
  // The top item and its row number must change together, since painting turns content positions
  // into client ones by top_row.
  tv->top_row += moved;
  if (tv->redraw)
    ScrollWindowEx(tv->window, 0, -moved * tv->item_height, &tv->client, &tv->client, nullptr, nullptr,
                   SW_INVALIDATE | SW_ERASE);
  SetScrollPos(tv->window, SB_VERT, tv->top_row, TRUE);
  return moved;
}

void move_x(KV_TREEVIEW* tv, int to) {
  if (to == tv->offset_x) return;
  // Content moves against the position: going from 0 to 20 shifts the pixels by -20.
  const int dx = tv->offset_x - to;
  tv->offset_x = to;
  if (tv->redraw)
    ScrollWindowEx(tv->window, dx, 0, &tv->client, &tv->client, nullptr, nullptr, SW_INVALIDATE | SW_ERASE);
  SetScrollPos(tv->window, SB_HORZ, to, TRUE);
}

void bar_range(KV_TREEVIEW* tv, int bar, int* low, int* high, int* page) {
  SCROLLINFO si = {};
  si.cbSize = sizeof si;
  si.fMask = SIF_RANGE | SIF_PAGE;
  GetScrollInfo(tv->window, bar, &si);
  *low = si.nMin;
  // With the new shell a page takes part in the range, so 0 to 11 with a page of 5 ends at
  // position 7; otherwise the range's end is itself the last position and the page is worked out
  // here.
  if (KVSHR_NewShell) {
    *high = std::max(si.nMin, si.nMax - (int)si.nPage + 1);
    *page = (int)si.nPage;
  } else {
    *high = si.nMax;
    *page = bar == SB_VERT ? tv_visible_count(tv) - 1 : tv->client.right - tv->client.left - kLine;
  }
}
}  // namespace

void tv_scroll_bars(KV_TREEVIEW* tv) {
  const DWORD style = (DWORD)GetWindowLongA(tv->window, GWL_STYLE);
  const int cx = GetSystemMetrics(SM_CXVSCROLL), cy = GetSystemMetrics(SM_CYHSCROLL);
  // Keeps the divisions below from dividing by zero.
  const int h = std::max(1, tv->item_height);
  // The space of bars now shown is added back, so that the decision does not depend on the bars of
  // the last layout.
  const int full_w = tv->client.right - tv->client.left + ((style & WS_VSCROLL) ? cx : 0);
  const int full_h = tv->client.bottom - tv->client.top + ((style & WS_HSCROLL) ? cy : 0);
  int content = 0;
  for (KV_TVITEM* it = tv->first_root; it != nullptr; it = tv_next_visible(it))
    content = std::max(content, (int)it->label.right);
  const int total = rows(tv), below = total - tv->top_row;
  bool vertical = false, horizontal = false;
  // Each bar takes room from the other. The second round looks at the vertical bar again once the
  // horizontal one is known to take a strip at the bottom.
  for (int round = 0; round < 2; ++round) {
    vertical = below > (full_h - (horizontal ? cy : 0)) / h;
    horizontal = content > full_w - (vertical ? cx : 0);
  }
  const int page = (full_h - (horizontal ? cy : 0)) / h, seen_w = full_w - (vertical ? cx : 0);
  set_bar(tv, SB_VERT, vertical, total - 1, page, tv->top_row);
  const int overflow = content - seen_w;
  // Content that became narrower pulls the offset back. With 260 pixels of content in 200 the
  // overflow is 60, the range 0 to 259 and the last position 60.
  tv->offset_x = std::clamp(tv->offset_x, 0, std::max(0, overflow));
  if (horizontal && overflow > 0) {
    set_bar(tv, SB_HORZ, true, seen_w + overflow - 1, seen_w, tv->offset_x);  // positions end at the overflow
  } else if (tv->offset_x != 0 || (style & WS_HSCROLL)) {
    tv->offset_x = 0;
    set_bar(tv, SB_HORZ, false, 0, 0, 0);
    tv_repaint(tv);
  }
}

// Answers 0 when an expansion was refused or the tree went away while the
// layout asked a text or a parent was expanded.
LRESULT tv_ensure_visible(KV_TREEVIEW* tv, KV_TVITEM* it) {
  // With redraw off nothing scrolls, and the answer is still success.
  if (!tv->redraw) return 1;
  tv_ensure_layout(tv);
  if (tv_gone(tv)) return 0;
  const int dy = tv->top_row * tv->item_height;
  if (tv_laid_out(it) && it->label.top - dy >= 0 && it->label.bottom - dy <= tv->client.bottom) return 1;
  // An item under a collapsed parent has no row, so its ancestors are opened first; a veto of one
  // of them ends the attempt.
  for (KV_TVITEM* p = it->parent; p != nullptr; p = p->parent)
    if (!tv_expanded(p) && !tv_expand(tv, TVE_EXPAND, p)) return 0;
  // The expansions moved rows, so the positions are worked out afresh.
  tv_ensure_layout(tv);
  if (tv_gone(tv)) return 0;
  if (!tv_laid_out(it)) return 1;
  const int top = it->label.top - tv->top_row * tv->item_height;
  if (top >= 0 && it->label.bottom - tv->top_row * tv->item_height <= tv->client.bottom) return 1;
  if (top < 0) {
    // Above the view the item becomes the top row: with rows of 16, a top of -48 gives -3.
    move_top(tv, -(-top / tv->item_height));
  } else {
    const int bottom_row = tv->top_row + tv_visible_count(tv);
    // Below the view it becomes the last whole row: with top row 0, 5 rows shown and the item in
    // row 7, n is 7 - 5 + 1 = 3, which shows rows 3 to 7.
    const int n = it->label.top / tv->item_height - bottom_row + 1;
    const bool fits = tv->item_height <= tv->client.bottom - tv->client.top;
    move_top(tv, fits ? n : n - 1);
  }
  tv_scroll_bars(tv);
  return 1;
}

LRESULT tv_scroll_message(KV_TREEVIEW* tv, int bar, int code, int pos) {
  if (!tv->redraw) return 0;
  tv_ensure_layout(tv);
  // Pending painting is done at the old position, before the pixels are moved.
  UpdateWindow(tv->window);
  int low = 0, high = 0, page = 0;
  bar_range(tv, bar, &low, &high, &page);
  const int now = bar == SB_VERT ? tv->top_row : tv->offset_x, line = bar == SB_VERT ? 1 : kLine;
  int to = now;
  switch (code) {
    case SB_LINEUP: to = now - line; break;
    case SB_LINEDOWN: to = now + line; break;
    case SB_PAGEUP: to = now - std::max(1, page); break;
    case SB_PAGEDOWN: to = now + std::max(1, page); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: to = pos; break;
    case SB_TOP: to = low; break;
    case SB_BOTTOM: to = high; break;
    default: return 0;
  }
  // std::clamp needs an upper bound that is not below the lower one.
  to = std::clamp(to, low, std::max(low, high));
  // Being at the end already answers 0 and leaves the window untouched.
  if (to == now) return 0;
  if (bar == SB_VERT) return move_top(tv, to - now) != 0;
  move_x(tv, to);
  return 1;
}

LRESULT tv_wheel(KV_TREEVIEW* tv, WPARAM wparam) {
  const UINT keys = LOWORD(wparam);
  const int delta = (short)HIWORD(wparam);
  // No key scrolls the rows, the middle button alone scrolls sideways; other combinations answer 0
  // and are not added to a sum.
  int* sum = keys == 0 ? &tv->wheel_y : keys == MK_MBUTTON ? &tv->wheel_x : nullptr;
  if (sum == nullptr) return 0;
  *sum += delta;
  // Division drops the fraction and the rest stays in the sum: -119 gives no notch, and a further
  // -1 makes -120, one notch down.
  const int notches = *sum / kWheelNotch;
  *sum -= notches * kWheelNotch;
  const int bar = sum == &tv->wheel_y ? SB_VERT : SB_HORZ;
  // Going line by line through tv_scroll_message applies its limits and its redraw check to the
  // wheel too.
  for (int n = 0; n < std::abs(notches); ++n)
    for (int l = 0; l < own_wheel_lines(); ++l)
      tv_scroll_message(tv, bar, notches > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
  return 1;
}
