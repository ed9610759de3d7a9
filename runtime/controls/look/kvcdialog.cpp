// The look's dialogs and main windows: modal dialogs run between the
// application's enable-modeless calls, the dialog frame, showing and hiding
// controls, and the main-window procedure, which the old shell makes the
// dialog class's own.
#include <windows.h>

#include <cstring>

#include "kvc3d.h"
#include "kvclook_local.h"
#include "controls/api/kvshr.h"
#include "osdraw.h"

namespace {
constexpr int kDialogClassAtom = 32770;
constexpr UINT kRaised = OS_EDGE_RAISEDOUTER | OS_EDGE_RAISEDINNER, kSunkenOuter = OS_EDGE_SUNKENOUTER;

KVC_ENABLEMODELESSPROC g_enable_modeless = nullptr;
// Stays null until kvc_take_dialog_class has replaced the class's procedure; call_saved falls back
// on it for windows without a saved procedure of their own.
WNDPROC g_dialog_proc = nullptr;  // the dialog class's procedure before the look's

// Classes whose border lies outside their window.
bool bordered_class(HWND window) {
  static const char* const kClasses[] = {"Button", "ComboBox", "Edit",     "ListBox",
                                         "kvrz70", "kvdrawtb70", "kvedit70", "Static"};
  char name[64] = "";
  GetClassNameA(window, name, sizeof name);
  for (const char* c : kClasses)
    if (lstrcmpiA(name, c) == 0) return true;
  return false;
}

// Passes a message on to the procedure saved in the window's property, else to the dialog class's
// former one, else to the platform's default. KVC_MainProc3D sends everything it does not answer
// itself through here.
LRESULT call_saved(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  WNDPROC saved = (WNDPROC)GetPropA(window, KVC_PROP_MAINPROC);
  if (saved == nullptr) saved = g_dialog_proc;
  return saved ? CallWindowProcA(saved, window, message, wparam, lparam)
               : DefWindowProcA(window, message, wparam, lparam);
}

BOOL CALLBACK subclass_child(HWND child, LPARAM parent) {
  // EnumChildWindows also visits the children of children; this test limits the subclassing to the
  // dialog's direct children.
  if (GetParent(child) == (HWND)parent) KVC_SubClass3D(child, 0, 0);
  return TRUE;
}
}  // namespace

void kvc_take_dialog_class(HINSTANCE module) {
  WNDCLASSA wc;
  if (!GetClassInfoA(module, MAKEINTATOM(kDialogClassAtom), &wc)) return;
  // Taking the class a second time would save KVC_MainProc3D as its own predecessor, and
  // call_saved would then call it without end.
  if (wc.lpfnWndProc == KVC_MainProc3D || wc.lpfnWndProc == g_dialog_proc) return;
  // SetClassLongA reaches a class only through one of its windows, so an empty popup that is never
  // shown is made for the purpose. Windows that exist already keep their procedure; those created
  // afterwards get the new one.
  HWND temporary = CreateWindowExA(0, MAKEINTATOM(kDialogClassAtom), "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                   module, nullptr);
  if (temporary == nullptr) return;
  g_dialog_proc = (WNDPROC)SetClassLongA(temporary, GCL_WNDPROC, (LONG)KVC_MainProc3D);
  DestroyWindow(temporary);
}

void KVAPI KVC_SetAppEnableModelessProc(KVC_ENABLEMODELESSPROC callback) { g_enable_modeless = callback; }

INT_PTR KVAPI KVC_DialogBoxParam(HINSTANCE module, int id, HWND parent, DLGPROC proc, LPARAM param) {
  // The callback is copied so that the calls before and after the dialog go to the same function,
  // even if another one is set while the dialog runs.
  const KVC_ENABLEMODELESSPROC callback = g_enable_modeless;
  // The first call may choose another owner for the dialog; the closing call still gets the
  // original parent, not that owner.
  HWND owner = callback ? callback(0, parent) : parent;
  const INT_PTR r = DialogBoxParamA(module, MAKEINTRESOURCEA(id & 0xFFFF), owner, proc, param);
  if (callback) callback(1, parent);
  return r;
}

INT_PTR KVAPI KVC_DialogBox(HINSTANCE module, int id, HWND parent, DLGPROC proc) {
  return KVC_DialogBoxParam(module, id, parent, proc, 0);
}

BOOL KVAPI KVC_ChooseColor(CHOOSECOLORA* record) { return ChooseColorA(record); }
BOOL KVAPI KVC_ChooseFont(CHOOSEFONTA* record) { return ChooseFontA(record); }

BOOL KVAPI KVC_ShowWindow(HWND window, int command) {
  // Hiding the control alone would leave its outer border standing on the parent, so that area of
  // the parent is invalidated too. With a border width of 1 the rectangle grows by 2 on each side:
  // 100 to 180 becomes 98 to 182.
  if (command == SW_HIDE && bordered_class(window)) {
    HWND parent = GetParent(window);
    RECT r;
    GetWindowRect(window, &r);
    MapWindowPoints(nullptr, parent, (POINT*)&r, 2);
    const int grow = 2 * kvc_border_width();
    InflateRect(&r, grow, grow);
    InvalidateRect(parent, &r, TRUE);
  }
  if (command == SW_SHOWNORMAL || command == SW_SHOW) {
    // The whole window is marked for painting before it is shown and painted at once afterwards,
    // without waiting for the message loop. The result is still ShowWindow's, that is, whether the
    // window was visible before.
    InvalidateRect(window, nullptr, TRUE);
    const BOOL was = ShowWindow(window, command);
    UpdateWindow(window);
    return was;
  }
  return ShowWindow(window, command);
}

void KVAPI KVC_DialogPaintBorder(HWND window) {
  const LONG style = GetWindowLongA(window, GWL_STYLE);
  if (!(GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME)) return;
  RECT whole;
  GetWindowRect(window, &whole);
  // A window DC has its origin at the window's upper left corner, so the screen rectangle is moved
  // to 0, 0.
  OffsetRect(&whole, -whole.left, -whole.top);
  HDC dc = GetWindowDC(window);
  osDrawEdge3D(dc, &whole, kRaised, OS_SIDE_ALL);
  RECT inside = whole;
  InflateRect(&inside, -2, -2);
  const int extra = (style & WS_BORDER) ? kvc_border_width() : 0;
  // The raised edge has already used 2 pixels of the frame, and only the rest is filled with the
  // face colour. A frame of 3 leaves 1 pixel, or 2 if the window has WS_BORDER and the border
  // width is 1.
  const int fx = GetSystemMetrics(SM_CXDLGFRAME) - 2 + extra, fy = GetSystemMetrics(SM_CYDLGFRAME) - 2 + extra;
  HBRUSH face = kvc_brush(COLOR_BTNFACE);
  const RECT sides[] = {
      {inside.left, inside.top, inside.right, inside.top + fy},
      {inside.left, inside.bottom - fy, inside.right, inside.bottom},
      {inside.left, inside.top, inside.left + fx, inside.bottom},
      {inside.right - fx, inside.top, inside.right, inside.bottom},
  };
  for (const RECT& s : sides) FillRect(dc, &s, face);
  // WS_CAPTION consists of two style bits, one of them WS_BORDER, so the whole mask is compared; a
  // plain border would pass a simple non-zero test.
  if ((style & WS_CAPTION) == WS_CAPTION) {
    const RECT caption = {inside.left + fx, inside.top + fy, inside.right - fx,
                          inside.top + fy + GetSystemMetrics(SM_CYCAPTION) - 1};
    osDrawEdge3D(dc, &caption, kSunkenOuter, OS_SIDE_ALL);
  }
  ReleaseDC(window, dc);
}

LRESULT KVAPI KVC_CallWndProcHook3D(int, WPARAM, LPARAM) { return 0; }
LRESULT KVAPI KVC_CBTHook3D(int, WPARAM, LPARAM) { return 0; }

// A colour message's answer: the saved procedure's own brush, else the
// button face (set as the background colour too when the procedure left it).
static LRESULT colour_answer(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  HDC dc = (HDC)wparam;
  const COLORREF before = GetBkColor(dc);
  const LRESULT r = call_saved(window, message, wparam, lparam);
  // The platform's own answer is fetched on a scratch DC, so that the colours it sets do not
  // disturb the control's DC. An answer equal to it counts as no choice by the saved procedure.
  HDC scratch = CreateCompatibleDC(nullptr);
  const LRESULT standard = DefWindowProcA(window, message, (WPARAM)scratch, lparam);
  DeleteDC(scratch);
  if (r != 0 && r != standard) return r;
  // A changed background colour is taken as the procedure's choice even when its brush is null or
  // the standard one.
  if (GetBkColor(dc) != before) return r;
  SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
  return (LRESULT)kvc_brush(COLOR_BTNFACE);
}

// The list of a drop-down list combo box, or the combo box itself.
static bool drop_down_list(HWND control) {
  for (HWND w = control; w != nullptr; w = GetParent(w)) {
    char cls[16] = "";
    GetClassNameA(w, cls, sizeof cls);
    if (lstrcmpiA(cls, "ComboBox") == 0) return (GetWindowLongA(w, GWL_STYLE) & 3) == CBS_DROPDOWNLIST;
    // The walk covers the control and its direct parent, no further, so a combo box higher up does
    // not count.
    if (w != control) break;
  }
  return false;
}

LRESULT KVAPI KVC_MainProc3D(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG:
      // The children are subclassed before the dialog's own initialisation runs; controls which
      // that creates are not reached by this walk.
      EnumChildWindows(window, subclass_child, (LPARAM)window);
      return call_saved(window, message, wparam, lparam);
    case WM_COMMAND: {
      const LRESULT r = call_saved(window, message, wparam, lparam);
      HWND control = (HWND)lparam;
      char cls[16] = "";
      // The command's handler may have destroyed the control. The class name then stays empty, and
      // the frame is not drawn.
      if (control && IsWindow(control)) GetClassNameA(control, cls, sizeof cls);
      if (lstrcmpiA(cls, "ComboBox") == 0 && GetPropA(control, KVC_PROP_BORDER)) kvc_combo_frame(control);
      return r;
    }
    case WM_NCPAINT:
    case WM_NCACTIVATE: {
      // The platform draws its frame first, and the look's border goes over it; in the other order
      // it would be painted out.
      const LRESULT r = call_saved(window, message, wparam, lparam);
      if (!KVSHR_NewShell) KVC_DialogPaintBorder(window);
      return r;
    }
    case WM_PAINT: {
      const LRESULT r = call_saved(window, message, wparam, lparam);
      kvc_shadow_paint(window);
      return r;
    }
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
      return colour_answer(window, message, wparam, lparam);
    case WM_CTLCOLORLISTBOX:
      if (!KVSHR_NewShell && drop_down_list((HWND)lparam)) return colour_answer(window, message, wparam, lparam);
      break;
    case WM_NCDESTROY: {
      // The property must outlive this call, because call_saved reads it to find the window's
      // procedure.
      const LRESULT r = call_saved(window, message, wparam, lparam);
      RemovePropA(window, KVC_PROP_MAINPROC);
      kvc_shadow_drop(window);
      return r;
    }
  }
  return call_saved(window, message, wparam, lparam);
}
