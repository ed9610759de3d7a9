// How a combo box looks: a sunken edge around the selection field, the
// drop button at its right (pushed while a press holds it, inactive when
// the box is disabled), and for a drop-down list the selected item's text,
// highlighted and framed by a dotted rectangle while the box has the focus
// and its list is closed. An owner-drawn drop-down list asks its parent to
// draw the field (ODS_COMBOBOXEDIT).
#include "combobox.h"

#include <algorithm>

#include "control_base.h"
#include "control_paint.h"
#include "winctl.h"

namespace {

// The sunken edge's width around the field, and the margin inside it.
constexpr int kEdge = 2;

bool disabled(const ComboBox& cb) { return (control_style(cb.hwnd) & WS_DISABLED) != 0; }

UINT field_state(const ComboBox& cb) {
  UINT state = ODS_COMBOBOXEDIT;
  if (cb.focus && !cb.dropped) state |= ODS_SELECTED | ODS_FOCUS;
  if (disabled(cb)) state |= ODS_DISABLED;
  return state;
}

void draw_item(const ComboBox& cb, HDC dc, const RECT& box) {
  DRAWITEMSTRUCT di = {};
  di.CtlType = ODT_COMBOBOX;
  di.CtlID = (UINT)GetWindowLongA(cb.hwnd, GWL_ID);
  LRESULT current = SendMessageA(cb.list, LB_GETCURSEL, 0, 0);
  di.itemID = (UINT)current;
  di.itemAction = ODA_DRAWENTIRE;
  di.itemState = field_state(cb);
  di.hwndItem = cb.hwnd;
  di.hDC = dc;
  di.rcItem = box;
  if (current >= 0) di.itemData = (ULONG_PTR)SendMessageA(cb.list, LB_GETITEMDATA, (WPARAM)current, 0);
  SendMessageA(GetParent(cb.hwnd), WM_DRAWITEM, di.CtlID, (LPARAM)&di);
}

// The selected item's text in the field of a drop-down list.
void draw_selection(const ComboBox& cb, const ControlCanvas& c, const RECT& box) {
  if (control_style(cb.hwnd) & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) {
    FillRect(c.dc, &box, c.brush);
    draw_item(cb, c.dc, box);
    return;
  }
  bool lit = (field_state(cb) & ODS_FOCUS) != 0;
  FillRect(c.dc, &box, lit ? GetSysColorBrush(COLOR_HIGHLIGHT) : c.brush);
  std::string text = control_text(cb.hwnd);
  RECT t = {box.left + 1, box.top, box.right, box.bottom};
  COLORREF old = lit ? SetTextColor(c.dc, GetSysColor(COLOR_HIGHLIGHTTEXT)) : 0;
  control_draw_text(c.dc, text, &t, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX, disabled(cb));
  if (lit) {
    SetTextColor(c.dc, old);
    DrawFocusRect(c.dc, &box);
  }
}

}  // namespace

RECT combo_field(const ComboBox& cb) {
  RECT rc = control_client(cb.hwnd);
  return RECT{0, 0, rc.right, cb.field_item + 2 * (kEdge + 1)};
}

RECT combo_button(const ComboBox& cb) {
  if (cb.kind == CBS_SIMPLE) return RECT{0, 0, 0, 0};
  RECT f = control_inset(combo_field(cb), kEdge, kEdge);
  f.left = std::max(f.left, f.right - GetSystemMetrics(SM_CXVSCROLL));
  return f;
}

RECT combo_text_box(const ComboBox& cb) {
  RECT box = control_inset(combo_field(cb), kEdge + 1, kEdge + 1);
  if (cb.kind != CBS_SIMPLE) box.right = std::max(box.left, combo_button(cb).left - 1);
  return box;
}

void combo_paint(const ComboBox& cb) {
  ControlCanvas c;
  // A disabled box has the colours of a disabled edit.
  UINT colour = disabled(cb) ? WM_CTLCOLORSTATIC : cb.edit ? WM_CTLCOLOREDIT : WM_CTLCOLORLISTBOX;
  if (!control_canvas_open(&c, cb.hwnd, true, (WPARAM)cb.font, colour)) return;
  RECT field = combo_field(cb);
  // The margin between the edge and the text box is the field's background.
  RECT inside = control_inset(field, kEdge, kEdge);
  FillRect(c.dc, &inside, c.brush);
  DrawEdge(c.dc, &field, EDGE_SUNKEN, BF_RECT);
  if (cb.kind != CBS_SIMPLE) {
    RECT button = combo_button(cb);
    UINT state = DFCS_SCROLLCOMBOBOX | (cb.pressed ? DFCS_PUSHED : 0) | (disabled(cb) ? DFCS_INACTIVE : 0);
    DrawFrameControl(c.dc, &button, DFC_SCROLL, state);
  }
  if (!cb.edit) draw_selection(cb, c, combo_text_box(cb));
  control_canvas_close(&c);
}
