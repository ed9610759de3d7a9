// How buttons look: a push button is a raised face (sunk while pushed, framed
// in black when it is the default one) with its text centred; a check box or
// radio button is its mark beside the text; a group box is an etched frame
// with the text over its top line. The focus is a dotted rectangle. BS_FLAT
// draws the face and the marks flat, in one-pixel frames.
#include "control_paint.h"
#include "winbtn.h"
#include "window_text.h"

namespace {

constexpr int kMark = 13;  // the side of a check box's or radio button's mark
constexpr int kGap = 4;    // between the mark and the text

bool push_like(DWORD style) {
  DWORD kind = style & BS_TYPEMASK;
  return kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON || kind == BS_USERBUTTON || kind == BS_PUSHBOX ||
         (style & BS_PUSHLIKE);
}

UINT flat(DWORD style) { return style & BS_FLAT ? DFCS_FLAT : 0; }

// The DrawText format of the text by the alignment styles; centred is the
// default of push buttons, left of the others.
UINT text_format(DWORD style, bool centred) {
  UINT f = style & BS_MULTILINE ? DT_WORDBREAK : DT_SINGLELINE;
  switch (style & BS_CENTER) {
    case BS_LEFT: f |= DT_LEFT; break;
    case BS_RIGHT: f |= DT_RIGHT; break;
    case BS_CENTER: f |= DT_CENTER; break;
    default: f |= centred ? DT_CENTER : DT_LEFT; break;
  }
  if (!(style & BS_MULTILINE)) switch (style & BS_VCENTER) {
      case BS_TOP: f |= DT_TOP; break;
      case BS_BOTTOM: f |= DT_BOTTOM; break;
      default: f |= DT_VCENTER; break;
    }
  return f;
}

// The box the text takes inside the area, for the focus rectangle.
RECT text_box(HDC dc, const std::string& text, RECT area, UINT format) {
  RECT box = area;
  DrawTextA(dc, text.c_str(), (int)text.size(), &box, format | DT_CALCRECT);
  int w = box.right - box.left, h = box.bottom - box.top;
  LONG x = area.left, y = area.top;
  if (format & DT_CENTER) x = (area.left + area.right - w) / 2;
  if (format & DT_RIGHT) x = area.right - w;
  if (format & DT_VCENTER) y = (area.top + area.bottom - h) / 2;
  if (format & DT_BOTTOM) y = area.bottom - h;
  return RECT{x - 1, y, x + w + 1, y + h};
}

void paint_push(HDC dc, const ControlCanvas& c, DWORD style, WORD state, const std::string& text) {
  // The face (with the default button's frame) covers the whole client
  // area opaquely, so the background brush is not filled first.
  RECT r = c.client;
  bool pushed = (state & BST_PUSHED) || ((style & BS_PUSHLIKE) && (state & (BST_CHECKED | BST_INDETERMINATE)));
  if ((style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
    FrameRect(dc, &r, (HBRUSH)(COLOR_WINDOWFRAME + 1));
    r = control_inset(r, 1, 1);
  }
  DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0) | flat(style));
  RECT inside = control_inset(r, 3, 3);
  RECT t = pushed ? control_moved(inside, 1, 1) : inside;
  control_draw_text(dc, text, &t, text_format(style, true), style & WS_DISABLED);
  if (state & BST_FOCUS) DrawFocusRect(dc, &inside);
}

void paint_mark(HDC dc, const ControlCanvas& c, DWORD style, WORD state, const std::string& text) {
  RECT r = c.client;
  FillRect(dc, &r, c.brush);
  DWORD kind = style & BS_TYPEMASK;
  bool radio = kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON;
  bool right = style & BS_LEFTTEXT;
  LONG top = (r.top + r.bottom - kMark) / 2;
  RECT mark = right ? RECT{r.right - kMark, top, r.right, top + kMark} : RECT{r.left, top, r.left + kMark, top + kMark};
  UINT look = radio ? DFCS_BUTTONRADIO : (state & BST_INDETERMINATE) ? DFCS_BUTTON3STATE : DFCS_BUTTONCHECK;
  if (state & (BST_CHECKED | BST_INDETERMINATE)) look |= DFCS_CHECKED;
  if (state & BST_PUSHED) look |= DFCS_PUSHED;
  if (style & WS_DISABLED) look |= DFCS_INACTIVE;
  DrawFrameControl(dc, &mark, DFC_BUTTON, look | flat(style));
  RECT area = right ? RECT{r.left, r.top, mark.left - kGap, r.bottom} : RECT{mark.right + kGap, r.top, r.right, r.bottom};
  UINT format = text_format(style, false);
  RECT t = area;
  control_draw_text(dc, text, &t, format, style & WS_DISABLED);
  if ((state & BST_FOCUS) && !text.empty()) {
    RECT focus = text_box(dc, text, area, format);
    DrawFocusRect(dc, &focus);
  }
}

// A group box draws its frame and its text on the brush and leaves its
// inside alone: the controls it frames lie below it and show through.
void paint_group(HDC dc, const ControlCanvas& c, DWORD style, const std::string& text) {
  RECT r = c.client;
  TEXTMETRICA tm = {};
  GetTextMetricsA(dc, &tm);
  RECT frame = {r.left, r.top + tm.tmHeight / 2, r.right, r.bottom};
  DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
  if (text.empty()) return;
  RECT area = {r.left + 8, r.top, r.right - 8, r.top + tm.tmHeight};
  RECT box = text_box(dc, text, area, DT_SINGLELINE | DT_LEFT | DT_TOP);
  FillRect(dc, &box, c.brush);
  control_draw_text(dc, text, &area, DT_SINGLELINE | DT_LEFT | DT_TOP, style & WS_DISABLED);
}

}  // namespace

void button_paint(HWND hwnd, bool on_paint, DWORD style, WORD state, WPARAM font) {
  ControlCanvas c;
  UINT colours = push_like(style) ? WM_CTLCOLORBTN : WM_CTLCOLORSTATIC;
  if (!control_canvas_open(&c, hwnd, on_paint, font, colours)) return;
  // A button draws the text it keeps, as a button control does: no
  // WM_GETTEXT passes the procedures subclassing it.
  std::string text = kvwin_own_text(hwnd);
  if (push_like(style))
    paint_push(c.dc, c, style, state, text);
  else if ((style & BS_TYPEMASK) == BS_GROUPBOX)
    paint_group(c.dc, c, style, text);
  else
    paint_mark(c.dc, c, style, state, text);
  control_canvas_close(&c);
}
