// The default window procedure's answers beyond the window text: frame and
// client area, hit testing, activation, the system commands and the
// colours of controls.
#include "wm_defproc.h"

#include <algorithm>

#include "wm_input.h"
#include "wm_menu.h"
#include "wm_paint.h"
#include "wm_scroll.h"
#include "wm_state.h"
// After winuser.h, which declares the types it uses.
#include "wingdi.h"

namespace {

// The screen point a mouse message of the frame carries.
POINT point_of(LPARAM lparam) { return POINT{(short)LOWORD(lparam), (short)HIWORD(lparam)}; }

// The right and bottom edges are outside: a rectangle from 100 to 400 holds 399 but not 400, so
// two that touch never share a point.
bool contains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// A copy of what the answers need from a window, taken under the lock. The code can then send
// messages and call other functions after the lock is released, without holding a WmWindow
// pointer. The copy may be out of date by then.
struct Look {
  DWORD style = 0;
  DWORD exstyle = 0;
  RECT window = {};  // screen coordinates
  RECT client = {};  // screen coordinates
  HWND parent = nullptr;
  HCURSOR cursor = nullptr;
};

// For a handle with no window the defaults stay: empty rectangles, which contain no point, and no
// parent or cursor.
Look look(HWND hwnd) {
  Look l;
  wm_lock();
  if (WmWindow* w = wm_window(hwnd)) {
    l.style = w->style;
    l.exstyle = w->exstyle;
    l.window = wm_screen_rect(w);
    POINT o = wm_client_origin(w);
    l.client = RECT{o.x, o.y, o.x + w->client.right - w->client.left, o.y + w->client.bottom - w->client.top};
    // Only a child window reports its parent. Loops and messages that climb by this field
    // therefore stop at the first window without WS_CHILD.
    l.parent = w->style & WS_CHILD ? w->parent : nullptr;
    if (w->cls) l.cursor = w->cls->cursor;
  }
  wm_unlock();
  return l;
}

// The background brush of the window's class, all that WM_ERASEBKGND reads.
HBRUSH background_of(HWND hwnd) {
  return wm_locked([=] {
    WmWindow* w = wm_window(hwnd);
    return w && w->cls ? w->cls->background : (HBRUSH) nullptr;
  });
}

// Where on a window a screen point is (HT* codes).
LRESULT hit_test(HWND hwnd, POINT p) {
  // The order of the tests settles overlaps: client area first, then sizing border, caption, menu
  // bar and scroll bars. A point in the window that none of them claims is plain border.
  Look l = look(hwnd);
  if (!contains(l.window, p)) return HTNOWHERE;
  if (contains(l.client, p)) return HTCLIENT;
  RECT r = l.window;
  if (l.style & WS_THICKFRAME) {
    int fx = GetSystemMetrics(SM_CXFRAME), fy = GetSystemMetrics(SM_CYFRAME);
    // A corner reaches further along the edge than the frame is thick. With a frame of 4 and a
    // caption of 19 it is 23 long: in a window at (100, 100), the point (110, 101) is the top left
    // corner, while (130, 101) is only the top edge.
    int corner = GetSystemMetrics(SM_CYCAPTION) + fy;
    bool left = p.x < r.left + fx, right = p.x >= r.right - fx;
    bool top = p.y < r.top + fy, bottom = p.y >= r.bottom - fy;
    if (left || right || top || bottom) {
      bool near_top = p.y < r.top + corner, near_bottom = p.y >= r.bottom - corner;
      bool near_left = p.x < r.left + corner, near_right = p.x >= r.right - corner;
      // Corners come before plain edges, since a point in a corner also lies on an edge. In a
      // window too small to keep them apart, the first match wins.
      if ((left && near_top) || (top && near_left)) return HTTOPLEFT;
      if ((right && near_top) || (top && near_right)) return HTTOPRIGHT;
      if ((left && near_bottom) || (bottom && near_left)) return HTBOTTOMLEFT;
      if ((right && near_bottom) || (bottom && near_right)) return HTBOTTOMRIGHT;
      return left ? HTLEFT : right ? HTRIGHT : top ? HTTOP : HTBOTTOM;
    }
  }
  RECT inner = wm_frame_inset(l.style, l.exstyle, r);
  // WS_CAPTION is two bits, one of them WS_BORDER, so both must be set; testing for either would
  // give a merely bordered window a caption.
  if ((l.style & WS_CAPTION) == WS_CAPTION) {
    int caption = GetSystemMetrics(l.exstyle & WS_EX_TOOLWINDOW ? SM_CYSMCAPTION : SM_CYCAPTION);
    if (p.y >= inner.top && p.y < inner.top + caption && p.x >= inner.left && p.x < inner.right) {
      int button = GetSystemMetrics(SM_CXSIZE);
      if ((l.style & WS_SYSMENU) && p.x < inner.left + button) return HTSYSMENU;
      if (l.style & WS_SYSMENU) {
        // The buttons are slots of equal width counted from the right. With a width of 18 and a
        // right edge at 396, close starts at 378, maximize at 360 and minimize at 342.
        if (p.x >= inner.right - button) return HTCLOSE;
        if ((l.style & WS_MAXIMIZEBOX) && p.x >= inner.right - 2 * button) return HTMAXBUTTON;
        if ((l.style & WS_MINIMIZEBOX) && p.x >= inner.right - 3 * button) return HTMINBUTTON;
      }
      return HTCAPTION;
    }
  }
  // The menu bar is the strip right above the client area; a height of 0 means there is none.
  int bar = wm_menu_bar_height(hwnd);
  if (bar && p.y >= l.client.top - bar && p.y < l.client.top && p.x >= l.client.left && p.x < l.client.right)
    return HTMENU;
  // The bars lie outside the client rectangle, so each flag only places the point beyond one edge.
  // The tests below add the other direction; with both flags set, the point is in the square where
  // the bars meet.
  bool vscroll = (l.style & WS_VSCROLL) && p.x >= l.client.right && p.x < l.client.right + GetSystemMetrics(SM_CXVSCROLL);
  bool hscroll = (l.style & WS_HSCROLL) && p.y >= l.client.bottom && p.y < l.client.bottom + GetSystemMetrics(SM_CYHSCROLL);
  if (vscroll && p.y >= l.client.top && p.y < l.client.bottom) return HTVSCROLL;
  if (hscroll && p.x >= l.client.left && p.x < l.client.right) return HTHSCROLL;
  if (vscroll && hscroll) return HTGROWBOX;
  return HTBORDER;
}

// The cursor of a part of the frame (HT* code): the sizing arrows on the
// borders, the arrow elsewhere; nullptr outside the window.
LPCSTR frame_cursor(int hit) {
  switch (hit) {
    case HTLEFT:
    case HTRIGHT: return IDC_SIZEWE;
    case HTTOP:
    case HTBOTTOM: return IDC_SIZENS;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT: return IDC_SIZENWSE;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT: return IDC_SIZENESW;
    case HTNOWHERE:
    case HTERROR:
    case HTTRANSPARENT: return nullptr;
    default: return IDC_ARROW;
  }
}

// The system colour a control's background takes.
int control_colour(UINT msg) {
  switch (msg) {
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX: return COLOR_WINDOW;
    case WM_CTLCOLORSCROLLBAR: return COLOR_SCROLLBAR;
    default: return COLOR_BTNFACE;
  }
}

LRESULT system_command(HWND hwnd, WPARAM command, LPARAM lparam) {
  // The low four bits carry extra detail and are masked off to find the command: 0xF095 is
  // SC_MOUSEMENU with HTMENU in them. wm_size_move gets the command unmasked and so keeps that
  // detail.
  switch (command & 0xFFF0) {
    // Sent as a message, so the window's own procedure decides whether it closes.
    case SC_CLOSE: SendMessageA(hwnd, WM_CLOSE, 0, 0); break;
    case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); break;
    case SC_MAXIMIZE: ShowWindow(hwnd, SW_MAXIMIZE); break;
    case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); break;
    case SC_MOVE:
    case SC_SIZE: wm_size_move(hwnd, command, point_of(lparam)); break;
    case SC_KEYMENU: wm_menu_key(hwnd, (WPARAM)lparam); break;
    case SC_MOUSEMENU:
      // The low bits tell where the press was: the system menu box or the bar.
      if ((command & 0x0F) == HTSYSMENU)
        wm_menu_key(hwnd, ' ');
      else
        wm_menu_click(hwnd, point_of(lparam));
      break;
    default: break;
  }
  return 0;
}

// WM_SETICON (set) and WM_GETICON: the window's own icon of the kind, the
// one it had before for WM_SETICON; an unknown kind has none.
LRESULT window_icon(HWND hwnd, WPARAM kind, HICON icon, bool set) {
  // The kind is used as an index into the icons, so other values must be turned away before the
  // lookup.
  if (kind != ICON_SMALL && kind != ICON_BIG) return 0;
  HICON old = nullptr;
  wm_lock();
  if (WmWindow* w = wm_window(hwnd)) {
    old = w->icons[kind];
    if (set) w->icons[kind] = icon;
  }
  wm_unlock();
  return (LRESULT)old;
}

}  // namespace

// Many answers send a further message to the same window instead of acting directly, so that its
// own procedure can step in: a press on the menu bar becomes WM_SYSCOMMAND, which comes back here
// only if the procedure passes it on.
LRESULT wm_default_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  switch (msg) {
    case WM_SETICON: return window_icon(hwnd, wparam, (HICON)lparam, true);
    case WM_GETICON: return window_icon(hwnd, wparam, nullptr, false);
    case WM_NCCALCSIZE: {
      Look l = look(hwnd);
      // Either form holds the window rectangle on entry, and the client rectangle is written over
      // it in place.
      RECT* client = wparam ? &((NCCALCSIZE_PARAMS*)lparam)->rgrc[0] : (RECT*)lparam;
      *client = wm_client_of(l.style, l.exstyle, *client);
      // The menu bar comes off the top, but never past the bottom: top 123, bottom 130 and a bar
      // of 19 give 130, an empty client area and not a negative height.
      client->top = std::min(client->bottom, client->top + wm_menu_bar_height(hwnd));
      return 0;
    }
    case WM_NCHITTEST: return hit_test(hwnd, point_of(lparam));
    case WM_WINDOWPOSCHANGED: wm_send_move_size(hwnd, (const WINDOWPOS*)lparam); return 0;
    case WM_ACTIVATE:
      // A nonzero high word means the window is minimized, and then it does not take the focus.
      if (LOWORD(wparam) != WA_INACTIVE && !HIWORD(wparam)) SetFocus(hwnd);
      return 0;
    case WM_NCACTIVATE:
      if (IsWindowVisible(hwnd)) wm_draw_frame(hwnd, wparam != 0);
      return TRUE;
    case WM_MOUSEACTIVATE: {
      // The parent is asked first and any nonzero answer of its own is final. A parent that ends
      // up here asks its own parent in turn.
      if (HWND parent = look(hwnd).parent)
        if (LRESULT r = SendMessageA(parent, WM_MOUSEACTIVATE, wparam, lparam)) return r;
      return LOWORD(lparam) == HTCAPTION ? MA_NOACTIVATE : MA_ACTIVATE;
    }
    case WM_SETCURSOR: {
      Look l = look(hwnd);
      if (l.parent && SendMessageA(l.parent, WM_SETCURSOR, wparam, lparam)) return TRUE;
      if (LOWORD(lparam) == HTCLIENT) {
        // Without a class cursor the one shown before stays, and FALSE tells the sender that
        // nothing was set.
        if (!l.cursor) return FALSE;
        SetCursor(l.cursor);
        return TRUE;
      }
      // The cast restores the sign of negative codes: HTTRANSPARENT is -1 but arrives as 65535,
      // which frame_cursor would answer with the arrow.
      if (LPCSTR id = frame_cursor((short)LOWORD(lparam))) {
        SetCursor(wm_system_cursor(id));
        return TRUE;
      }
      return FALSE;
    }
    case WM_KEYF1: {
      // Help for the window that has the key.
      HELPINFO help = {sizeof help, HELPINFO_WINDOW, GetDlgCtrlID(hwnd), (HANDLE)hwnd, 0, {0, 0}};
      GetCursorPos(&help.MousePos);
      // SendMessageA returns only after the message is handled, so the structure can live on the
      // stack.
      SendMessageA(hwnd, WM_HELP, 0, (LPARAM)&help);
      return 0;
    }
    case WM_HELP:
    case WM_MOUSEWHEEL:
    case WM_CONTEXTMENU:
      // Handed up to the parent until a window takes it.
      if (HWND parent = look(hwnd).parent) return SendMessageA(parent, msg, wparam, lparam);
      return 0;
    // The character travels in the last parameter, where system_command reads it for SC_KEYMENU.
    case WM_SYSCHAR: SendMessageA(hwnd, WM_SYSCOMMAND, SC_KEYMENU, (LPARAM)wparam); return 0;
    case WM_SYSKEYDOWN:
      // Alt+F4 in a child closes the top-level window around it, so the parents are climbed first.
      if (wparam == VK_F4 && (HIWORD(lparam) & KF_ALTDOWN)) {
        HWND top = hwnd;
        while (HWND p = look(top).parent) top = p;
        SendMessageA(top, WM_SYSCOMMAND, SC_CLOSE, 0);
      }
      return 0;
    case WM_SYSCOMMAND: return system_command(hwnd, wparam, lparam);
    case WM_NCLBUTTONDOWN:
      // The hit code is added into the low bits of SC_MOUSEMENU, where system_command reads it
      // back to tell the system menu box from the bar.
      if (wparam == HTMENU || wparam == HTSYSMENU)
        SendMessageA(hwnd, WM_SYSCOMMAND, SC_MOUSEMENU + wparam, lparam);
      else if (wparam == HTVSCROLL || wparam == HTHSCROLL)
        wm_scroll_click(hwnd, wparam == HTVSCROLL ? SB_VERT : SB_HORZ,
                        point_of(lparam));
      else
        wm_frame_click(hwnd, (LRESULT)wparam, point_of(lparam));
      return 0;
    case WM_CANCELMODE:
      // A capture held by another window is left alone.
      if (GetCapture() == hwnd) ReleaseCapture();
      return 0;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
      // Text background and returned brush come from the same colour, so the text does not stand
      // out as a box on the control. The brush belongs to the system and must not be deleted by
      // the receiver.
      SetTextColor((HDC)wparam, GetSysColor(COLOR_WINDOWTEXT));
      SetBkColor((HDC)wparam, GetSysColor(control_colour(msg)));
      return (LRESULT)GetSysColorBrush(control_colour(msg));
    case WM_PAINT: {
      // The empty pair marks the update region as painted; without it WM_PAINT would be generated
      // again and again.
      PAINTSTRUCT ps;
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_NCPAINT: wm_draw_frame(hwnd); return 0;
    case WM_ERASEBKGND: return wm_erase_background(hwnd, (HDC)wparam, background_of(hwnd));
    case WM_SETREDRAW: wm_set_redraw(hwnd, wparam != 0); return 0;
    case WM_QUERYOPEN:
    case WM_QUERYENDSESSION: return TRUE;
    case WM_VKEYTOITEM:
    // -1 tells the list box that the key was not handled, so it does its usual action; 0 would
    // mean that no more is to be done.
    case WM_CHARTOITEM: return -1;
    default: return 0;
  }
}
