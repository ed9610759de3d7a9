// The messages a control sends its parent, and the control's geometry.
#include "control_base.h"

DWORD control_style(HWND hwnd) { return (DWORD)GetWindowLongA(hwnd, GWL_STYLE); }

void control_scroll_notify(HWND hwnd, bool vertical, WORD code, int pos) {
  if (HWND parent = GetParent(hwnd))
    SendMessageA(parent, vertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, pos), (LPARAM)hwnd);
}

// The casts to SHORT keep the sign: a low word of 0xFFFE becomes -2, as happens when a captured
// mouse is left of the window.
POINT control_point(LPARAM lparam) { return POINT{(SHORT)LOWORD(lparam), (SHORT)HIWORD(lparam)}; }

RECT control_client(HWND hwnd) {
  RECT rc = {0, 0, 0, 0};
  GetClientRect(hwnd, &rc);
  return rc;
}

bool control_point_inside(HWND hwnd, POINT pt) {
  RECT rc = control_client(hwnd);
  // Right and bottom are exclusive, so a client area 120 wide contains x 0 to 119 and an empty one
  // no point.
  return pt.x >= rc.left && pt.x < rc.right && pt.y >= rc.top && pt.y < rc.bottom;
}

void control_draw_item(HWND hwnd, UINT type, UINT action, UINT state, HDC dc) {
  DRAWITEMSTRUCT dis = {};
  dis.CtlType = type;
  dis.CtlID = (UINT)GetWindowLongA(hwnd, GWL_ID);
  dis.itemAction = action;
  dis.itemState = state | ((control_style(hwnd) & WS_DISABLED) ? ODS_DISABLED : 0);
  dis.hwndItem = hwnd;
  dis.hDC = dc ? dc : GetDC(hwnd);
  dis.rcItem = control_client(hwnd);
  if (HWND parent = GetParent(hwnd)) SendMessageA(parent, WM_DRAWITEM, dis.CtlID, (LPARAM)&dis);
  // Releases only a DC obtained here; the caller's own belongs to the caller.
  if (!dc && dis.hDC) ReleaseDC(hwnd, dis.hDC);
}
