// The "button" class: push buttons, check boxes, radio buttons, group boxes
// and owner-drawn buttons. A click is a press (left button down, or the space
// bar down) and its release: released over the button, or the space bar up,
// it changes the check of the automatic kinds and sends BN_CLICKED.

#include "control_base.h"
#include "control_paint.h"
#include "window_style.h"

namespace {

struct Button {
  WORD state = BST_UNCHECKED;  // BST_ check bits, BST_PUSHED, BST_FOCUS
  bool pressed = false;        // a press is under way
  bool by_key = false;         // ... made with the space bar
  HANDLE image = nullptr;      // BM_SETIMAGE
  WPARAM image_type = IMAGE_BITMAP;
  WPARAM font = 0;
};

DWORD kind_of(HWND hwnd) { return control_style(hwnd) & BS_TYPEMASK; }

bool is_radio(DWORD kind) { return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON; }

// The highest check state a kind takes.
WORD max_check(DWORD kind) {
  switch (kind) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: return BST_CHECKED;
    case BS_3STATE:
    case BS_AUTO3STATE: return BST_INDETERMINATE;
    default: return BST_UNCHECKED;
  }
}

LRESULT dialog_code(DWORD kind) {
  switch (kind) {
    case BS_PUSHBUTTON:
    case BS_USERBUTTON:
    case BS_PUSHBOX: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case BS_DEFPUSHBUTTON: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: return DLGC_BUTTON | DLGC_RADIOBUTTON;
    case BS_GROUPBOX: return DLGC_STATIC;
    default: return DLGC_BUTTON;
  }
}

// The parent draws an owner-drawn button.
void draw_item(HWND hwnd, const Button& b, UINT action, HDC dc = nullptr) {
  UINT state = 0;
  if (b.state & BST_PUSHED) state |= ODS_SELECTED;
  if (b.state & BST_FOCUS) state |= ODS_FOCUS;
  control_draw_item(hwnd, ODT_BUTTON, action, state, dc);
}

// Shows a change of the button.
void redraw(HWND hwnd, const Button& b, UINT action) {
  if (kind_of(hwnd) == BS_OWNERDRAW)
    draw_item(hwnd, b, action);
  else
    control_redraw(hwnd);
}

// An automatic radio button that was checked unchecks the other automatic
// radio buttons of its group: the siblings from the nearest one at or before
// it with WS_GROUP up to the next with WS_GROUP.
void uncheck_group(HWND hwnd) {
  HWND start = hwnd;
  while (!(control_style(start) & WS_GROUP))
    if (HWND prev = GetWindow(start, GW_HWNDPREV))
      start = prev;
    else
      break;
  for (HWND h = start; h; h = GetWindow(h, GW_HWNDNEXT)) {
    if (h != start && (control_style(h) & WS_GROUP)) break;
    if (h != hwnd && (control_style(h) & BS_TYPEMASK) == BS_AUTORADIOBUTTON &&
        (SendMessageA(h, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON))
      SendMessageA(h, BM_SETCHECK, BST_UNCHECKED, 0);
  }
}

void click(HWND hwnd, const Button& b) {
  switch (kind_of(hwnd)) {
    case BS_AUTOCHECKBOX: SendMessageA(hwnd, BM_SETCHECK, (b.state & BST_CHECKED) ? 0 : 1, 0); break;
    case BS_AUTO3STATE: SendMessageA(hwnd, BM_SETCHECK, ((b.state & 3) + 1) % 3, 0); break;
    case BS_AUTORADIOBUTTON:
      SendMessageA(hwnd, BM_SETCHECK, BST_CHECKED, 0);
      uncheck_group(hwnd);
      break;
    default: break;
  }
  control_notify(hwnd, BN_CLICKED);
}

// A press by the mouse takes the focus and the mouse; the parent may destroy
// the button when it hears of the focus.
void press(HWND hwnd, Button& b, bool by_key) {
  b.pressed = true;
  b.by_key = by_key;
  if (!by_key) control_hold_mouse(hwnd, true);
  if (IsWindow(hwnd)) SendMessageA(hwnd, BM_SETSTATE, TRUE, 0);
}

void release(HWND hwnd, Button& b, bool clicked) {
  b.pressed = false;
  control_free_mouse(hwnd);
  SendMessageA(hwnd, BM_SETSTATE, FALSE, 0);
  if (clicked) click(hwnd, b);
}

LRESULT set_check(HWND hwnd, Button& b, WPARAM check) {
  DWORD kind = kind_of(hwnd);
  WORD value = (WORD)(check > max_check(kind) ? max_check(kind) : check);
  if (is_radio(kind)) {
    // The checked radio button of a group is the one Tab stops at.
    DWORD style = control_style(hwnd);
    DWORD wanted = value ? style | WS_TABSTOP : style & ~WS_TABSTOP;
    if (wanted != style) window_style_set_quietly(hwnd, GWL_STYLE, (LONG)wanted);
  }
  if ((b.state & 3) != value) {
    b.state = (WORD)((b.state & ~3) | value);
    redraw(hwnd, b, ODA_SELECT);
  }
  return 0;
}

// Focus that comes by the keyboard to an unchecked radio button chooses it.
// The parent may destroy the button when it hears of the focus.
LRESULT set_focus(HWND hwnd, Button& b, bool gained) {
  b.state = gained ? (WORD)(b.state | BST_FOCUS) : (WORD)(b.state & ~BST_FOCUS);
  redraw(hwnd, b, ODA_FOCUS);
  DWORD style = control_style(hwnd);
  bool choose = gained && is_radio(style & BS_TYPEMASK) && !(b.pressed && !b.by_key) && !(b.state & BST_CHECKED);
  if (!gained && b.pressed) release(hwnd, b, false);
  if (style & BS_NOTIFY) control_notify(hwnd, gained ? BN_SETFOCUS : BN_KILLFOCUS);
  if (choose && IsWindow(hwnd)) click(hwnd, b);
  return 0;
}

LRESULT handle(HWND hwnd, Button& b, UINT msg, WPARAM wparam, LPARAM lparam) {
  // The kind is read only by the messages that depend on it: most messages
  // (moves, sizes, the frame's painting) go on to the default procedure.
  switch (msg) {
    case WM_GETDLGCODE: return dialog_code(kind_of(hwnd));
    case WM_LBUTTONDBLCLK: {
      const DWORD style = control_style(hwnd), kind = style & BS_TYPEMASK;
      if ((style & BS_NOTIFY) || kind == BS_RADIOBUTTON || kind == BS_USERBUTTON || kind == BS_OWNERDRAW) {
        control_notify(hwnd, BN_DOUBLECLICKED);
        return 0;
      }
    }
      [[fallthrough]];
    case WM_LBUTTONDOWN:
      if (kind_of(hwnd) != BS_GROUPBOX && !b.pressed) press(hwnd, b, false);
      return 0;
    case WM_MOUSEMOVE:
      if (b.pressed && !b.by_key) SendMessageA(hwnd, BM_SETSTATE, control_point_inside(hwnd, control_point(lparam)), 0);
      return 0;
    case WM_LBUTTONUP:
      if (b.pressed && !b.by_key) release(hwnd, b, control_point_inside(hwnd, control_point(lparam)));
      return 0;
    case WM_KEYDOWN:
      if (wparam == VK_SPACE && kind_of(hwnd) != BS_GROUPBOX && !b.pressed) press(hwnd, b, true);
      return 0;
    case WM_KEYUP:
      if (wparam == VK_SPACE && b.pressed && b.by_key) release(hwnd, b, true);
      return 0;
    case WM_CANCELMODE:
      if (b.pressed) release(hwnd, b, false);
      return 0;
    case WM_CAPTURECHANGED:
      if (b.pressed && !b.by_key && (HWND)lparam != hwnd) release(hwnd, b, false);
      return 0;
    case WM_SETFOCUS: return set_focus(hwnd, b, true);
    case WM_KILLFOCUS: return set_focus(hwnd, b, false);
    case WM_PAINT:
      if (const DWORD style = control_style(hwnd); (style & BS_TYPEMASK) == BS_OWNERDRAW) {
        PAINTSTRUCT ps;
        draw_item(hwnd, b, ODA_DRAWENTIRE, BeginPaint(hwnd, &ps));
        EndPaint(hwnd, &ps);
      } else {
        button_paint(hwnd, true, style, b.state, b.font);
      }
      return 0;
    case WM_SETTEXT:
    case WM_ENABLE: {
      LRESULT r = DefWindowProcA(hwnd, msg, wparam, lparam);
      redraw(hwnd, b, ODA_DRAWENTIRE);
      return r;
    }
    case WM_SETFONT:
      b.font = wparam;
      if (lparam) redraw(hwnd, b, ODA_DRAWENTIRE);
      return 0;
    case WM_GETFONT: return (LRESULT)b.font;
    case BM_GETCHECK: return b.state & 3;
    case BM_SETCHECK: return set_check(hwnd, b, wparam);
    case BM_GETSTATE: return b.state;
    case BM_SETSTATE: {
      WORD state = wparam ? (WORD)(b.state | BST_PUSHED) : (WORD)(b.state & ~BST_PUSHED);
      if (state != b.state) {
        b.state = state;
        redraw(hwnd, b, ODA_SELECT);
      }
      return 0;
    }
    case BM_SETSTYLE:
      window_style_set_quietly(hwnd, GWL_STYLE, (LONG)((control_style(hwnd) & ~BS_TYPEMASK) | (wparam & BS_TYPEMASK)));
      if (lparam) redraw(hwnd, b, ODA_DRAWENTIRE);
      return 0;
    case BM_CLICK:
      SendMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, 0);
      SendMessageA(hwnd, WM_LBUTTONUP, 0, 0);
      return 0;
    case BM_SETIMAGE: {
      if (wparam != IMAGE_BITMAP && wparam != IMAGE_ICON) return 0;
      HANDLE old = b.image;
      b.image = (HANDLE)lparam;
      b.image_type = wparam;
      redraw(hwnd, b, ODA_DRAWENTIRE);
      return (LRESULT)old;
    }
    case BM_GETIMAGE: return wparam == b.image_type ? (LRESULT)b.image : 0;
    default: break;
  }
  return DefWindowProcA(hwnd, msg, wparam, lparam);
}

}  // namespace

LRESULT CALLBACK kv_button_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  return control_dispatch<Button>(hwnd, msg, wparam, lparam, handle);
}
