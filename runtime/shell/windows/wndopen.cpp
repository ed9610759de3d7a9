// A window object's life in the window layer: opened with its parent and
// kind, made active by its creation message, shown, closed after its
// close query agreed, and ended after its final destroy message, which may
// end the message loop that waits for it.
#include <string.h>

#include <initializer_list>

#include "shell/api/fnactive.h"
#include "shell/attributes/fnattr.h"
#include "shell/api/fndde.h"
#include "shell/objcontrols/fnctlclass.h"
#include "shell/hosting/fnhost.h"
#include "fnmainwnd.h"
#include "shell/menus/fnmenu.h"
#include "fnmicrohelp.h"
#include "shell/api/fnmsgloop.h"
#include "shell/api/fntoolbar.h"
#include "shell/api/fnwindow.h"
#include "shell/api/fnwndprocs.h"
#include "lmi.h"
#include "core/api/obinst.h"
#include "core/api/obmgr.h"
#include "shell/toolbars/toolbar_local.h"
#include "winmdi.h"
#include "shell/attributes/wndfields_local.h"
#include "wndmain_local.h"

namespace {

constexpr uint32_t kRightToLeftReading = 0x2000;  // extended style

FN_WNDDATA* window_data(const FN_CTLDATA* rec) { return rec ? (FN_WNDDATA*)rec->runtime_data : nullptr; }
const FN_WNDCLASSDATA* class_data(const FN_CTLDATA* rec) { return (const FN_WNDCLASSDATA*)rec->class_data; }

bool active_window(obThis* C, HWND window) { return window && FN_RtIsActiveWnd(C, window); }

// The parent a window of that type takes when its opener names none; null
// with *refused set when it may not open.
HWND default_parent(obThis* C, uint32_t type, bool* refused) {
  const FN_RTCONTEXT* rt = fn_rt_context(C);
  *refused = false;
  if (type == FN_WND_CHILD) {
    if (active_window(C, rt->frame_window)) return rt->frame_window;
    *refused = true;
    return nullptr;
  }
  if (type == FN_WND_POPUP || type == FN_WND_RESPONSE) {
    if (active_window(C, rt->frame_window)) return rt->frame_window;
    return rt->helper_window ? rt->helper_window : GetActiveWindow();
  }
  return rt->helper_window;
}

// The innermost open running on this thread.
thread_local FnWndOpenScope* t_open_scope = nullptr;

// The window's kind from its type: main to response keep their number,
// every frame type makes an MDI frame.
uint16_t kind_of_type(uint32_t type) { return fn_wnd_type_frame(type) ? (uint16_t)FN_WND_MDI : (uint16_t)type; }

}  // namespace

FnWndOpenScope::FnWndOpenScope(const FN_CTLDATA* rec) : rec_(rec), outer_(t_open_scope) { t_open_scope = this; }

FnWndOpenScope::~FnWndOpenScope() { t_open_scope = outer_; }

void FnWndOpenScope::note_released(const FN_CTLDATA* rec) {
  for (FnWndOpenScope* scope = t_open_scope; scope; scope = scope->outer_)
    if (scope->rec_ == rec) scope->released_ = true;
}

void fn_wnd_free_unopened(obThis* C, FN_CTLDATA* rec, const FnWndOpenScope& scope) {
  if (scope.released() || FN_CtlIsActive(C, rec)) return;
  FN_CtlFree(C, rec);
  kvstg_fee(ob_pool(C), rec);
}

int32_t OBAPI FN_WndOpen(obThis* C, OB_OBJECT* object, HWND parent) {
  FN_RTCONTEXT* rt = fn_rt_context(C);
  auto* rec = (FN_CTLDATA*)kvstg_alc(ob_pool(C), sizeof(FN_CTLDATA), nullptr);
  if (!rec) return -1;
  FnWndOpenScope scope(rec);
  if (!FN_FieldGetWN(C, object, rec)) {
    fn_wnd_free_unopened(C, rec, scope);
    return -1;
  }
  const uint32_t type = class_data(rec)->window_type;
  // A plug-in session opens only child, popup and response windows; a child
  // loses its caption and thick frame.
  if (fn_plugin_session(C)) {
    if (type != FN_WND_CHILD && type != FN_WND_POPUP && type != FN_WND_RESPONSE) {
      fn_wnd_free_unopened(C, rec, scope);
      return -1;
    }
    if (type == FN_WND_CHILD) rec->style &= ~(uint32_t)(WS_CAPTION | WS_THICKFRAME);
  }
  if (!parent) {
    bool refused = false;
    parent = default_parent(C, type, &refused);
    if (refused) {
      fn_wnd_free_unopened(C, rec, scope);
      return -1;
    }
  }
  HWND remembered_frame = nullptr;
  if (type == FN_WND_RESPONSE) {
    if (HWND focus = GetFocus()) SendMessageA(focus, WM_CANCELMODE, 0, 0);
    if (HWND capture = GetCapture()) SendMessageA(capture, WM_CANCELMODE, 0, 0);
    remembered_frame = rt->frame_window;
    rt->response_windows++;
  }
  int32_t result = -1;
  if (FN_CtlCreate(C, rec, parent) && !scope.released() && IsWindow(rec->window)) {
    HWND window = rec->window;
    FN_WndShowOpened(C, rec);  // a response window's loop ends with it
    // An event run by the showing may have closed the window already.
    result = type == FN_WND_RESPONSE || IsWindow(window) ? 1 : -1;
  } else {
    fn_wnd_free_unopened(C, rec, scope);
  }
  if (type == FN_WND_RESPONSE) {
    if (!rt->frame_window) rt->frame_window = remembered_frame;
    rt->response_windows--;
  }
  return result;
}

namespace {

// The creation packet of a window, and for a sheet (a window made inside an
// MDI client) its frame.
const FN_WNDCREATE* creation_packet(const CREATESTRUCTA* creation, HWND* frame) {
  *frame = nullptr;
  if (!creation || !creation->lpCreateParams) return nullptr;
  if (creation->hwndParent && GetDlgCtrlID(creation->hwndParent) == FN_MDI_CLIENT_ID) {
    *frame = GetParent(creation->hwndParent);
    return (const FN_WNDCREATE*)((const MDICREATESTRUCTA*)creation->lpCreateParams)->lParam;
  }
  return (const FN_WNDCREATE*)creation->lpCreateParams;
}

// A response window's system menu keeps only move and close.
void strip_system_menu(HWND window) {
  HMENU menu = GetSystemMenu(window, FALSE);
  if (!menu) return;
  for (UINT command : {SC_RESTORE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, SC_TASKLIST})
    DeleteMenu(menu, command, MF_BYCOMMAND);
  DeleteMenu(menu, 1, MF_BYPOSITION);
  DeleteMenu(menu, 2, MF_BYPOSITION);
}

// The popup of an MDI frame's or sheet's bar that the MDI client lists its
// windows in: the one at the given position, else the second-last (the last
// of a bar with fewer than two items).
HMENU window_list_menu(HMENU bar, int32_t position) {
  HMENU popup = position >= 0 ? GetSubMenu(bar, position) : nullptr;
  if (popup) return popup;
  const int count = GetMenuItemCount(bar);
  return count > 0 ? GetSubMenu(bar, count < 2 ? count - 1 : count - 2) : nullptr;
}

// The object of the frame's MDI client, null when it has none.
OB_OBJECT* mdi_client_object(const FN_CTLDATA* frame) {
  for (const FN_CTLDATA* child = frame->first_child; child; child = child->next_sibling)
    if (child->class_id == KV_SYSCLASS_MDICLIENT) return child->object;
  return nullptr;
}

// A sheet that shows its frame's menu bar names the bar's window-list
// menu for the frame and for every sheet of the frame without an owner that
// shows the same bar.
void share_window_list(obThis* C, HWND frame, HMENU bar, HMENU list) {
  if (FN_WNDDATA* own = window_data(FN_CtlFromWnd(frame)); own && own->menu == bar) own->window_list_menu = list;
  int32_t count = 0;
  HWND* sheets = FN_WndListOfKind(C, FN_WND_SHEET, &count);
  for (int32_t k = 0; k < count; ++k) {
    FN_WNDDATA* other = window_data(FN_CtlFromWnd(sheets[k]));
    if (other && other->menu == bar && GetParent(GetParent(sheets[k])) == frame && !GetWindow(sheets[k], GW_OWNER))
      other->window_list_menu = list;
  }
  kvstg_fee(ob_pool(C), sheets);
}

}  // namespace

// UNFINISHED: the design tools' callback (packet words 5 and 6) is not
// called: there are no design tools.
int32_t OBAPI FN_WndCreate(HWND window, const CREATESTRUCTA* creation) {
  HWND frame = nullptr;
  const FN_WNDCREATE* packet = creation_packet(creation, &frame);
  if (!packet || !packet->context || !packet->record) return 0;
  obThis* C = packet->context;
  FN_CTLDATA* rec = packet->record;
  const bool sheet = frame != nullptr;
  rec->window = window;
  FN_CtlActivate(C, rec, sheet ? frame : creation->hwndParent);
  FN_WNDDATA* data = window_data(rec);
  data->kind = sheet ? (uint16_t)FN_WND_SHEET : kind_of_type(class_data(rec)->window_type);
  if (!sheet && data->kind != FN_WND_CHILD) fn_rt_context(C)->frame_window = window;
  FN_CtlResCreate(C, rec);
  FN_CTLDATA* children = FN_CtlCreateAll(C, rec->object, window);
  if (children == (FN_CTLDATA*)(intptr_t)-1) {
    rec->first_child = nullptr;
    if (IsWindow(window)) DestroyWindow(window);
    return 0;
  }
  rec->first_child = children;
  if (!children) {
    data->focus_control = data->first_tab = window;
  } else {
    FN_CtlActivateChildren(C, window, rec);
    data->focus_control = FN_WndTabOrder(C, window);
  }
  if (data->kind == FN_WND_RESPONSE) strip_system_menu(window);
  if (data->kind == FN_WND_MDI && class_data(rec)->window_type == FN_WND_TYPE_MDIHELP)
    FN_MicroHelpCreate(C, rec, mdi_client_object(rec));
  const FN_WNDDATA* frame_data = sheet ? window_data(FN_CtlFromWnd(frame)) : nullptr;
  if (frame_data) data->toolbar = frame_data->toolbar;
  if (HWND client = data->kind == FN_WND_MDI ? GetDlgItem(window, FN_MDI_CLIENT_ID) : nullptr) {
    data->toolbar = FN_ToolBarInit(C, client, (int32_t)data->help_height);
    fn_tb_application_modes((FN_TOOLBAR*)data->toolbar);
  }
  if (!packet->menu && frame_data) {
    data->menu = frame_data->menu;
    data->accelerators = frame_data->accelerators;
    if (data->menu) {
      data->window_list_menu = window_list_menu(data->menu, packet->window_list_position);
      share_window_list(C, frame, data->menu, data->window_list_menu);
      // The MDI client made the sheet with an extended style of its own.
      FN_UpdExStyleBits(C, rec, rec->ex_style, ~0u);
    }
  } else if (packet->menu) {
    data->accelerators = FN_MenuAccelBuild(C, packet, window);
    if (!sheet) {
      SetMenu(window, packet->menu);
      fn_rt_context(C)->accelerators = data->accelerators;
    }
    data->menu = packet->menu;
    if (data->kind == FN_WND_MDI || data->kind == FN_WND_SHEET)
      data->window_list_menu = window_list_menu(packet->menu, packet->window_list_position);
    if (data->toolbar) FN_WndToolbarBuild(C, window, packet);
  }
  kvstg_fee(ob_pool(C), packet->items);
  return 1;
}

void OBAPI FN_WndShow(obThis* C, HWND window) {
  const FN_CTLDATA* rec = FN_CtlFromWnd(window);
  if (rec && !(rec->style & WS_VISIBLE)) return;
  const FN_RTCONTEXT* rt = fn_rt_context(C);
  int command = SW_SHOW;
  const bool first = FN_WndCountOwned(C, window) == FN_ActiveWindowCount(C);
  if (first && rt->show_command != -1 && rt->show_command != SW_SHOWNORMAL && rt->show_command != SW_SHOWDEFAULT)
    command = rt->show_command;
  else if (rec && class_data(rec)->window_state == 1)
    command = SW_SHOWMINIMIZED;
  else if (rec && class_data(rec)->window_state == 2)
    command = SW_SHOWMAXIMIZED;
  ShowWindow(window, command);
  UpdateWindow(window);
}

void OBAPI FN_WndShowOpened(obThis* C, FN_CTLDATA* rec) {
  HWND window = rec->window;
  FN_WNDDATA* data = window_data(rec);
  SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  FN_WndShow(C, window);
  if (!IsWindow(window)) return;  // its activate event closed it: the record went with it
  if (data->kind == FN_WND_RESPONSE) {
    data->opened = 1;
    LMI_StopRuntimeWorkUnit(C, 0);
    FN_AppMessageLoop(C);
    return;
  }
  if (data->kind == FN_WND_CHILD) FN_WndRestoreFocus(window);
  data->opened = 1;
  // Right-to-left reading starts at the right end of the range.
  if ((rec->style & WS_HSCROLL) && (rec->ex_style & kRightToLeftReading)) {
    int low = 0, high = 0;
    GetScrollRange(window, SB_HORZ, &low, &high);
    SetScrollPos(window, SB_HORZ, high, TRUE);
    data->hscroll = (data->hscroll & 0xFFFF) | ((uint32_t)high << 16);
  }
}

// The close work of a window: its close event, the windows it owns, its
// conversations, the focus, and last the object active in place in it.
void OBAPI FN_WndClose(HWND window) {
  obThis* C = FN_WndRt(window);
  FN_CTLDATA* rec = FN_CtlFromWnd(window);
  FN_WNDDATA* data = window_data(rec);
  if (!C || !data) return;
  HWND owner = GetWindow(window, GW_OWNER);
  if (!owner || IsIconic(owner) || !IsWindowVisible(owner) || !IsWindowEnabled(owner)) owner = nullptr;
  data->closing = 1;
  FN_EvtFireWnd(window, 0, 0, 70);
  int32_t count = 0;
  HWND* owned = FN_WndList(C, window, &count);
  for (int32_t k = 0; k < count; ++k) {
    if (!IsWindow(owned[k])) continue;
    FN_WndClose(owned[k]);
    const FN_WNDDATA* other = window_data(FN_CtlFromWnd(owned[k]));
    if (data->kind == FN_WND_CHILD && other && other->kind != FN_WND_CHILD) DestroyWindow(owned[k]);
  }
  kvstg_fee(ob_pool(C), owned);
  FN_DdeTerminateAll(window);
  if (owner) SetWindowPos(owner, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  const FN_RTCONTEXT* rt = fn_rt_context(C);
  if (data->kind == FN_WND_CHILD && IsChild(window, GetFocus()) && IsWindow(rt->frame_window))
    SetFocus(FN_WndTabOrder(C, rt->frame_window));
  if (data->kind == FN_WND_RESPONSE) FN_RtEnableWindows(C, nullptr, 1);
  FN_OleDeactivateInPlace(fn_rt_context(C), window, 0, 0);
}

namespace {

// A window's own accelerators go with it, and its own menu when no window
// shows it (a bar a window shows goes with that window); a sheet showing
// its frame's keeps both.
void release_menu(FN_RTCONTEXT* rt, HWND window, const FN_WNDDATA* data) {
  HWND frame = data->kind == FN_WND_SHEET ? GetParent(GetParent(window)) : nullptr;
  const FN_WNDDATA* frame_data = frame ? window_data(FN_CtlFromWnd(frame)) : nullptr;
  if (!data->menu || (frame_data && frame_data->menu == data->menu)) return;
  if (data->accelerators) {
    if (rt->accelerators == data->accelerators) rt->accelerators = nullptr;
    DestroyAcceleratorTable(data->accelerators);
  }
  if (data->menu != GetMenu(window) && !(frame && data->menu == GetMenu(frame))) DestroyMenu(data->menu);
}

void dispatch_pending(HWND window, UINT message) {
  for (MSG m; window && PeekMessageA(&m, window, message, message, PM_REMOVE);) DispatchMessageA(&m);
}

// The menu messages still queued for a frame or a sheet with a menu of its
// own are dispatched before the menus they name go: the MDI client's
// set-menu messages (but those that would show the sheet's own menu), each
// with the frame's menu redraw, then the frame's menu-destroy messages.
void dispatch_menu_messages(HWND window, const FN_WNDDATA* data) {
  HWND frame = window;
  if (data->kind == FN_WND_SHEET) {
    HWND client = GetParent(window);
    frame = GetParent(client);
    const FN_WNDDATA* frame_data = window_data(FN_CtlFromWnd(frame));
    if (!data->menu || (frame_data && frame_data->menu == data->menu)) return;
    for (MSG m; PeekMessageA(&m, client, WM_MDISETMENU, WM_MDISETMENU, PM_REMOVE);) {
      // One naming the sheet's own menu would show a menu about to go.
      if ((HMENU)m.wParam != data->menu) DispatchMessageA(&m);
      if (PeekMessageA(&m, frame, kFnRedrawMenu, kFnRedrawMenu, PM_REMOVE)) DispatchMessageA(&m);
    }
  } else if (data->kind != FN_WND_MDI) {
    return;
  }
  dispatch_pending(frame, kFnDestroyMenu);
}

}  // namespace

int32_t OBAPI FN_WndNcDestroy(HWND window) {
  obThis* C = FN_WndRt(window);
  FN_CTLDATA* rec = FN_CtlFromWnd(window);
  const FN_WNDDATA* data = window_data(rec);
  if (!C || !data) return 0;
  FN_RTCONTEXT* rt = fn_rt_context(C);
  dispatch_menu_messages(window, data);
  release_menu(rt, window, data);
  if (data->kind == FN_WND_MDI && data->help_text) FN_MicroHelpFree(C, rec);
  FN_WndToolbarDestroy(C, window);
  if (data->kind == FN_WND_MDI) FN_ToolBarUninit((FN_TOOLBAR*)data->toolbar);
  const uint16_t kind = data->kind;
  const bool opened = data->opened != 0;
  if (!rt->restart_requested && rec->object) ob_destroy_obinst(C, rec->object);
  if (FN_ActiveFindWnd(C, window) == rec) FnWndOpenScope::note_released(rec);
  const int32_t none_left = FN_WndDeactivate(C, window);
  if (rt->loop_nesting > 0 && opened) {
    if (!none_left && kind != FN_WND_RESPONSE) return 0;
    if (none_left) WinHelpA(window, nullptr, HELP_QUIT, 0);
    PostThreadMessageA(GetCurrentThreadId(), 0, 0, 0);
    rt->pending_loop_exits++;
  }
  return none_left;
}
