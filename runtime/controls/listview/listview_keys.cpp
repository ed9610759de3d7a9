// The list view's keyboard: moving the focus and the selection with the
// arrows, Home, End and the page keys, Enter and Space, and the range
// selection with Shift that the mouse shares.
#include <algorithm>

#include "listview_local.h"

namespace {

// GetKeyState sets the high bit of its SHORT while the key is down, which makes the answer
// negative; the low toggle bit does not matter here.
bool shift_down() { return GetKeyState(VK_SHIFT) < 0; }
bool control_down() { return GetKeyState(VK_CONTROL) < 0; }

// Item rectangles are kept in view coordinates; this answers client ones, so that they compare
// with lv->area. The state image is left out.
RECT shown_rect(const KV_LISTVIEW* lv, int index) {
  RECT r;
  UnionRect(&r, &lv->items[index].icon, &lv->items[index].label);
  lv_to_client(lv, &r);
  return r;
}

bool wholly_visible(const KV_LISTVIEW* lv, int index) {
  const RECT r = shown_rect(lv, index);
  return r.left >= lv->area.left && r.right <= lv->area.right && r.top >= lv->area.top && r.bottom <= lv->area.bottom;
}

// Steps from neighbour to neighbour until there is none or the step answers the same item, which
// would loop forever. Without a neighbour, from itself comes back.
int repeat(KV_LISTVIEW* lv, int from, UINT direction) {
  int at = from;
  for (int next; (next = (int)lv_next_item(lv, at, direction)) >= 0 && next != at;) at = next;
  return at;
}

// While the neighbour is wholly visible, the page key goes to the last wholly visible item in that
// direction; from the edge it goes up to one area further.
int page(KV_LISTVIEW* lv, int from, UINT direction) {
  int next = (int)lv_next_item(lv, from, direction);
  if (next < 0) return from;
  if (wholly_visible(lv, next)) {
    int at = next;
    for (int n; (n = (int)lv_next_item(lv, at, direction)) >= 0 && wholly_visible(lv, n);) at = n;
    return at;
  }
  const RECT start = shown_rect(lv, from);
  const int w = lv->area.right - lv->area.left, h = lv->area.bottom - lv->area.top;
  int at = next;
  // With an area 100 high and rows of 20, a start at top 80 reaches the row at 180, since 100 is
  // not more than h. The first neighbour is taken even when it lies further.
  for (int n; (n = (int)lv_next_item(lv, at, direction)) >= 0;) {
    const RECT r = shown_rect(lv, n);
    if (abs(r.left - start.left) > w || abs(r.top - start.top) > h || abs(r.right - start.right) > w ||
        abs(r.bottom - start.bottom) > h)
      break;
    at = n;
  }
  return at;
}

int target(KV_LISTVIEW* lv, UINT vk) {
  const int from = lv->focused;
  switch (vk) {
    case VK_LEFT:
      return (int)lv_next_item(lv, from, LVNI_TOLEFT);
    case VK_UP:
      return (int)lv_next_item(lv, from, LVNI_ABOVE);
    case VK_RIGHT:
      return (int)lv_next_item(lv, from, LVNI_TORIGHT);
    case VK_DOWN:
      return (int)lv_next_item(lv, from, LVNI_BELOW);
    case VK_HOME:
      return repeat(lv, repeat(lv, from, LVNI_TOLEFT), LVNI_ABOVE);
    case VK_END:
      return repeat(lv, repeat(lv, from, LVNI_TORIGHT), LVNI_BELOW);
    case VK_PRIOR:
      // page reads the rectangle of from by index, so without a focused item there is no move.
      return from >= 0 ? page(lv, from, LVNI_ABOVE) : -1;
    case VK_NEXT:
      return from >= 0 ? page(lv, from, LVNI_BELOW) : -1;
    default:
      return -1;
  }
}

void key_move(KV_LISTVIEW* lv, int to) {
  const bool multiple = !(lv->style & LVS_SINGLESEL);
  if (!shift_down() || !multiple) {
    // Forgetting the anchor lets the next Shift range start from the item focused by then.
    lv->anchor = -1;
    if (control_down() && multiple) {
      lv_change_state(lv, to, LVIS_FOCUSED, LVIS_FOCUSED);
    } else {
      lv_deselect_all(lv);
      lv_change_state(lv, to, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
    }
    return;
  }
  lv_select_to(lv, to);
}
}  // namespace

void lv_select_to(KV_LISTVIEW* lv, int to) {
  // The anchor must be settled before the next line moves the focus it is taken from.
  if (lv->anchor < 0) lv->anchor = lv->focused >= 0 ? lv->focused : to;
  lv_change_state(lv, to, LVIS_FOCUSED, LVIS_FOCUSED);
  const int anchor = lv->anchor;
  RECT span = {};
  // In the icon views the range is a box around the anchor and the target, and whatever overlaps
  // it is selected, whatever its index.
  if (lv_icon_views(lv)) {
    RECT a, b;
    UnionRect(&a, &lv->items[anchor].icon, &lv->items[anchor].label);
    UnionRect(&b, &lv->items[to].icon, &lv->items[to].label);
    UnionRect(&span, &a, &b);
  }
  for (int i = 0; i < lv->count; ++i) {
    bool inside = false;
    if (lv_icon_views(lv)) {
      RECT meet;
      inside = IntersectRect(&meet, &span, &lv->items[i].icon) || IntersectRect(&meet, &span, &lv->items[i].label);
    } else {
      inside = i >= std::min(anchor, to) && i <= std::max(anchor, to);
    }
    const bool selected = (lv->items[i].item.state & LVIS_SELECTED) != 0;
    // Items already in the right state are skipped, which spares the parent their notifications.
    if (inside != selected) lv_change_state(lv, i, inside ? LVIS_SELECTED : 0, LVIS_SELECTED);
  }
}

LRESULT lv_key(KV_LISTVIEW* lv, UINT vk, LPARAM flags) {
  lv_ensure_layout(lv);
  if (vk == VK_RETURN) {
    lv_notify_plain(lv, NM_RETURN);
  } else if (vk == VK_SPACE) {
    if (lv_valid(lv, lv->focused)) lv_change_state(lv, lv->focused, LVIS_SELECTED, LVIS_SELECTED);
  } else {
    const int to = target(lv, vk);
    if (to >= 0 && to != lv->focused) key_move(lv, to);
  }
  // The parent hears of the key after the list has acted on it, and its answer is not used.
  NMLVKEYDOWN note = {};
  note.wVKey = (WORD)vk;
  note.flags = (UINT)HIWORD(flags);
  lv_notify(lv, LVN_KEYDOWN, &note.hdr);
  return 0;
}
