// What the button, static, scroll-bar, progress and track-bar controls share:
// a record per window behind window long 0, made at WM_NCCREATE and freed
// after WM_NCDESTROY, and the messages a control sends its parent.
#ifndef KV_USER_CONTROLS_CONTROL_BASE_H
#define KV_USER_CONTROLS_CONTROL_BASE_H
#include <new>

#include "controls.h"
#include "winbtn.h"
#include "winuser.h"

// A press held on a scroll bar's arrow or track, or beside a track bar's
// thumb, repeats after the first delay and then at every repeat delay, by
// this timer of the control.
constexpr UINT_PTR kRepeatTimer = 1;
constexpr UINT kRepeatFirstDelay = 200;
constexpr UINT kRepeatDelay = 50;

template <class T>
T* control_data(HWND hwnd) {
  return (T*)(ULONG_PTR)GetWindowLongA(hwnd, 0);
}

// Runs a control's handler with its record; a window without one (a message
// before WM_NCCREATE, or the record could not be made) gets DefWindowProcA.
template <class T>
LRESULT control_dispatch(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam,
                         LRESULT (*handle)(HWND, T&, UINT, WPARAM, LPARAM)) {
  if (msg == WM_NCCREATE && !control_data<T>(hwnd)) {
    T* made = new (std::nothrow) T();
    if (!made) return FALSE;
    SetWindowLongA(hwnd, 0, (LONG)(ULONG_PTR)made);
  }
  T* data = control_data<T>(hwnd);
  if (!data) return DefWindowProcA(hwnd, msg, wparam, lparam);
  LRESULT result = handle(hwnd, *data, msg, wparam, lparam);
  if (msg == WM_NCDESTROY) {
    SetWindowLongA(hwnd, 0, 0);
    delete data;
  }
  return result;
}

// The window style.
DWORD control_style(HWND hwnd);
// WM_HSCROLL (WM_VSCROLL when vertical) to the parent: the code in the low
// word, the low 16 bits of the position in the high word, lParam the control.
void control_scroll_notify(HWND hwnd, bool vertical, WORD code, int pos);
// WM_DRAWITEM to the parent for an owner-drawn control: item 0, the action,
// the state (ODS_DISABLED added for a disabled control) and the client area;
// the DC is dc (BeginPaint's on WM_PAINT), else the window's.
void control_draw_item(HWND hwnd, UINT type, UINT action, UINT state, HDC dc = nullptr);
// The client point of a mouse message (signed 16-bit coordinates).
POINT control_point(LPARAM lparam);
// The client rectangle.
RECT control_client(HWND hwnd);
bool control_point_inside(HWND hwnd, POINT pt);

#endif
