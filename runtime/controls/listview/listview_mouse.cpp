// The list view under the mouse: clicks that focus and select, the rubber
// band, drag detection, the delayed start of label editing, and the
// header's notifications about its dividers and items.
#include <algorithm>
#include <cstdlib>

#include "controls/own/fit_ellipsis.h"
#include "listview_local.h"

namespace {
// Movement of up to 4 pixels on both axes still counts as a click; the fifth pixel on either axis
// starts a drag.
constexpr int kDragDistance = 4;
constexpr UINT kEditDelay = 500;

bool multiple(const KV_LISTVIEW* lv) { return !(lv->style & LVS_SINGLESEL); }

// The band's dotted outline, its left and top one pixel outside it.
void band_outline(KV_LISTVIEW* lv) {
  RECT r = {std::min(lv->press.x, lv->current.x) - 1, std::min(lv->press.y, lv->current.y) - 1,
            std::max(lv->press.x, lv->current.x), std::max(lv->press.y, lv->current.y)};
  HDC dc = GetDC(lv->window);
  DrawFocusRect(dc, &r);
  ReleaseDC(lv->window, dc);
}

// The band is kept in client coordinates and the item rectangles in view coordinates, so the band
// is shifted by the origin before they are compared. States are changed just where they differ,
// which spares the parent notifications for items that stay inside or outside.
void band_select(KV_LISTVIEW* lv) {
  RECT band = {std::min(lv->press.x, lv->current.x), std::min(lv->press.y, lv->current.y),
               std::max(lv->press.x, lv->current.x), std::max(lv->press.y, lv->current.y)};
  OffsetRect(&band, lv->origin.x, lv->origin.y);
  for (int i = 0; i < lv->count; ++i) {
    RECT meet;
    const bool inside =
        IntersectRect(&meet, &band, &lv->items[i].icon) || IntersectRect(&meet, &band, &lv->items[i].label);
    const bool selected = (lv->items[i].item.state & LVIS_SELECTED) != 0;
    if (inside && !selected) lv_change_state(lv, i, LVIS_SELECTED, LVIS_SELECTED);
    if (!inside && selected) lv_change_state(lv, i, 0, LVIS_SELECTED);
  }
}

// click_acted records whether this press changed the focus or selection; release() starts label
// editing only when it stayed 0. The click notification goes out here at the press, before a
// pending Ctrl toggle is carried out.
void press(KV_LISTVIEW* lv, POINT at, bool right) {
  lv_edit_end(lv);
  lv->click_acted = 0;
  LVHITTESTINFO hit = {at, 0, -1};
  const int item = (int)lv_hit_test(lv, &hit);
  if (GetFocus() != lv->window) {
    SetFocus(lv->window);
    lv->click_acted = 1;
  }
  lv->button = right ? 1 : 0;
  if (item < 0) {
    if ((hit.flags & LVHT_NOWHERE) && multiple(lv)) {
      lv_deselect_all(lv);
      lv->rubber = 1;
      lv->press = lv->current = at;
      SetCapture(lv->window);
      lv->click_acted = 1;
    }
  } else {
    const bool shift = GetKeyState(VK_SHIFT) < 0, control = GetKeyState(VK_CONTROL) < 0;
    if (shift && multiple(lv)) {
      lv_select_to(lv, item);
      lv->click_acted = 1;
    } else if (!control || !multiple(lv)) {
      lv->anchor = -1;
      if (item != lv->focused) lv->click_acted = 1;
      // A right press on an item that is already selected keeps the whole selection, so that a
      // right drag can take all of it.
      if (!(right && (lv->items[item].item.state & LVIS_SELECTED))) lv_deselect_all(lv);
      lv_change_state(lv, item, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
    } else {
      lv->anchor = -1;
      // The Ctrl toggle waits for the button's release. If the press becomes a drag, move() drops
      // it and the selection stays as it was.
      lv->toggle_pending = 1;
      lv->click_acted = 1;
    }
    SetCapture(lv->window);
    lv->press = at;
    lv->button_tracking = 1;
  }
  lv_notify_plain(lv, right ? NM_RCLICK : NM_CLICK);
}

void move(KV_LISTVIEW* lv, POINT at, WPARAM keys) {
  if (lv->rubber) {
    if (at.x == lv->current.x && at.y == lv->current.y) return;
    // Drawing the focus rectangle twice removes it, so the old outline is drawn again before
    // current changes. UpdateWindow then paints the items whose state changed before the new
    // outline goes on top; painted later, they would wipe out parts of it and the next removal
    // would leave marks.
    band_outline(lv);
    lv->current = at;
    band_select(lv);
    UpdateWindow(lv->window);
    band_outline(lv);
  } else if (lv->button_tracking) {
    if (abs(at.x - lv->press.x) <= kDragDistance && abs(at.y - lv->press.y) <= kDragDistance) return;
    // Capture and tracking end before the parent is told, since its handler may capture the mouse
    // for its own drag or destroy the list.
    ReleaseCapture();
    lv->button_tracking = 0;
    lv->toggle_pending = 0;
    lv->click_acted = 1;
    NMLISTVIEW note = {};
    note.iItem = lv->focused;
    note.ptAction = at;
    lv_notify(lv, (keys & MK_LBUTTON) ? LVN_BEGINDRAG : LVN_BEGINRDRAG, &note.hdr);
  }
}

void release(KV_LISTVIEW* lv, POINT at, bool right) {
  if (lv->rubber) {
    lv->rubber = 0;
    ReleaseCapture();
    band_outline(lv);
    return;
  }
  const bool tracked = lv->button_tracking != 0;
  if (tracked) {
    lv->button_tracking = 0;
    ReleaseCapture();
  }
  LVHITTESTINFO hit = {at, 0, -1};
  const int item = (int)lv_hit_test(lv, &hit);
  if (lv->toggle_pending) {
    lv->toggle_pending = 0;
    if (item >= 0) {
      if (lv->items[item].item.state & LVIS_SELECTED)
        lv_change_state(lv, item, 0, LVIS_SELECTED);
      else
        lv_change_state(lv, item, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
    }
  }
  // Editing needs a left click on the focused item's label whose press changed nothing. The first
  // click on a row sets click_acted and so starts no timer; a second one does, and the editor
  // waits for kEditDelay.
  if (tracked && !right && item >= 0 && item == lv->focused && (hit.flags & LVHT_ONITEMLABEL) && !lv->click_acted &&
      (lv->style & LVS_EDITLABELS))
    lv->edit_timer = SetTimer(lv->window, kEditTimer, kEditDelay, nullptr);
}

// The x of the header's tracking line: the tracked item's new right edge.
int track_x(KV_LISTVIEW* lv, const NMHEADERA* note) {
  // With columns of 60 and 90, dragging item 1 to a width of 50 gives 60 + 50 = 110, less the
  // horizontal origin.
  int x = note->pitem != nullptr ? note->pitem->cxy : 0;
  for (int c = 0; c < note->iItem && c < lv->column_count; ++c) x += lv->columns[c].width;
  return x - lv->origin.x;
}
}  // namespace

LRESULT lv_mouse(KV_LISTVIEW* lv, UINT message, WPARAM wparam, LPARAM lparam) {
  // The casts to short keep the sign: while the mouse is captured, positions left of or above the
  // window are negative.
  const POINT at = {(short)LOWORD(lparam), (short)HIWORD(lparam)};
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      press(lv, at, message == WM_RBUTTONDOWN);
      break;
    case WM_MOUSEMOVE:
      move(lv, at, wparam);
      break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      release(lv, at, message == WM_RBUTTONUP);
      break;
    default:
      lv_edit_end(lv);
      lv->click_acted = 1;
      lv_notify_plain(lv, message == WM_RBUTTONDBLCLK ? NM_RDBLCLK : NM_DBLCLK);
      break;
  }
  return 0;
}

LRESULT lv_header_note(KV_LISTVIEW* lv, NMHDR* head) {
  const NMHEADERA* note = (const NMHEADERA*)head;
  switch (head->code) {
    // The line is inverted onto the window, so drawing it twice at one x removes it. current.x
    // must therefore hold the x last drawn until HDN_TRACK or HDN_ENDTRACK has removed that line.
    case HDN_BEGINTRACKA:
      lv->current.x = track_x(lv, note);
      xor_line(lv->window, lv->current.x, lv->area.top, lv->area.bottom);
      return 0;
    case HDN_TRACKA:
      xor_line(lv->window, lv->current.x, lv->area.top, lv->area.bottom);
      lv->current.x = track_x(lv, note);
      xor_line(lv->window, lv->current.x, lv->area.top, lv->area.bottom);
      return 0;
    case HDN_ENDTRACKA:
      xor_line(lv->window, lv->current.x, lv->area.top, lv->area.bottom);
      return 0;
    case HDN_DIVIDERDBLCLICKA:
      if (note->iButton == 0) lv_auto_width(lv, note->iItem);
      return 0;
    case HDN_ITEMCLICKA:
      if (note->iItem >= 0 && note->iItem < lv->column_count) lv_notify_item(lv, LVN_COLUMNCLICK, -1, note->iItem, 0);
      return 0;
    case HDN_ITEMCHANGEDA:
      if (note->pitem != nullptr && (note->pitem->mask & HDI_WIDTH))
        lv_column_request(lv, LVM_SETCOLUMNWIDTH, note->iItem, MAKELPARAM(note->pitem->cxy, 0));
      return 0;
  }
  return 0;
}
