// The window procedures of the window layer's own classes. A window's
// procedure does the work that belongs to the window itself and fires its
// object's events; every other message takes the event path with the
// window's default processing behind it.
// UNFINISHED: user objects, the fixed and floating toolbars and the
// micro-help window take their messages to their objects as their parts of
// the window layer come; until then each of them answers as the platform's
// default window procedure does.
#include "evtfire_local.h"
#include "fnactive.h"
#include "fnmenu.h"
#include "fnsysevt.h"
#include "fnwindow.h"
#include "fnwndprocs.h"
#include "obfield.h"
#include "rtexec.h"
#include "winmdi.h"

namespace {

// System events the window procedure fires by id.
enum : uint32_t {
  kActivate = 0, kClose = 70, kCloseQuery = 71, kDeactivate = 164, kKeyDown = 292, kLButtonClk = 336,
  kLButtonDblClk = 337, kLButtonDown = 338, kLButtonUp = 339, kMouseMove = 405, kOpen = 433, kRButtonDown = 459,
  kSize = 499, kTimer = 526
};
constexpr UINT kFirstCustom = 0x400, kLastCustom = 0x44A;
constexpr uint32_t kCustomBase = 945;  // message - 945: kvm_custom01 to kvm_custom75

// Window object fields the procedure keeps in step.
constexpr uint32_t kWidthField = 5, kHeightField = 6, kWindowStateField = 20;

FN_WNDDATA* data_of(FN_CTLDATA* rec) { return rec ? (FN_WNDDATA*)rec->runtime_data : nullptr; }

FN_WNDDATA* window_data(HWND window) { return data_of(FN_CtlFromWnd(window)); }

// The last input of the session, for its idle timer.
void idle_stamp(HWND window) {
  if (FN_RTCONTEXT* rt = FN_WndRtContext(window))
    if (rt->idle_timer_running) rt->last_input_tick = GetTickCount();
}

// The event of a message that takes the common path.
uint32_t event_of(UINT message) {
  if (message < kFirstCustom) return FN_SysEvtFromMessage(message);
  if (message <= kLastCustom) return message - kCustomBase;
  return FN_SYSEVT_NONE;
}

LRESULT common_path(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return FN_EvtProcessMsg(FN_WndProc, window, message, wparam, lparam, event_of(message));
}

// The default processing of the window's kind.
LRESULT default_proc(const FN_WNDDATA* data, HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_COMMAND && lparam && (!IsWindow(window) || !IsWindow((HWND)lparam))) return 0;
  switch (data ? data->kind : (uint16_t)FN_WND_MAIN) {
    case FN_WND_MAIN:
    case FN_WND_CHILD:
    case FN_WND_POPUP:
    case FN_WND_RESPONSE: return DefWindowProcA(window, message, wparam, lparam);
    case FN_WND_MDI: return DefFrameProcA(window, GetDlgItem(window, 2000), message, wparam, lparam);
    case FN_WND_SHEET: return DefMDIChildProcA(window, message, wparam, lparam);
    default: return 0;
  }
}

// The common path over the window's record looked up once: the default
// processing takes it again only after a script ran, which can end the
// window.
LRESULT common_path_of(FN_CTLDATA* rec, HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  int32_t handled = 0;
  bool ran_script = false;
  const LRESULT result =
      fn_evt_fire_msg_of(rec, window, message, wparam, lparam, event_of(message), &handled, &ran_script);
  if (handled) return result;
  return default_proc(ran_script ? window_data(window) : data_of(rec), window, message, wparam, lparam);
}

// The window state and the size in layout units, kept in the object.
void sync_size(HWND window, WPARAM how) {
  FN_CTLDATA* rec = FN_CtlFromWnd(window);
  obThis* C = FN_WndRt(window);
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

// Activation: the window becomes the session's frame, its accelerators the
// session's, and the focus goes back to the control that had it.
// UNFINISHED: MDI frames and sheets, objects active in place, drags in
// progress and palettes take part once they come.
void activated(HWND window, FN_WNDDATA* data, bool active) {
  FN_RTCONTEXT* rt = FN_WndRtContext(window);
  if (!active) {
    HWND focus = GetFocus();
    if (focus && (focus == window || IsChild(window, focus))) data->focus_control = focus;
    FN_EvtFireWnd(window, 0, 0, kDeactivate);
    return;
  }
  rt->frame_window = window;
  rt->mdi_client = nullptr;
  rt->accelerators = data->accelerators;
  FN_EvtFireWnd(window, 0, 0, kActivate);
  if (IsWindow(data->focus_control) && GetFocus() != data->focus_control &&
      (data->focus_control == window || IsChild(window, data->focus_control)))
    SetFocus(data->focus_control);
  if (data->kind == FN_WND_RESPONSE) FN_RtEnableWindows(FN_WndRt(window), window, 0);
}

// The close query: the window's closequery script may keep it (a value
// other than 0); the window counts as closing while the script runs.
// UNFINISHED: the user objects and Rowscriber controls among its children
// are asked as well once windows have children.
LRESULT query_close(HWND window, FN_WNDDATA* data, WPARAM wparam, LPARAM lparam) {
  const uint32_t closing = data->closing;
  data->closing = 1;
  const bool refused = FN_EvtFireWnd(window, 0, 0, kCloseQuery) == FN_EVT_RAN && script_value(window) != 0;
  data->closing = closing;
  if (refused) return 0;
  return common_path(window, WM_QUERYENDSESSION, wparam, lparam);
}

}  // namespace

LRESULT CALLBACK FN_WndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return default_proc(window_data(window), window, message, wparam, lparam);
}

// UNFINISHED: the window's other own handling (destruction of its controls'
// events, painting, erasing, cursors, owner drawing, control colours,
// commands, menus, scrolling, focus, DDE, palettes, help and the run-time
// messages) comes with the window layer's controls, menus and drawing;
// until then those messages take the common path.
LRESULT CALLBACK FN_WindowWnd(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  FN_CTLDATA* rec = FN_CtlFromWnd(window);
  FN_WNDDATA* data = data_of(rec);
  switch (message) {
    case WM_CREATE:
      // A window of the class made without the layer's packet has no
      // object: it is left to its default processing.
      if (!((const CREATESTRUCTA*)lparam)->lpCreateParams) break;
      if (!FN_WndCreate(window, (const CREATESTRUCTA*)lparam)) return -1;
      FN_EvtFireWnd(window, 0, 0, kOpen);
      return 0;
    case WM_SIZE:
      sync_size(window, wparam);
      FN_EvtFireWnd(window, wparam, lparam, kSize);
      return 0;
    case WM_ACTIVATE:
      if (data && !data->closing && data->kind != FN_WND_CHILD) activated(window, data, LOWORD(wparam) != WA_INACTIVE);
      return 0;
    case WM_KEYDOWN:
      FN_EvtFireWnd(window, wparam, lparam, kKeyDown);
      idle_stamp(window);
      return 0;
    case WM_TIMER:
      FN_EvtFireWnd(window, wparam, lparam, kTimer);
      return 0;
    case WM_MOUSEMOVE:
      idle_stamp(window);
      FN_EvtFireWnd(window, wparam, lparam, kMouseMove);
      return 0;
    case WM_LBUTTONDOWN:
      idle_stamp(window);
      FN_EvtFireWnd(window, wparam, lparam, kLButtonDown);
      return 0;
    case WM_LBUTTONUP:
      FN_EvtFireWnd(window, wparam, lparam, kLButtonUp);
      FN_EvtFireWnd(window, wparam, lparam, kLButtonClk);
      return 0;
    case WM_LBUTTONDBLCLK:
      FN_EvtFireWnd(window, wparam, lparam, kLButtonDblClk);
      return 0;
    case WM_RBUTTONDOWN:
      FN_EvtFireWnd(window, wparam, lparam, kRButtonDown);
      idle_stamp(window);
      return 0;
    case WM_CLOSE:
      if (!data || data->closing) return 0;
      if (!SendMessageA(window, WM_QUERYENDSESSION, 0, 0)) return 1;
      FN_WndClose(window);
      return FN_WndProc(window, message, wparam, lparam);
    case WM_QUERYENDSESSION:
      if (!data) break;
      return query_close(window, data, wparam, lparam);
    case WM_COMMAND:
      if (!lparam && FN_MenuEvent(window, message, wparam, lparam)) return 1;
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
    default: break;
  }
  return common_path_of(rec, window, message, wparam, lparam);
}

LRESULT CALLBACK FN_UserCustomWnd(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  return DefWindowProcA(hwnd, msg, wp, lp);
}

LRESULT CALLBACK FN_ToolBarFixedWnd(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  return DefWindowProcA(hwnd, msg, wp, lp);
}

LRESULT CALLBACK FN_ToolBarFloatWnd(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  return DefWindowProcA(hwnd, msg, wp, lp);
}

LRESULT CALLBACK FN_HelpWnd(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProcA(hwnd, msg, wp, lp); }
