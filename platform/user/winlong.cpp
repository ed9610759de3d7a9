// Window data (GWL_ values and extra bytes), window text and the default
// window procedure.
#include <string.h>

#include <algorithm>

#include "cp932_fit.h"
#include "errhandlingapi.h"
#include "kvplat_base.h"
#include "window_style.h"
#include "window_text.h"
#include "winerror.h"
#include "wm_defproc.h"
#include "wm_showtext.h"
#include "wm_state.h"

namespace {

// The field of a negative index, nullptr when none. GWL_HWNDPARENT is
// handled apart.
LONG* window_field(WmWindow& w, int index) {
  switch (index) {
    case GWL_WNDPROC: return (LONG*)&w.proc;
    case GWL_HINSTANCE: return (LONG*)&w.instance;
    case GWL_ID: return &w.id;
    case GWL_STYLE: return (LONG*)&w.style;
    case GWL_EXSTYLE: return (LONG*)&w.exstyle;
    case GWL_USERDATA: return &w.userdata;
    default: return nullptr;
  }
}

// Get (value nullptr) or set one item of a window's data.
LONG window_long(HWND hwnd, int index, const LONG* value) {
  wm_lock();
  LONG old = 0;
  if (WmWindow* w = wm_window_or_error(hwnd)) {
    if (index >= 0) {
      wm_extra_access(w->extra, index, &old, value);
    } else if (index == GWL_HWNDPARENT) {
      // A child answers its parent; a top-level window's owner may be changed.
      old = (LONG)(ULONG_PTR)(w->parent ? w->parent : w->owner);
      if (value && !w->parent) w->owner = (HWND)(ULONG_PTR)*value;
    } else if (LONG* field = window_field(*w, index)) {
      old = *field;
      if (value) *field = *value;
      if (value && index == GWL_WNDPROC) wm_procs_changed();
    } else {
      SetLastError(ERROR_INVALID_INDEX);
    }
  }
  wm_unlock();
  return old;
}

void set_text(HWND hwnd, LPCSTR text) {
  wm_lock();
  WmWindow* w = wm_window(hwnd);
  bool changed = w && w->text != (text ? text : "");
  if (changed) w->text = text ? text : "";
  wm_unlock();
  if (changed) wm_show_text_changed(hwnd);
}

// Copies the window text into buf (size bytes, terminated); answers its length.
LRESULT get_text(HWND hwnd, size_t size, LPSTR buf) {
  wm_lock();
  LRESULT n = 0;
  if (WmWindow* w = wm_window(hwnd); w && size > 0 && buf) {
    n = (LRESULT)cp932_fit(w->text, size - 1);
    memcpy(buf, w->text.data(), (size_t)n);
    buf[n] = 0;
  }
  wm_unlock();
  return n;
}

LRESULT text_length(HWND hwnd) {
  wm_lock();
  WmWindow* w = wm_window(hwnd);
  LRESULT n = w ? (LRESULT)w->text.size() : 0;
  wm_unlock();
  return n;
}

}  // namespace

std::string kvwin_own_text(HWND hwnd) {
  wm_lock();
  WmWindow* w = wm_window(hwnd);
  std::string text = w ? w->text : std::string();
  wm_unlock();
  return text;
}

LONG window_style_set_quietly(HWND hwnd, int index, LONG value) { return window_long(hwnd, index, &value); }

LONG WINAPI GetWindowLongA(HWND hWnd, int nIndex) { return window_long(hWnd, nIndex, nullptr); }

// A new style or extended style is told to the window before it is set
// (WM_STYLECHANGING, whose new style the window may change) and after
// (WM_STYLECHANGED); setting the value a window has tells nothing.
LONG WINAPI SetWindowLongA(HWND hWnd, int nIndex, LONG dwNewLong) {
  if (nIndex != GWL_STYLE && nIndex != GWL_EXSTYLE) return window_long(hWnd, nIndex, &dwNewLong);
  STYLESTRUCT change = {(DWORD)window_long(hWnd, nIndex, nullptr), (DWORD)dwNewLong};
  if (change.styleOld == change.styleNew || !IsWindow(hWnd)) return window_long(hWnd, nIndex, &dwNewLong);
  SendMessageA(hWnd, WM_STYLECHANGING, (WPARAM)nIndex, (LPARAM)&change);
  const LONG value = (LONG)change.styleNew;
  change.styleOld = (DWORD)window_long(hWnd, nIndex, &value);
  if (IsWindow(hWnd)) SendMessageA(hWnd, WM_STYLECHANGED, (WPARAM)nIndex, (LPARAM)&change);
  return (LONG)change.styleOld;
}

LRESULT WINAPI CallWindowProcA(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  return lpPrevWndFunc ? lpPrevWndFunc(hWnd, Msg, wParam, lParam) : 0;
}

LRESULT WINAPI DefWindowProcA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  switch (Msg) {
    case WM_NCCREATE: {
      LPCSTR name = ((const CREATESTRUCTA*)lParam)->lpszName;
      if (name && !IS_INTRESOURCE(name)) set_text(hWnd, name);
      return TRUE;
    }
    case WM_SETTEXT:
      set_text(hWnd, (LPCSTR)lParam);
      return TRUE;
    case WM_GETTEXT: return get_text(hWnd, (size_t)wParam, (LPSTR)lParam);
    case WM_GETTEXTLENGTH: return text_length(hWnd);
    case WM_CLOSE: DestroyWindow(hWnd); return 0;
    default: return wm_default_proc(hWnd, Msg, wParam, lParam);
  }
}

int WINAPI GetWindowTextA(HWND hWnd, LPSTR lpString, int nMaxCount) {
  if (lpString && nMaxCount > 0) *lpString = 0;
  if (!IsWindow(hWnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return nMaxCount > 0 ? (int)SendMessageA(hWnd, WM_GETTEXT, (WPARAM)nMaxCount, (LPARAM)lpString) : 0;
}

int WINAPI GetWindowTextLengthA(HWND hWnd) {
  if (!IsWindow(hWnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return (int)SendMessageA(hWnd, WM_GETTEXTLENGTH, 0, 0);
}

BOOL WINAPI SetWindowTextA(HWND hWnd, LPCSTR lpString) {
  if (!IsWindow(hWnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return (BOOL)SendMessageA(hWnd, WM_SETTEXT, 0, (LPARAM)lpString);
}
