// Check boxes, radio buttons and group boxes of the raised kind (the lowered
// one on the old shell) painted by the look: the background of the parent's
// button colour, the template in the button's state, the text and its
// focus; a group box's caption and frame lines.
#include <windows.h>

#include "kvclook_local.h"
#include "controls/api/kvshr.h"

namespace {
constexpr int kImage = 13;
constexpr int kTextGap = 4;  // between the image and the text

bool is_radio(LONG style) {
  const LONG type = style & 0x0F;
  return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

HBRUSH background(HWND window, HDC dc) {
  HBRUSH b = (HBRUSH)SendMessageA(GetParent(window), WM_CTLCOLORBTN, (WPARAM)dc, (LPARAM)window);
  return b ? b : kvc_brush(COLOR_BTNFACE);
}

// The image's role colours for the check state (0, 1 or 2) and the push.
KVC_ROLES image_roles(HDC dc, int state, bool pushed) {
  KVC_ROLES r = kvc_edge_roles();
  if (state == 1)
    r.red = GetSysColor(COLOR_WINDOWTEXT);
  else if (state == 2)
    r.red = GetSysColor(COLOR_BTNSHADOW);
  else
    r.red = pushed ? r.silver : GetSysColor(COLOR_WINDOW);
  r.yellow = GetSysColor(state == 2 || pushed ? COLOR_BTNFACE : COLOR_WINDOW);
  r.white = GetSysColor(pushed ? COLOR_BTNFACE : COLOR_WINDOW);
  r.dark_red = GetBkColor(dc);
  return r;
}

RECT client_of(HWND window) {
  RECT r;
  GetClientRect(window, &r);
  return r;
}

void draw_image(HWND window, HDC dc) {
  const LONG style = GetWindowLongA(window, GWL_STYLE);
  const UINT kind = (kvc_border(window) & 0x0F);
  const int state = (int)SendMessageA(window, BM_GETCHECK, 0, 0);
  const bool pushed = (SendMessageA(window, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0;
  const int which = is_radio(style) ? (kind == 6 ? KVC_RADIO_RAISED : KVC_RADIO_3D)
                                    : (kind == 6 ? KVC_CHECK_RAISED : KVC_CHECK_3D);
  const KVC_ROLES roles = image_roles(dc, state, pushed);
  KVC_DIB dib;
  if (!kvc_recolour(which, &roles, &dib)) return;
  const RECT r = client_of(window);
  const int x = (style & BS_LEFTTEXT) ? r.right - kImage : 0;
  const int y = r.bottom / 2 - 7;
  SetDIBitsToDevice(dc, x, y, kImage, kImage, 0, 0, 0, kImage, dib.bits, (BITMAPINFO*)&dib.info, DIB_RGB_COLORS);
}

// A button's text in the button-text colour; disabled, embossed on the new
// shell (highlight a pixel down and right, then shadow), in the shadow
// colour on the old.
void draw_caption(HWND window, HDC dc, const char* text, RECT r, UINT format) {
  if (IsWindowEnabled(window)) {
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  } else {
    if (KVSHR_NewShell) {
      RECT down = r;
      OffsetRect(&down, 1, 1);
      SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
      DrawTextA(dc, text, -1, &down, format);
    }
    SetTextColor(dc, GetSysColor(COLOR_BTNSHADOW));
  }
  DrawTextA(dc, text, -1, &r, format);
}

void draw_text(HWND window, HDC dc) {
  char text[256] = "";
  GetWindowTextA(window, text, sizeof text);
  const LONG style = GetWindowLongA(window, GWL_STYLE);
  RECT r = client_of(window);
  if (style & BS_LEFTTEXT)
    r.right -= kImage + kTextGap;
  else
    r.left += kImage + kTextGap;
  HGDIOBJ old = SelectObject(dc, (HFONT)SendMessageA(window, WM_GETFONT, 0, 0));
  SetBkMode(dc, TRANSPARENT);
  constexpr UINT kLine = DT_SINGLELINE | DT_VCENTER;
  draw_caption(window, dc, text, r, kLine);
  if (GetFocus() == window && text[0]) {
    RECT extent = r;
    DrawTextA(dc, text, -1, &extent, kLine | DT_CALCRECT);
    const int h = extent.bottom - extent.top;
    extent.top = r.top + (r.bottom - r.top - h) / 2;
    extent.bottom = extent.top + h;
    InflateRect(&extent, 1, 1);
    DrawFocusRect(dc, &extent);
  }
  SelectObject(dc, old);
}

void paint_all(HWND window, HDC dc) {
  const RECT r = client_of(window);
  FillRect(dc, &r, background(window, dc));
  draw_image(window, dc);
  if (GetCapture() != window) draw_text(window, dc);
}

// A group box: its caption from 9 pixels in, and two frame lines of six
// points each, the outer one the shadow (the highlight for kind 6) and the
// inner one a pixel in and down, that leave a gap for the caption from 6
// pixels in.
void paint_group(HWND window, HDC dc) {
  const RECT r = client_of(window);
  FillRect(dc, &r, kvc_brush(COLOR_BTNFACE));
  char text[256] = "";
  GetWindowTextA(window, text, sizeof text);
  HGDIOBJ old_font = SelectObject(dc, (HFONT)SendMessageA(window, WM_GETFONT, 0, 0));
  SIZE extent = {0, 0};
  GetTextExtentPoint32A(dc, text, lstrlenA(text), &extent);
  if (extent.cy == 0) {
    TEXTMETRICA tm;
    GetTextMetricsA(dc, &tm);
    extent.cy = tm.tmHeight;
  }
  const int top = extent.cy / 2;
  const int gap_end = text[0] ? 9 + extent.cx : 6;
  const bool raised = (kvc_border(window) & 0x0F) == 6;
  const struct {
    int colour, offset;
  } lines[2] = {{raised ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW, 0}, {raised ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT, 1}};
  for (const auto& l : lines) {
    const int o = l.offset;
    const POINT points[6] = {{gap_end, top + o},       {r.right - 2 + o, top + o}, {r.right - 2 + o, r.bottom - 2 + o},
                             {o, r.bottom - 2 + o}, {o, top + o},               {6, top + o}};
    HGDIOBJ old_pen = SelectObject(dc, KVC_Get3DPen(l.colour));
    Polyline(dc, points, 6);
    SelectObject(dc, old_pen);
  }
  if (text[0]) {
    SetBkMode(dc, TRANSPARENT);
    draw_caption(window, dc, text, RECT{9, 0, 9 + extent.cx, extent.cy}, DT_SINGLELINE);
  }
  SelectObject(dc, old_font);
}

bool is_group(HWND window) { return (GetWindowLongA(window, GWL_STYLE) & 0x0F) == BS_GROUPBOX; }

void paint(HWND window, HDC dc) {
  if (is_group(window))
    paint_group(window, dc);
  else
    paint_all(window, dc);
}

void repaint(HWND window) {
  HDC dc = GetDC(window);
  paint(window, dc);
  ReleaseDC(window, dc);
}
}  // namespace

namespace {
bool paints_button(HWND window) {
  switch (GetWindowLongA(window, GWL_STYLE) & 0x0F) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_RADIOBUTTON:
    case BS_3STATE:
    case BS_AUTO3STATE:
    case BS_AUTORADIOBUTTON:
      break;
    case BS_GROUPBOX:
      break;
    default:
      return false;
  }
  const UINT kind = (kvc_border(window) & 0x0F);
  return kind == 6 || (kind == 5 && !KVSHR_NewShell);
}
}  // namespace

bool kvc_button_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam, WNDPROC saved, LRESULT* result) {
  // The messages the look takes over, and only for the buttons it paints
  // (their style and border read for these messages alone).
  switch (message) {
    case WM_PAINT: {
      if (!paints_button(window)) return false;
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      paint(window, dc);
      EndPaint(window, &ps);
      *result = 0;
      return true;
    }
    case WM_ERASEBKGND: {
      if (!paints_button(window)) return false;
      if (is_group(window) && !(GetWindowLongA(GetParent(window), GWL_STYLE) & WS_CLIPCHILDREN)) return false;
      const RECT r = client_of(window);
      FillRect((HDC)wparam, &r, background(window, (HDC)wparam));
      *result = 0;
      return true;
    }
    case BM_SETCHECK:
    case BM_SETSTATE: {
      if (!paints_button(window)) return false;
      const LRESULT before = CallWindowProcA(saved, window, BM_GETSTATE, 0, 0);
      *result = CallWindowProcA(saved, window, message, wparam, lparam);
      if (IsWindowVisible(window) && CallWindowProcA(saved, window, BM_GETSTATE, 0, 0) != before) {
        HDC dc = GetDC(window);
        draw_image(window, dc);
        ReleaseDC(window, dc);
      }
      return true;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE:
      if (!paints_button(window)) return false;
      CallWindowProcA(saved, window, WM_SETREDRAW, FALSE, 0);
      *result = CallWindowProcA(saved, window, message, wparam, lparam);
      CallWindowProcA(saved, window, WM_SETREDRAW, TRUE, 0);
      if (IsWindowVisible(window)) repaint(window);
      return true;
  }
  return false;
}
