// The DC, font and colours a control draws with.
#include "control_paint.h"

bool control_canvas_open(ControlCanvas* c, HWND hwnd, bool on_paint, WPARAM font, UINT colour_msg) {
  c->hwnd = hwnd;
  c->painting = on_paint;
  c->dc = on_paint ? BeginPaint(hwnd, &c->ps) : GetDC(hwnd);
  if (!c->dc) return false;
  GetClientRect(hwnd, &c->client);
  // A window's DC comes with the system font: only a font of the
  // control's own is selected.
  if (font) c->old_font = SelectObject(c->dc, (HGDIOBJ)font);
  if (!colour_msg) {
    c->brush = GetSysColorBrush(COLOR_BTNFACE);
    return true;
  }
  HWND parent = GetParent(hwnd);
  LRESULT brush = parent ? SendMessageA(parent, colour_msg, (WPARAM)c->dc, (LPARAM)hwnd) : 0;
  if (!brush) brush = DefWindowProcA(hwnd, colour_msg, (WPARAM)c->dc, (LPARAM)hwnd);
  c->brush = (HBRUSH)brush;
  return true;
}

void control_canvas_close(ControlCanvas* c) {
  if (!c->dc) return;
  if (c->old_font) SelectObject(c->dc, c->old_font);
  if (c->painting)
    EndPaint(c->hwnd, &c->ps);
  else
    ReleaseDC(c->hwnd, c->dc);
  c->dc = nullptr;
}

void control_redraw(HWND hwnd) {
  if (!IsWindowVisible(hwnd)) return;
  InvalidateRect(hwnd, nullptr, FALSE);
  UpdateWindow(hwnd);
}

std::string control_text(HWND hwnd) {
  // Most texts fit a small buffer and take one WM_GETTEXT. A text that came
  // back within a double-byte character of filling it may have been cut:
  // it is read again at its length.
  char small[256];
  const int got = GetWindowTextA(hwnd, small, (int)sizeof small);
  if (got >= 0 && got < (int)sizeof small - 2) return std::string(small, (size_t)got);
  int length = (int)SendMessageA(hwnd, WM_GETTEXTLENGTH, 0, 0);
  std::string text((size_t)length + 1, '\0');
  text.resize((size_t)GetWindowTextA(hwnd, text.data(), length + 1));
  return text;
}

void control_draw_text(HDC dc, const std::string& text, RECT* box, UINT format, bool disabled) {
  // An empty text draws nothing (an empty caption, the usual button's).
  if (text.empty()) return;
  int old_mode = SetBkMode(dc, TRANSPARENT);
  COLORREF old_colour = disabled ? SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT)) : 0;
  DrawTextA(dc, text.c_str(), (int)text.size(), box, format);
  if (disabled) SetTextColor(dc, old_colour);
  SetBkMode(dc, old_mode);
}

RECT control_inset(RECT r, int dx, int dy) { return RECT{r.left + dx, r.top + dy, r.right - dx, r.bottom - dy}; }

RECT control_moved(RECT r, int dx, int dy) { return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }
