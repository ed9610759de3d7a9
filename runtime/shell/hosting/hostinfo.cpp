// What a host asks the window layer about the running application: its
// flags, its frame, its windows and menus, and a window object's menu,
// accelerators and selected menu item's micro-help.
#include "shell/api/fnactive.h"
#include "shell/api/fnctldata.h"
#include "shell/menus/fnmenu.h"
#include "shell/api/fnrtctx.h"
#include "shell/api/fnrtstate.h"
#include "shell/menus/menu_local.h"
#include "shell/windows/wndmain_local.h"

namespace {

// The window data of a window object's window, else null.
const FN_WNDDATA* window_object_data(HWND window) {
  // The class is tested before fn_wnd_data is called, so a record of another control class gives
  // null instead of being read as window data.
  const FN_CTLDATA* rec = FN_CtlFromWnd(window);
  return rec && rec->class_id == FN_CLASS_WINDOW ? fn_wnd_data(rec) : nullptr;
}

}  // namespace

// Without a runtime context the answer is 0, the same as for an application that is not active.
int32_t OBAPI FN_RtActive(obThis* ctx) {
  const FN_RTCONTEXT* rt = fn_rt_context(ctx);
  return rt ? rt->active : 0;
}

int32_t OBAPI FN_RtSuspended(obThis* ctx) {
  const FN_RTCONTEXT* rt = fn_rt_context(ctx);
  return rt ? rt->events_suppressed : 0;
}

// The flag is stored as given and not counted: after two calls with 1, a single call with 0 lifts
// the suspension. Without a runtime context nothing happens.
void OBAPI FN_RtSuspend(obThis* ctx, int32_t flag) {
  if (FN_RTCONTEXT* rt = fn_rt_context(ctx)) rt->events_suppressed = flag;
}

// Gives the frame window, not the sheet in front, and null while no window is active even if a
// frame is recorded.
HWND OBAPI FN_RtActiveWnd(obThis* ctx) {
  const FN_RTCONTEXT* rt = fn_rt_context(ctx);
  return rt && FN_ActiveWindowCount(ctx) > 0 ? rt->frame_window : nullptr;
}

// The result is 1 whatever the closing does; flag goes on unchanged.
int32_t OBAPI FN_RtTerminate(obThis* ctx, int32_t flag) {
  FN_RtCloseAll(ctx, flag);
  return 1;
}

void OBAPI FN_RtBroadcast(obThis* ctx, uint32_t class_id, UINT message, WPARAM wparam, LPARAM lparam) {
  FN_RtBroadcastClass(ctx, class_id, message, wparam, lparam);
}

int32_t OBAPI FN_RtHandle(obThis* ctx, HWND window) { return FN_RtIsActiveWnd(ctx, window); }
FN_RTLISTENTRY* OBAPI FN_RtMenuInfo(obThis* ctx, int32_t* count) { return FN_RtMenuList(ctx, count); }
FN_RTLISTENTRY* OBAPI FN_RtWndInfo(obThis* ctx, int32_t* count) { return FN_RtWindowList(ctx, count); }
void* OBAPI FN_RtWndProp(obThis*, HWND window, int32_t selector) { return FN_WndInfo(window, selector); }

// Null stands both for a window that is no window object and for a window object without
// accelerators.
HACCEL OBAPI FN_RtWndAccel(obThis*, HWND window) {
  const FN_WNDDATA* data = window_object_data(window);
  return data ? data->accelerators : nullptr;
}

// Taken from the window object's own data, not from GetMenu, so a menu on a foreign window is not
// reported.
HMENU OBAPI FN_RtWndMenu(obThis*, HWND window) {
  const FN_WNDDATA* data = window_object_data(window);
  return data ? data->menu : nullptr;
}

// wparam and lparam are those of WM_MENUSELECT: item id in the low word, flags in the high word,
// menu handle in lparam.
const char* OBAPI FN_RtWndMenuSelect(obThis* ctx, HWND window, WPARAM wparam, LPARAM lparam) {
  return FN_MenuHelpText(ctx, fn_menu_selected(ctx, window, wparam, lparam));
}

OB_OBJECT* OBAPI FN_GetApplicationObInst(obThis* ctx) {
  const FN_RTCONTEXT* rt = fn_rt_context(ctx);
  return rt ? (OB_OBJECT*)rt->application_object : nullptr;
}

HINSTANCE OBAPI FN_GetExeInstance(obThis* ctx) {
  const FN_RTCONTEXT* rt = fn_rt_context(ctx);
  return rt ? rt->application_instance : nullptr;
}

void OBAPI FN_RunSetHelperWindow(obThis* ctx, HWND window) {
  if (FN_RTCONTEXT* rt = fn_rt_context(ctx)) rt->helper_window = window;
}
