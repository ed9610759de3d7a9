// The combo box's dropped list, its keys and its focus, and the procedures of
// its list and edit children.
#include <algorithm>

#include "combobox.h"
#include "control_base.h"
#include "listbox.h"
#include "winctl.h"

namespace {

// The windows under a list that closes draw again where it lay: it lay
// above them, outside its box too.
// UNFINISHED: a list is drawn only inside its top-level window's surface;
// the part reaching beyond that window is not shown.
void uncover(HWND list) {
  RECT r;
  GetWindowRect(list, &r);
  HWND top = list;
  while ((GetWindowLongA(top, GWL_STYLE) & WS_CHILD) && GetParent(top)) top = GetParent(top);
  MapWindowPoints(nullptr, top, (POINT*)&r, 2);
  RedrawWindow(top, &r, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

}  // namespace

void combo_drop(ComboBox& cb, bool show, bool ok) {
  if (cb.kind == CBS_SIMPLE || show == cb.dropped) return;
  if (show) {
    control_notify(cb.hwnd, CBN_DROPDOWN);
    cb.dropped = true;
    SetWindowPos(cb.list, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    SetCapture(cb.list);
    combo_redraw(cb);
    return;
  }
  control_notify(cb.hwnd, ok ? CBN_SELENDOK : CBN_SELENDCANCEL);
  cb.dropped = false;
  cb.pressed = false;
  SetWindowPos(cb.list, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
  uncover(cb.list);
  if (GetCapture() == cb.list) ReleaseCapture();
  control_notify(cb.hwnd, CBN_CLOSEUP);
  combo_redraw(cb);
}

void combo_press(ComboBox& cb, bool down) {
  if (cb.pressed == down) return;
  cb.pressed = down;
  combo_redraw(cb);
}

void combo_redraw(const ComboBox& cb) {
  if (!IsWindowVisible(cb.hwnd)) return;
  RECT field = combo_field(cb);
  InvalidateRect(cb.hwnd, &field, FALSE);
  UpdateWindow(cb.hwnd);
}

bool combo_key(ComboBox& cb, UINT vk, bool alt) {
  bool toggle = (vk == VK_F4 && !alt && !cb.extended_ui) || (alt && (vk == VK_UP || vk == VK_DOWN)) ||
                (cb.extended_ui && vk == VK_DOWN && !cb.dropped);
  if (toggle) {
    combo_drop(cb, !cb.dropped, true);
    return true;
  }
  if (alt) return false;
  if (cb.dropped && (vk == VK_RETURN || vk == VK_ESCAPE)) {
    combo_drop(cb, false, vk == VK_RETURN);
    return true;
  }
  // The edit keeps Home and End for its text.
  bool moves = vk == VK_UP || vk == VK_DOWN || vk == VK_PRIOR || vk == VK_NEXT ||
               (!cb.edit && (vk == VK_HOME || vk == VK_END));
  if (!moves) return false;
  SendMessageA(cb.list, WM_KEYDOWN, vk, 0);
  return true;
}

void combo_focus(ComboBox& cb, bool on) {
  if (on == cb.focus) return;
  cb.focus = on;
  if (on) {
    if (cb.edit) SendMessageA(cb.edit, EM_SETSEL, 0, -1);
    combo_redraw(cb);
    control_notify(cb.hwnd, CBN_SETFOCUS);
    return;
  }
  combo_drop(cb, false, false);
  combo_redraw(cb);
  control_notify(cb.hwnd, CBN_KILLFOCUS);
}

namespace {

// The box a list or edit child belongs to, nullptr for a stray one.
ComboBox* box_of_child(HWND child) {
  ComboBox* cb = combo_of(GetParent(child));
  return cb && (cb->list == child || cb->edit == child) ? cb : nullptr;
}

bool inside(HWND hwnd, LPARAM lparam) { return control_point_inside(hwnd, control_point(lparam)); }

// Chooses the item under a point of the list, without its taking the focus.
void pick(HWND list, LPARAM lparam) {
  if (ListBox* lb = listbox_of(list)) listbox_click(*lb, (SHORT)LOWORD(lparam), (SHORT)HIWORD(lparam), false, false);
}

}  // namespace

// The list child: a list box that leaves the focus with the box. While
// dropped it holds the mouse: a press outside closes it, a release over an
// item chooses it.
LRESULT CALLBACK kv_combolbox_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  ComboBox* cb = box_of_child(hwnd);
  if (cb && !cb->dropped && msg == WM_LBUTTONDOWN) {
    SetFocus(cb->edit ? cb->edit : cb->hwnd);
    pick(hwnd, lparam);
    return 0;
  }
  if (cb && cb->dropped) {
    switch (msg) {
      case WM_LBUTTONDOWN:
      case WM_LBUTTONDBLCLK:
        if (inside(hwnd, lparam)) pick(hwnd, lparam);
        else combo_drop(*cb, false, false);
        return 0;
      case WM_MOUSEMOVE:
        if ((wparam & MK_LBUTTON) && inside(hwnd, lparam)) pick(hwnd, lparam);
        return 0;
      case WM_LBUTTONUP:
        combo_press(*cb, false);
        if (!inside(hwnd, lparam)) return 0;
        pick(hwnd, lparam);
        combo_drop(*cb, false, true);
        return 0;
      case WM_CAPTURECHANGED:
        if ((HWND)lparam != hwnd) combo_drop(*cb, false, false);
        return 0;
      default: break;
    }
  }
  return kv_listbox_proc(hwnd, msg, wparam, lparam);
}

// The edit child: the box's keys go to the box, and the focus of the edit
// is the box's.
LRESULT CALLBACK kv_combo_edit_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  ComboBox* cb = box_of_child(hwnd);
  if (cb) {
    switch (msg) {
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN:
        if (combo_key(*cb, (UINT)wparam, msg == WM_SYSKEYDOWN)) return 0;
        break;
      case WM_SETFOCUS: combo_focus(*cb, true); break;
      case WM_KILLFOCUS:
        if ((HWND)wparam != cb->hwnd && (HWND)wparam != cb->list) combo_focus(*cb, false);
        break;
      default: break;
    }
  }
  return kv_edit_proc(hwnd, msg, wparam, lparam);
}
