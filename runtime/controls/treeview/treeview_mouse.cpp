// The tree view's mouse: presses on buttons toggle, presses on items track
// a possible drag (5 pixels start one) and select at the release; a second
// click on the selected label begins editing after a delay; double clicks
// toggle unless the parent answers otherwise.
#include <cstdlib>

#include "treeview_local.h"

namespace {
// Each axis is compared on its own, so a move of (4, 4) is still a click while (5, 0) starts a
// drag.
constexpr int kDragDistance = 5;
constexpr UINT kEditDelay = 500;
constexpr UINT kOnItem = TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON;

TVHITTESTINFO hit(KV_TREEVIEW* tv, LPARAM lparam) {
  TVHITTESTINFO info = {};
  // The casts keep the sign: during capture a pointer 3 pixels left of the client area reports -3,
  // which LOWORD alone would give as 65533.
  info.pt = POINT{(short)LOWORD(lparam), (short)HIWORD(lparam)};
  tv_hit_test(tv, &info);
  return info;
}

// Marks the click as used when the focus really moves, so that the release of a click that
// activated the tree starts no label edit.
void take_focus(KV_TREEVIEW* tv) {
  if (GetFocus() != tv->window) {
    SetFocus(tv->window);
    tv->click_acted = 1;
  }
}

void press(KV_TREEVIEW* tv, int button, LPARAM lparam) {
  tv_edit_end(tv, false);
  // Cleared at the press; a step that uses the click up sets it again, and release() starts the
  // edit timer only when it is still 0.
  tv->click_acted = 0;
  const TVHITTESTINFO info = hit(tv, lparam);
  KV_TVITEM* it = (KV_TVITEM*)info.hItem;
  if (it != nullptr && (info.flags & TVHT_ONITEMBUTTON)) {
    take_focus(tv);
    // Taking the focus notifies the parent, which may delete the item, so the handle is checked
    // again before the toggle.
    if (tv_valid(tv, (HTREEITEM)it)) tv_expand(tv, TVE_TOGGLE, it);
  } else if (it != nullptr && (info.flags & kOnItem) && (tv->style & TVS_DISABLEDRAGDROP)) {
    // Without dragging there is nothing to wait for, so the selection is made at the press.
    if (it != tv->selected) tv_select(tv, TVGN_CARET, it, TVC_BYMOUSE, true);
    tv->click_acted = 1;
    take_focus(tv);
  } else if (it != nullptr && (info.flags & kOnItem)) {
    SetCapture(tv->window);
    tv->tracking = 1;
    tv->button = button;
    tv->press = info.pt;
    tv->pressed = it;
    // The drop highlight doubles as feedback for the pressed item; the caret waits for the
    // release.
    tv_select(tv, TVGN_DROPHILITE, it, TVC_UNKNOWN, true);
    take_focus(tv);
  } else {
    take_focus(tv);
  }
}

void stop_tracking(KV_TREEVIEW* tv) {
  // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once.
  tv->tracking = 0;
  if (GetCapture() == tv->window) ReleaseCapture();
}

void move(KV_TREEVIEW* tv, LPARAM lparam) {
  if (!tv->tracking) return;
  const int x = (short)LOWORD(lparam), y = (short)HIWORD(lparam);
  if (abs(x - tv->press.x) < kDragDistance && abs(y - tv->press.y) < kDragDistance) return;
  // Tracking ends before the parent is told, so further moves cannot announce the same drag again
  // and the parent can take the capture itself.
  stop_tracking(tv);
  tv_select(tv, TVGN_DROPHILITE, nullptr, TVC_UNKNOWN, true);
  tv->click_acted = 1;
  if (tv->pressed != nullptr)
    tv_notify_items(tv, tv->button == 0 ? TVN_BEGINDRAGA : TVN_BEGINRDRAGA, TVC_UNKNOWN, nullptr, tv->pressed,
                    tv->press);
}

void release(KV_TREEVIEW* tv, int button, LPARAM lparam) {
  // The click is told before the selection changes.
  tv_notify_plain(tv, button == 0 ? NM_CLICK : NM_RCLICK);
  const TVHITTESTINFO info = hit(tv, lparam);
  if (tv->tracking) {
    stop_tracking(tv);
    if (info.hItem != nullptr && (KV_TVITEM*)info.hItem == tv->pressed) {
      take_focus(tv);
      tv_select(tv, TVGN_DROPHILITE, nullptr, TVC_UNKNOWN, true);
      if (tv->pressed != tv->selected) {
        tv_select(tv, TVGN_CARET, tv->pressed, TVC_BYMOUSE, true);
        tv->click_acted = 1;
      }
    }
  }
  tv->pressed = nullptr;
  // A first click selects and sets click_acted, so no timer starts; a second one finds the item
  // selected and the mark clear.
  if (info.hItem != nullptr && (KV_TVITEM*)info.hItem == tv->selected && (info.flags & TVHT_ONITEMLABEL) &&
      !tv->click_acted && (tv->style & TVS_EDITLABELS))
    tv->edit_timer = SetTimer(tv->window, kTvEditTimer, kEditDelay, nullptr);
}

void double_click(KV_TREEVIEW* tv, int button, LPARAM lparam) {
  tv_edit_end(tv, false);
  // The second press arrives as a double click, not through press(), so its release is kept from
  // editing here.
  tv->click_acted = 1;
  NMHDR head = {};
  if (tv_notify(tv, button == 0 ? NM_DBLCLK : NM_RDBLCLK, &head) != 0) return;
  const TVHITTESTINFO info = hit(tv, lparam);
  if (info.hItem != nullptr && (info.flags & (kOnItem | TVHT_ONITEMBUTTON)))
    tv_expand(tv, TVE_TOGGLE, (KV_TVITEM*)info.hItem);
}
}  // namespace

LRESULT tv_mouse(KV_TREEVIEW* tv, UINT message, WPARAM, LPARAM lparam) {
  switch (message) {
    case WM_LBUTTONDOWN: press(tv, 0, lparam); break;
    case WM_RBUTTONDOWN: press(tv, 1, lparam); break;
    case WM_MOUSEMOVE: move(tv, lparam); break;
    case WM_LBUTTONUP: release(tv, 0, lparam); break;
    case WM_RBUTTONUP: release(tv, 1, lparam); break;
    case WM_LBUTTONDBLCLK: double_click(tv, 0, lparam); break;
    case WM_RBUTTONDBLCLK: double_click(tv, 1, lparam); break;
  }
  return 0;
}
