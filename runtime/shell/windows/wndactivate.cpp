// Activation and focus bookkeeping of script windows and MDI sheets, and the
// smaller help the window procedure takes: the pointer, an iconic window's
// icon, the palette check and messages sent to all descendants or sheets.
#include "shell/api/fnactive.h"
#include "fnmainwnd.h"
#include "fnmicrohelp.h"
#include "shell/api/fntoolbar.h"
#include "shell/api/fnwndprocs.h"
#include "winmdi.h"
#include "wndmain_local.h"

namespace {

constexpr int kScreenColours = 24;  // device capability: colours of the screen

HWND mdi_client_of(HWND frame) { return GetDlgItem(frame, FN_MDI_CLIENT_ID); }

HWND active_sheet(HWND frame) {
  HWND client = mdi_client_of(frame);
  return client ? (HWND)SendMessageA(client, WM_MDIGETACTIVE, 0, 0) : nullptr;
}

}  // namespace

void OBAPI FN_WndActivated(HWND window) {
  FN_RTCONTEXT* rt = FN_WndRtContext(window);
  FN_WNDDATA* data = fn_wnd_data_of(window);
  if (!rt || !data) return;
  rt->frame_window = window;
  const FN_WNDDATA* chosen = data;
  if (data->kind == FN_WND_MDI) {
    rt->mdi_client = mdi_client_of(window);
    if (const FN_WNDDATA* sheet = fn_wnd_data_of(active_sheet(window))) chosen = sheet;
  } else if (data->kind != FN_WND_SHEET || !GetWindowLongA(window, 0)) {
    rt->mdi_client = nullptr;
  }
  rt->accelerators = chosen->accelerators;
}

void OBAPI FN_WndRestoreFocus(HWND window) {
  const FN_WNDDATA* data = fn_wnd_data_of(window);
  if (!data) return;
  HWND control = data->focus_control;
  if (!IsWindow(control) || GetFocus() == control || (control != window && !IsChild(window, control))) return;
  UpdateWindow(window);
  if (GetWindowLongA(window, 0))
    PostMessageA(window, FN_MSG_FOCUS_CONTROL, (WPARAM)control, 0);
  else
    SetFocus(control);
}

void OBAPI FN_WndChildClosed(obThis* C, HWND window) {
  HWND focus = GetFocus();
  const FN_RTCONTEXT* rt = fn_rt_context(C);
  if (!focus || (focus != window && !IsChild(window, focus)) || !IsWindow(rt->frame_window)) return;
  SetFocus(FN_WndTabOrder(C, rt->frame_window));
}

// The target's toolbars (the sheet's, or the frame's when no sheet is
// left) take the place of the sheet's before them; the object active in
// place in the sheet hears of its deactivation first and of its activation
// last.
void OBAPI FN_WndMdiActivate(HWND sheet, HWND deactivated, HWND activated) {
  (void)deactivated;
  if (activated != sheet) FN_OleWindowActivated(FN_WndRtContext(sheet), sheet, 0, 0);
  HWND client = GetParent(sheet);
  HWND frame = GetParent(client);
  const FN_WNDDATA* sheet_data = fn_wnd_data_of(sheet);
  const FN_WNDDATA* frame_data = fn_wnd_data_of(frame);
  if (!sheet_data) return;
  HWND target = nullptr;
  bool shared = false;
  if (activated == sheet) {
    FN_WndPaletteCheck(frame);
    target = sheet;
    shared = frame_data && frame_data->menu == sheet_data->menu;
  } else if (!activated && frame_data) {
    target = frame;
    shared = frame_data->menu == sheet_data->menu;
  }
  const FN_WNDDATA* t = fn_wnd_data_of(target);
  if (!t) return;
  if (FN_TOOLBAR* tb = (FN_TOOLBAR*)t->toolbar) {
    FN_ToolSetActivate(tb, target, target == frame);
    FN_ToolBarSize(tb, FN_TBL_INVALIDATE);
  }
  if (shared)
    PostMessageA(client, WM_MDIREFRESHMENU, 0, 0);
  else
    PostMessageA(client, WM_MDISETMENU, (WPARAM)t->menu, (LPARAM)t->window_list_menu);
  PostMessageA(frame, kFnRedrawMenu, 0, 0);
  if (FN_RTCONTEXT* rt = FN_WndRtContext(sheet)) rt->accelerators = t->accelerators;
  if (activated == sheet) FN_OleWindowActivated(FN_WndRtContext(sheet), sheet, 0, 1);
}

// An MDI frame's size places its micro-help bar along the bottom and lays
// out its toolbars around its client above it; the object active in place
// takes the frame's new border.
void OBAPI FN_WndFrameSize(HWND window) {
  const FN_WNDDATA* data = fn_wnd_data_of(window);
  if (!data) return;
  if (data->help_window) FN_MicroHelpPosition(FN_WndRt(window), window);
  if (FN_TOOLBAR* tb = FN_WndToolbarManager(window)) {
    FN_ToolBarSize(tb, FN_TBL_INVALIDATE);
  } else if (data->help_window) {
    RECT client;
    GetClientRect(window, &client);
    if (HWND mdi = mdi_client_of(window))
      SetWindowPos(mdi, nullptr, 0, 0, client.right, client.bottom - (int)data->help_height,
                   SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // Last: the object takes its tool space again from the laid-out client.
  FN_OleResizeBorder(FN_WndRtContext(window), 1);
}

int32_t OBAPI FN_WndSetCursor(HWND window, uint32_t hit_test) {
  const FN_CTLDATA* rec = FN_CtlFromWnd(window);
  if (rec && rec->class_id == KV_SYSCLASS_MDICLIENT) rec = FN_CtlFromWnd(GetParent(window));
  if (hit_test != HTCLIENT || !rec) return 0;
  SetCursor(rec->cursor ? rec->cursor : (HCURSOR)(uintptr_t)GetClassLongA(window, GCL_HCURSOR));
  return 1;
}

void OBAPI FN_WndPaintIcon(HWND window, HDC dc) {
  DefWindowProcA(window, WM_ICONERASEBKGND, (WPARAM)dc, 0);
  const FN_CTLDATA* rec = FN_CtlFromWnd(window);
  if (!rec || !rec->large_icon) return;
  RECT client;
  GetClientRect(window, &client);
  DrawIcon(dc, (client.right - GetSystemMetrics(SM_CXICON)) / 2, (client.bottom - GetSystemMetrics(SM_CYICON)) / 2,
           rec->large_icon);
}

void OBAPI FN_WndPaletteCheck(HWND window) {
  HDC dc = GetDC(nullptr);
  const int colours = GetDeviceCaps(dc, kScreenColours);
  ReleaseDC(nullptr, dc);
  if (colours == 256) PostMessageA(window, WM_QUERYNEWPALETTE, 0, 0);
}

int32_t OBAPI FN_WndSendDescendants(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  int32_t any = 0;
  for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    any |= FN_WndSendDescendants(child, message, wparam, lparam);
    if (SendMessageA(child, message, wparam, lparam)) any = 1;
  }
  return any;
}

void OBAPI FN_MdiSendSheets(HWND client, UINT message, WPARAM wparam, LPARAM lparam) {
  for (HWND child = GetWindow(client, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    if (!GetWindow(child, GW_OWNER)) SendMessageA(child, message, wparam, lparam);
}
