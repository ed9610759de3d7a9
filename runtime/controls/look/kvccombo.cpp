// The frame a combo box of the look gets round its selection field, and a
// shadow box's shadow inside it, drawn again after every message that lets
// the platform paint the field.
#include <windows.h>

#include "kvc3d.h"
#include "kvclook_local.h"
#include "controls/api/kvshr.h"
#include "controls/own/mouse_buttons.h"
#include "osdraw.h"

namespace {
constexpr UINT kShadowBox = 1, kBox = 2, kLowered = 5, kRaised = 6;
}  // namespace

// The selection field: the combo box's width (less the drop-down button's
// on the old shell) by the field's item height (plus 6 on the new shell).
RECT kvc_combo_field(HWND combo) {
  RECT r;
  GetClientRect(combo, &r);
  const int item = (int)SendMessageA(combo, CB_GETITEMHEIGHT, (WPARAM)-1, 0);
  if (KVSHR_NewShell) {
    r.bottom = item + 6;
  } else {
    r.bottom = item;
    r.right -= GetSystemMetrics(SM_CXVSCROLL);
  }
  return r;
}

RECT kvc_combo_shadowed(HWND combo) {
  if ((GetWindowLongA(combo, GWL_STYLE) & 3) != CBS_SIMPLE) return kvc_combo_field(combo);
  RECT r;
  GetClientRect(combo, &r);
  return r;
}

void kvc_combo_frame(HWND combo) {
  const UINT kind = kvc_border(combo) & 0x0F;
  const bool drop_down_list = (GetWindowLongA(combo, GWL_STYLE) & 3) == CBS_DROPDOWNLIST;
  const RECT field = kvc_combo_field(combo);
  HDC dc = GetDC(combo);
  if ((KVSHR_NewShell && kind == kRaised) || (!KVSHR_NewShell && drop_down_list && (kind == kLowered || kind == kRaised))) {
    if (kind == kLowered)
      osDrawEdge3D(dc, &field, OS_EDGE_SUNKENOUTER | OS_EDGE_SUNKENINNER, OS_SIDE_ALL);
    else
      osDrawEdge3D(dc, &field, OS_EDGE_RAISEDOUTER | OS_EDGE_RAISEDINNER, OS_EDGE_SOFT | OS_SIDE_ALL);
  }
  if (kind == kShadowBox) {
    // The strips of the field (and a simple combo box's list) that fall
    // inside the combo box.
    const RECT s = kvc_combo_shadowed(combo);
    const RECT strips[2] = {{s.left + 4, s.bottom, s.right + 4, s.bottom + 4}, {s.right, s.top + 4, s.right + 4, s.bottom + 4}};
    for (const RECT& strip : strips) FillRect(dc, &strip, (HBRUSH)GetStockObject(BLACK_BRUSH));
  }
  if (KVSHR_NewShell && (kind == kShadowBox || kind == kBox)) {
    HBRUSH frame = kvc_brush(COLOR_WINDOWFRAME);
    FrameRect(dc, &field, frame);
    HBRUSH back = (HBRUSH)SendMessageA(GetParent(combo), WM_CTLCOLORLISTBOX, (WPARAM)dc, (LPARAM)combo);
    RECT inside = field;
    InflateRect(&inside, -1, -1);
    FrameRect(dc, &inside, back ? back : (HBRUSH)(COLOR_WINDOW + 1));
  }
  ReleaseDC(combo, dc);
}

bool kvc_combo_redraws_after(UINT message) {
  switch (message) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_SETTEXT:
    case WM_PAINT:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case CB_ADDSTRING:
    case CB_INSERTSTRING:
    case CB_RESETCONTENT:
    case CB_SELECTSTRING:
    case CB_SETCURSEL:
      return true;
    case WM_NCPAINT:
      return KVSHR_NewShell != 0;
    default:
      return mouse_button_message(message);
  }
}
