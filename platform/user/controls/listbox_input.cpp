// Clicks, keys and type-ahead in a list box.
// A press takes the focus and holds the mouse: dragging moves the selection
// (a single one) or extends it (an extended one) until the release.
#include <algorithm>

#include "listbox.h"
#include "winctl.h"

namespace {

// An extended selection: the items from the anchor to index; with add the
// others stay as they are.
void select_range(ListBox& lb, int index, bool add) {
  int lo = std::min(lb.anchor < 0 ? index : lb.anchor, index);
  int hi = std::max(lb.anchor < 0 ? index : lb.anchor, index);
  for (int i = 0; i < (int)lb.items.size(); ++i) {
    bool on = (i >= lo && i <= hi) || (add && lb.items[(size_t)i].selected);
    if (lb.items[(size_t)i].selected != on) {
      lb.items[(size_t)i].selected = on;
      listbox_draw(lb, i, ODA_SELECT);
    }
  }
}

// The user moved to (or clicked) index; toggle: Space or a click in a
// multiple-selection list box, or with Ctrl in an extended one.
void choose(ListBox& lb, int index, bool shift, bool ctrl, bool toggle) {
  DWORD style = listbox_style(lb);
  if (index < 0 || index >= (int)lb.items.size() || (style & LBS_NOSEL)) return;
  if (!listbox_multi(lb)) {
    if (index == lb.current) return;
    listbox_set_current(lb, index, true);
  } else if (style & LBS_EXTENDEDSEL) {
    if (!shift) {
      if (ctrl && toggle) {
        listbox_select(lb, index, !lb.items[(size_t)index].selected);
      } else if (!ctrl) {
        listbox_set_current(lb, index, true);
      }
      lb.anchor = index;
    } else {
      select_range(lb, index, ctrl);
    }
    listbox_set_current(lb, index, false);
  } else {
    listbox_set_current(lb, index, false);
    if (!toggle) return;  // moving the focus changes no selection
    listbox_select(lb, index, !lb.items[(size_t)index].selected);
  }
  listbox_notify(lb, LBN_SELCHANGE);
}

}  // namespace

void listbox_click(ListBox& lb, int x, int y, bool shift, bool ctrl) {
  int index = listbox_index_at(lb, y);
  if (x < 0 || y < 0 || x >= lb.width) return;
  choose(lb, index, shift, ctrl, true);
}

void listbox_key_down(ListBox& lb, UINT vk, bool shift, bool ctrl) {
  int n = (int)lb.items.size();
  if (n == 0) return;
  int at = lb.current < 0 ? 0 : lb.current;
  int page = listbox_visible(lb) - 1;
  switch (vk) {
    case VK_UP: --at; break;
    case VK_DOWN: at = lb.current < 0 ? 0 : at + 1; break;
    case VK_PRIOR: at -= std::max(1, page); break;
    case VK_NEXT: at += std::max(1, page); break;
    case VK_HOME: at = 0; break;
    case VK_END: at = n - 1; break;
    case VK_SPACE:
      if (listbox_multi(lb)) choose(lb, at, shift, true, true);
      return;
    default: return;
  }
  choose(lb, std::clamp(at, 0, n - 1), shift, ctrl, false);
}

void listbox_char(ListBox& lb, BYTE c) {
  if (c < 0x20 || !listbox_has_strings(lb) || lb.items.empty()) return;
  char prefix[2] = {(char)c, 0};
  LRESULT at = SendMessageA(lb.hwnd, LB_FINDSTRING, (WPARAM)lb.current, (LPARAM)prefix);
  if (at != LB_ERR) choose(lb, (int)at, false, false, false);
}

void listbox_drag(ListBox& lb, int x, int y) {
  if (listbox_style(lb) & LBS_MULTIPLESEL) return;
  choose(lb, listbox_index_at(lb, y), (listbox_style(lb) & LBS_EXTENDEDSEL) != 0, false, false);
}
