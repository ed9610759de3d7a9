// The window procedures of the window layer's own classes. A window's
// procedure does the work that belongs to the window itself and fires its
// object's events; every other message takes the event path with the
// window's default processing behind it.
// The fixed and floating toolbars and the micro-help bar have procedures
// of their own.
#include "shell/objcontrols/ctlprocs_local.h"
#include "shell/events/evtfire_local.h"
#include "shell/events/evtpost_local.h"
#include "shell/api/fnactive.h"
#include "shell/api/fndde.h"
#include "shell/objcontrols/fnctlclass.h"
#include "shell/dragdrop/fndrag.h"
#include "shell/ownerdraw/fndrawobj.h"
#include "fnmainwnd.h"
#include "shell/menus/fnmenu.h"
#include "shell/ownerdraw/fnowner.h"
#include "fnpost.h"
#include "core/api/fnsysevt.h"
#include "shell/api/fntoolbar.h"
#include "shell/api/fnwindow.h"
#include "shell/api/fnwndprocs.h"
#include "kvc3d.h"
#include "core/api/obfield.h"
#include "core/api/obmgr.h"
#include "core/api/rtexec.h"
#include "shell/objcontrols/shellstate.h"
#include "shell/toolbars/toolbar_local.h"
#include "winmdi.h"
#include "wndmain_local.h"
#include "fnctl_fields.h"
#include "kvsysevents.h"

namespace {

// System events the window procedure fires by id.
enum : uint32_t {
  kActivate = KV_SYSEVT_ACTIVATE,
  kClose = KV_SYSEVT_CLOSE,
  kCloseQuery = KV_SYSEVT_CLOSEQUERY,
  kConstructor = KV_SYSEVT_CONSTRUCTOR,
  kDeactivate = KV_SYSEVT_DEACTIVATE,
  kDestructor = KV_SYSEVT_DESTRUCTOR,
  kDragDrop = KV_SYSEVT_DRAGDROP,
  kHideWindow = KV_SYSEVT_HIDEWINDOW,
  kKeyDown = KV_SYSEVT_KEYDOWN,
  kLButtonClk = KV_SYSEVT_LBUTTONCLK,
  kLButtonDblClk = KV_SYSEVT_LBUTTONDBLCLK,
  kLButtonDown = KV_SYSEVT_LBUTTONDOWN,
  kLButtonUp = KV_SYSEVT_LBUTTONUP,
  kMouseMove = KV_SYSEVT_MOUSEMOVE,
  kOpen = KV_SYSEVT_OPEN,
  kRButtonDown = KV_SYSEVT_RBUTTONDOWN,
  kShowWindow = KV_SYSEVT_SHOWWINDOW,
  kSize = KV_SYSEVT_SIZE,
  kTimer = KV_SYSEVT_TIMER
};
// The runtime's own messages of windows.
enum : UINT {
  kSetFocusTo = 0x800, kFirstDrag = 0x801, kLastDrag = 0x804, kTriggered = 0x805, kPostedCall = 0x808,
  kTabLayout = 0x809
};
constexpr uint32_t kVisibleField = FNF_GRAPHICOBJECT_VISIBLE;

// Window object fields the procedure keeps in step.
constexpr uint32_t kWidthField = FNF_WINDOW_WIDTH, kHeightField = FNF_WINDOW_HEIGHT,
                   kWindowStateField = FNF_WINDOW_WINDOWSTATE;

FN_WNDDATA* data_of(FN_CTLDATA* rec) { return rec ? (FN_WNDDATA*)rec->runtime_data : nullptr; }

FN_WNDDATA* window_data(HWND window) { return data_of(FN_CtlFromWnd(window)); }


LRESULT common_path(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return FN_EvtProcessMsg(FN_WndProc, window, message, wparam, lparam, fn_custom_event_of(message));
}

// The default processing of a window of the kind.
LRESULT kind_default(uint16_t kind, HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (kind) {
    case FN_WND_MDI: return DefFrameProcA(window, GetDlgItem(window, FN_MDI_CLIENT_ID), message, wparam, lparam);
    case FN_WND_SHEET: return DefMDIChildProcA(window, message, wparam, lparam);
    default: return DefWindowProcA(window, message, wparam, lparam);
  }
}

// The default processing of the window's kind. A plain window's processing
// of a command is nothing: a click ends there, in line. A frame or a sheet
// passes a command on only while both windows are still there.
inline LRESULT default_proc(const FN_WNDDATA* data, HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  const uint16_t kind = data ? data->kind : (uint16_t)FN_WND_MAIN;
  const bool frame = kind == FN_WND_MDI || kind == FN_WND_SHEET;
  if (message == WM_COMMAND && (!frame || (lparam && (!IsWindow(window) || !IsWindow((HWND)lparam))))) return 0;
  return kind_default(kind, window, message, wparam, lparam);
}

// The common path over the window's record looked up once, with the
// message's event: the default processing takes the record again only
// after a script ran, which can end the window.
inline __attribute__((always_inline)) LRESULT common_path_of(FN_CTLDATA* rec, HWND window, UINT message,
                                                             uint32_t event_id, WPARAM wparam, LPARAM lparam) {
  uint16_t fired = OB_NO_TOKEN;
  const uint16_t slot = fn_msg_script_slot(rec, event_id, &fired, message == WM_COMMAND);
  if (slot == 0xFFFF) return default_proc(data_of(rec), window, message, wparam, lparam);
  int32_t handled;
  const LRESULT result = fn_evt_run_msg(rec, window, message, wparam, lparam, slot, fired, &handled);
  return handled ? result : default_proc(window_data(window), window, message, wparam, lparam);
}

// The window state and the size in layout units, kept in the object.
void sync_size(HWND window, WPARAM how) {
  FN_CTLDATA* rec = FN_CtlFromWnd(window);
  obThis* C = rec ? rec->owner_ctx : nullptr;
  if (!rec || !C || !rec->object) return;
  const int16_t state = how == SIZE_MINIMIZED ? 1 : how == SIZE_MAXIMIZED ? 2 : 0;
  OT_DATA_NODE item{(uint16_t)state, 0x0500, ob_get_field_type(C, rec->object, kWindowStateField)};
  ob_set_field(C, rec->object, kWindowStateField, &item);
  if (how == SIZE_MINIMIZED) return;
  RECT r;
  GetWindowRect(window, &r);
  rec->width = r.right - r.left;
  rec->height = r.bottom - r.top;
  ob_set_int_field(C, rec->object, kWidthField, (int16_t)FN_ConvertUnits(rec->width, 1));
  ob_set_int_field(C, rec->object, kHeightField, (int16_t)FN_ConvertUnits(rec->height, 2));
}

// The script's answer of the event that just ran.
int32_t script_value(HWND window) {
  obThis* C = FN_WndRt(window);
  const OT_STACK_NODE* result = C ? rtReturnValGet(C) : nullptr;
  return result ? (int32_t)result->item.value : 0;
}

// The window's visible field.
void sync_visible(HWND window, bool shown) {
  FN_CTLDATA* rec = FN_CtlFromWnd(window);
  obThis* C = rec ? rec->owner_ctx : nullptr;
  if (!rec || !C || !rec->object) return;
  const OT_DATA_NODE item{shown ? 1u : 0u, 0x0500, OT_BOOLEAN};
  ob_set_field(C, rec->object, kVisibleField, &item);
}

// A control's scroll bar or track bar: its commands come as scroll
// messages.
bool is_bar(HWND control) {
  const FN_CTLDATA* rec = control ? FN_CtlFromWnd(control) : nullptr;
  return rec && (rec->control_kind == FN_KIND_SCROLL);
}

// The runtime's own messages: 1 when the message was one, with its answer.
bool runtime_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* answer) {
  *answer = 0;
  switch (message) {
    case kSetFocusTo:
      if (IsWindow((HWND)wparam)) SetFocus((HWND)wparam);
      return true;
    case kTriggered:
      // Only a trigger record of the window's session runs; any other
      // address is ignored.
      if (obThis* C = FN_WndRt(window); C && fn_live_holds(C, (const void*)lparam))
        fnHandleTriggerEventMsg((FN_TRIGREC*)lparam);
      return true;
    case kPostedCall:
      // The posted call is the session's own queued request: lParam is read
      // only to release a request the session posted.
      if (obThis* C = FN_WndRt(window)) {
        rtRoutineExecPosted(C);
        fn_posted_release(C, (uintptr_t)lparam);
      }
      return true;
    case kTabLayout: return true;
    case kFnRedrawMenu:
      DrawMenuBar(window);
      return true;
    case kFnDestroyMenu:
      DestroyMenu((HMENU)lparam);
      return true;
    default: break;
  }
  if (message >= kFirstDrag && message <= kLastDrag) {
    FN_EvtFireWnd(window, wparam, lparam, kDragDrop + (message - kFirstDrag));
    return true;
  }
  return false;
}

// Activation: the session's frame and accelerators follow the window, then
// its activate event, the focus back to the control that had it and the
// response window's hold on the others; deactivation remembers the focused
// control and ends a drag in progress. The activate event can close the
// window. An MDI frame first tells the object active in place below it.
void activated(HWND window, FN_WNDDATA* data, bool active) {
  if (data->kind == FN_WND_MDI) FN_OleWindowActivated(FN_WndRtContext(window), window, 1, active ? 1 : 0);
  if (!active) {
    HWND focus = GetFocus();
    if (focus && (focus == window || IsChild(window, focus))) data->focus_control = focus;
    FN_DragEnd(window);
    FN_EvtFireWnd(window, 0, 0, kDeactivate);
    return;
  }
  FN_WndActivated(window);
  FN_EvtFireWnd(window, 0, 0, kActivate);
  if (!IsWindow(window)) return;  // the event closed it: the data went with it
  FN_WndRestoreFocus(window);
  if (data->kind == FN_WND_RESPONSE) FN_RtEnableWindows(FN_WndRt(window), window, 0);
  FN_WndPaletteCheck(window);
}

// The window's OLE documents (embedding controls showing an active
// document) hear that the window closes.
BOOL CALLBACK close_document(HWND child, LPARAM message) {
  const FN_CTLDATA* rec = FN_CtlFromWnd(child);
  if (rec && rec->class_id == KV_SYSCLASS_OLECONTROL && FN_OleControlOfRecord(rec)) SendMessageA(child, (UINT)message, 0, 0);
  return TRUE;
}
void close_documents(HWND window) {
  EnumChildWindows(window, close_document, (LPARAM)RegisterWindowMessageA("OCM_ActiveXDocClose"));
}

// The colours of the system changed: a top-level window has the
// three-dimensional look make its pens and brushes again, the window's
// drawing resources are made again and every child hears of it (a control
// passes it on to its own children; a docked toolbar refreshes its
// manager). A frame's floating toolbars hear of it too. The children's
// scripts can close the window: its record is read again after them.
void colours_changed(HWND window, WPARAM wparam, LPARAM lparam) {
  if (GetParent(window) == nullptr) KVC_SysColorChange();
  if (FN_CTLDATA* rec = fn_ctl_of(window); rec && rec->owner_ctx) FN_CtlResCreate(rec->owner_ctx, rec);
  for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    SendMessageA(child, WM_SYSCOLORCHANGE, wparam, lparam);
  if (const FN_WNDDATA* data = window_data(window); data && data->toolbar)
    fn_tb_frame_colours((FN_TOOLBAR*)data->toolbar, window, wparam, lparam);
}

// The caption's activation, after the default processing: a child window
// or MDI sheet fires its deactivate or activate event, and a window whose
// window word 0 is set also does the activation bookkeeping and gets its
// focus back. An MDI frame shows the activation on its floating toolbars.
// Other windows do nothing more.
LRESULT caption_activated(HWND window, const FN_WNDDATA* data, WPARAM wparam, LPARAM lparam) {
  const LRESULT answer = default_proc(data, window, WM_NCACTIVATE, wparam, lparam);
  const FN_WNDDATA* now = window_data(window);
  if (now && now->kind == FN_WND_MDI) FN_WndToolbarActivate(window, wparam != 0);
  if (!now || (now->kind != FN_WND_CHILD && now->kind != FN_WND_SHEET)) return answer;
  if (!wparam) {
    FN_EvtFireWnd(window, 0, 0, kDeactivate);
    return answer;
  }
  FN_EvtFireWnd(window, 0, 0, kActivate);
  if (IsWindow(window) && GetWindowLongA(window, 0)) {
    FN_WndActivated(window);
    FN_WndRestoreFocus(window);
  }
  return answer;
}

// A child that takes part in its window's close query: a user object, or
// a Rowscriber control or data store with an engine instance.
bool asked_to_close(const FN_CTLDATA* child) {
  if (!IsWindow(child->window)) return false;
  if (child->class_id == KV_SYSCLASS_USEROBJECT) return true;
  return (child->class_id == KV_SYSCLASS_ROWSCRIBER || child->class_id == KV_SYSCLASS_DATASTORE) &&
         GetWindowLongA(child->window, 0) != 0;
}

// The close query: the window's closequery script may keep it (a value
// other than 0), and so may each of its user objects and engine controls
// (an answer of 0); the window counts as closing while the script runs.
LRESULT query_close(HWND window, FN_WNDDATA* data, WPARAM wparam, LPARAM lparam) {
  const uint32_t closing = data->closing;
  data->closing = 1;
  const bool refused = FN_EvtFireWnd(window, 0, 0, kCloseQuery) == FN_EVT_RAN && script_value(window) != 0;
  data->closing = closing;
  if (refused) return 0;
  if (const FN_CTLDATA* rec = FN_CtlFromWnd(window))
    for (const FN_CTLDATA* child = rec->first_child; child; child = child->next_sibling)
      if (asked_to_close(child) && !SendMessageA(child->window, WM_QUERYENDSESSION, wparam, lparam)) return 0;
  return common_path(window, WM_QUERYENDSESSION, wparam, lparam);
}

// The close event of every open window of the window's session.
void close_all(HWND window) {
  obThis* C = FN_WndRt(window);
  if (!C) return;
  int32_t count = 0;
  HWND* windows = FN_WndList(C, nullptr, &count);
  for (int32_t k = 0; k < count; ++k) FN_EvtFireWnd(windows[k], 0, 0, kClose);
  if (windows) kvstg_fee(ob_pool(C), windows);
}

// The window's own painting: its icon while iconic, else its drawing
// objects; the paint event follows on the common path.
void paint(HWND window) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  if (!dc) return;
  if (IsIconic(window))
    FN_WndPaintIcon(window, dc);
  else
    FN_DrawObjPaintAll(window, dc);
  EndPaint(window, &ps);
}

// The handler of a DDE request message.
void(OBAPI* dde_request_handler(UINT message))(HWND, UINT, HWND, LPARAM) {
  switch (message) {
    case WM_DDE_ADVISE: return FN_DdeAdvise;
    case WM_DDE_UNADVISE: return FN_DdeUnadvise;
    case WM_DDE_DATA: return FN_DdeData;
    case WM_DDE_REQUEST: return FN_DdeRequest;
    case WM_DDE_POKE: return FN_DdePoke;
    default: return FN_DdeExecute;
  }
}

}  // namespace

void KVAPI FN_IdleStamp(HWND window) {
  if (FN_RTCONTEXT* rt = FN_WndRtContext(window))
    if (rt->idle_timer_running) rt->last_input_tick = GetTickCount();
}

LRESULT CALLBACK FN_WndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return default_proc(window_data(window), window, message, wparam, lparam);
}

namespace {

// A command of a menu item or of a control, then the window's own event of
// the message. The window's record is read after the control's event: the
// script may have closed the window, its record gone with it, and then
// nothing of the window's is left to answer. A record found names a window
// that is there: only a window without one is looked for.
__attribute__((noinline)) LRESULT CALLBACK command(HWND window, UINT, WPARAM wparam, LPARAM lparam) {
  if (!lparam && FN_MenuEvent(window, WM_COMMAND, wparam, lparam)) return 1;
  if (lparam) {
    // Toolbars and the frames that own them carry no control's record: a
    // control's command is no toolbar notification.
    FN_CTLDATA* from = fn_ctl_of_seen((HWND)lparam, FN_SEEN_CONTROL);
    const bool control = from && from->class_id != FN_CLASS_WINDOW;
    if (!control && FN_WndToolbarNotify((HWND)lparam, HIWORD(wparam), LOWORD(wparam))) return 0;
    if (const LRESULT result = fn_evt_command_of(window, WM_COMMAND, wparam, (HWND)lparam, from)) return result;
  }
  FN_CTLDATA* rec = fn_ctl_of_seen(window, FN_SEEN_WINDOW);
  if (lparam && !rec && !IsWindow(window)) return 0;
  // The command's own event of the window, the same for every command.
  static const uint32_t event_id = fn_custom_event_of(WM_COMMAND);
  return common_path_of(rec, window, WM_COMMAND, event_id, wparam, lparam);
}

// Every message but a command. The handling of many messages runs scripts
// (a control's notification, a menu's, the focus given back to a control)
// that can close the window and free its record: a case reads the record
// itself before anything runs, and the common path reads it after the
// case, a window gone by then answering 0 as a command does.
__attribute__((noinline)) LRESULT CALLBACK other_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (LRESULT answer; message >= kSetFocusTo && runtime_message(window, message, wparam, lparam, &answer))
    return answer;
  switch (message) {
    // The conversation messages go to their handlers, then to their events.
    case WM_DDE_INITIATE:
      FN_DdeInitiate(window, (HWND)wparam, lparam);
      break;
    case WM_DDE_TERMINATE:
      FN_DdeDropConversation(window, (HWND)wparam);
      break;
    case WM_DDE_ACK:
      FN_DdeAck(window, (HWND)wparam, lparam);
      break;
    // The requests fire their events themselves.
    case WM_DDE_ADVISE:
    case WM_DDE_UNADVISE:
    case WM_DDE_DATA:
    case WM_DDE_REQUEST:
    case WM_DDE_POKE:
    case WM_DDE_EXECUTE:
      dde_request_handler(message)(window, message, (HWND)wparam, lparam);
      return 0;
    case WM_CREATE:
      // A window of the class made without the layer's packet has no
      // object: it is left to its default processing.
      if (!((const CREATESTRUCTA*)lparam)->lpCreateParams) break;
      if (!FN_WndCreate(window, (const CREATESTRUCTA*)lparam)) return -1;
      FN_EvtFireTree(window, kConstructor);
      FN_EvtFireWnd(window, 0, 0, kOpen);
      return 0;
    case WM_DESTROY:
      FN_EvtFireTree(window, kDestructor);
      break;
    case WM_SHOWWINDOW:
      sync_visible(window, wparam != 0);
      // The show or hide event is the message's event: the default
      // processing follows without firing it again.
      FN_EvtFireWnd(window, wparam, lparam, wparam ? kShowWindow : kHideWindow);
      return default_proc(window_data(window), window, message, wparam, lparam);
    case WM_HSCROLL:
    case WM_VSCROLL:
      if (is_bar((HWND)lparam)) return FN_EvtCommand(window, message, wparam, (HWND)lparam);
      if (!lparam) (message == WM_HSCROLL ? FN_WndHScroll : FN_WndVScroll)(window, (uint32_t)wparam);
      break;
    case WM_NOTIFY:
      if (const LRESULT result = FN_EvtNotify(window, message, wparam, (const NMHDR*)lparam)) return result;
      break;
    case WM_SIZE:
      sync_size(window, wparam);
      if (const FN_WNDDATA* data = window_data(window); data && data->kind == FN_WND_MDI) FN_WndFrameSize(window);
      FN_EvtFireWnd(window, wparam, lparam, kSize);
      if (wparam != SIZE_MINIMIZED) FN_WndScrollSetup(window);
      return 0;
    case WM_SETFOCUS:
      FN_WndRestoreFocus(window);
      break;
    case WM_ENABLE:
      // A sheet's frame draws its menu bar again.
      if (const FN_WNDDATA* data = window_data(window); data && data->kind == FN_WND_SHEET)
        if (HWND frame = GetParent(GetParent(window))) PostMessageA(frame, kFnRedrawMenu, 0, 0);
      break;
    case WM_SYSCOLORCHANGE:
      colours_changed(window, wparam, lparam);
      break;
    case WM_NCACTIVATE:
      return caption_activated(window, window_data(window), wparam, lparam);
    case WM_MDIACTIVATE:
      FN_WndMdiActivate(window, (HWND)wparam, (HWND)lparam);
      if (FN_WNDDATA* data = window_data(window)) {
        if ((HWND)lparam == window) {
          FN_WndRestoreFocus(window);
        } else if (HWND focus = GetFocus(); focus && (focus == window || IsChild(window, focus))) {
          data->focus_control = focus;
        }
      }
      break;
    case WM_ERASEBKGND:
      if (IsIconic(window) || FN_WndEraseBkgnd(FN_WndRt(window), fn_ctl_of(window), (HDC)wparam)) return 1;
      break;
    case WM_PAINT:
      paint(window);
      break;
    case WM_DRAWITEM:
      if (FN_OwnerDrawItem((DRAWITEMSTRUCT*)lparam)) return 1;
      break;
    case WM_MEASUREITEM:
      if (FN_OwnerMeasureItem(window, (MEASUREITEMSTRUCT*)lparam)) return 1;
      break;
    case WM_DELETEITEM:
      if (FN_OwnerDeleteItem((const DELETEITEMSTRUCT*)lparam)) return 1;
      break;
    case WM_SETCURSOR:
      if (FN_WndSetCursor(window, LOWORD(lparam))) return 1;
      break;
    case WM_ACTIVATE:
      if (FN_WNDDATA* data = window_data(window); data && !data->closing && data->kind != FN_WND_CHILD) activated(window, data, LOWORD(wparam) != WA_INACTIVE);
      return 0;
    case WM_KEYDOWN:
      FN_EvtFireWnd(window, wparam, lparam, kKeyDown);
      FN_IdleStamp(window);
      return FN_DefaultButtonKey(window, (UINT)wparam);
    case WM_TIMER:
      FN_EvtFireWnd(window, wparam, lparam, kTimer);
      return 0;
    case WM_MOUSEMOVE:
      FN_IdleStamp(window);
      FN_EvtFireWnd(window, wparam, lparam, kMouseMove);
      return 0;
    case WM_LBUTTONDOWN:
      FN_IdleStamp(window);
      FN_CloseDropDowns(window);
      FN_EvtFireWnd(window, wparam, lparam, kLButtonDown);
      if (IsWindow(window)) {
        FN_RzOleDeactivate(FN_WndRtContext(window), 0);
        FN_OleDeactivateInPlace(FN_WndRtContext(window), window, 0, 0);
      }
      return 0;
    case WM_LBUTTONUP:
      FN_EvtFireWnd(window, wparam, lparam, kLButtonUp);
      FN_EvtFireWnd(window, wparam, lparam, kLButtonClk);
      return 0;
    case WM_LBUTTONDBLCLK:
      FN_EvtFireWnd(window, wparam, lparam, kLButtonDblClk);
      return 0;
    case WM_NCLBUTTONDOWN:
      FN_IdleStamp(window);
      FN_CloseDropDowns(window);
      break;
    case WM_SYSKEYDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCMOUSEMOVE:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
      FN_IdleStamp(window);
      break;
    case WM_ENDSESSION:
      if (wparam) close_all(window);
      break;
    case WM_QUERYDRAGICON:
      if (const FN_CTLDATA* rec = FN_CtlFromWnd(window)) return (LRESULT)rec->large_icon;
      break;
    case WM_HELP:
      if (fn_wnd_help(window, lparam)) return 0;
      break;
    case WM_INPUTLANGCHANGEREQUEST:
      if (HWND focus = GetFocus(); focus && IsChild(window, focus))
        return SendMessageA(focus, message, wparam, lparam);
      break;
    case WM_RBUTTONDOWN:
      FN_EvtFireWnd(window, wparam, lparam, kRButtonDown);
      FN_IdleStamp(window);
      return 0;
    case WM_CLOSE:
      if (const FN_WNDDATA* data = window_data(window); !data || data->closing) return 0;
      // An object active in place that refuses to let go keeps the window
      // open; its control window closes it once the object agrees.
      if (!FN_OleDeactivateInPlace(FN_WndRtContext(window), window, 0, WM_CLOSE)) return 0;
      close_documents(window);
      if (!SendMessageA(window, WM_QUERYENDSESSION, 0, 0)) return 1;
      FN_WndClose(window);
      return FN_WndProc(window, message, wparam, lparam);
    case WM_QUERYENDSESSION:
      if (FN_WNDDATA* data = window_data(window)) return query_close(window, data, wparam, lparam);
      break;
    case WM_MENUSELECT:
    case WM_INITMENUPOPUP:
      if ((message == WM_MENUSELECT || !HIWORD(lparam)) && FN_MenuEvent(window, message, wparam, lparam)) return 0;
      break;
    case WM_NCDESTROY: {
      const LRESULT result = common_path(window, message, wparam, lparam);
      FN_WndNcDestroy(window);
      return result;
    }
    default:
      if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC)
        if (HBRUSH brush = FN_CtlColorMsg((HWND)lparam, nullptr, (HDC)wparam)) return (LRESULT)brush;
      break;
  }
  FN_CTLDATA* rec = fn_ctl_of(window);
  if (!rec && !IsWindow(window)) return 0;
  return common_path_of(rec, window, message, fn_custom_event_of(message), wparam, lparam);
}

}  // namespace

LRESULT CALLBACK FN_WindowWnd(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // Every click of a button comes as a command: it takes its own way, past
  // the choice among all the other messages.
  if (message == WM_COMMAND) return command(window, message, wparam, lparam);
  return other_message(window, message, wparam, lparam);
}

