// The window procedures of the controls whose window belongs to the
// Rowscriber engine (a Rowscriber control and the hidden window of a data
// store): the engine's own procedure, kept in the record, stays behind the
// event path, and the engine's private messages map through their own map
// of user messages.
#include "ctlprocs_local.h"
#include "shell/api/fnactive.h"
#include "core/api/fnsysevt.h"
#include "shell/api/fnwindow.h"
#include "shell/api/fnwndprocs.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "shell/engine/rzwindow_local.h"
#include "shell/windows/fnmainwnd.h"
#include "shellstate.h"
#include "fnctl_fields.h"
#include "kvrzmsgs.h"
#include "kvsysevents.h"

namespace {

constexpr uint32_t kSysCommand = KV_SYSEVT_SYSCOMMAND;
constexpr uint32_t kRowscriberObjectField = FNF_ROWSCRIBER_OBJECT, kDataStoreObjectField = FNF_DATASTORE_OBJECT;

uint32_t engine_event(UINT message) {
  if (message < 0x400) return FN_SysEvtFromMessage(message);
  if (message >= RZ_PM_FIRST && message <= RZ_PM_LAST)
    return FN_SysEvtFromUserMessage(FN_SYSEVT_USER_ROWSCRIBER, message);
  return FN_SYSEVT_NONE;
}

LRESULT engine_path(const FN_CTLDATA* rec, HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return FN_EvtProcessMsg(rec->original_proc, window, message, wparam, lparam, engine_event(message));
}

LRESULT call_engine(const FN_CTLDATA* rec, HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return FN_CallOldProc(rec->original_proc, window, message, wparam, lparam);
}

// The object a control holds in a field of its object, destroyed with its
// window.
void destroy_held_object(const FN_CTLDATA* rec, uint32_t field) {
  obThis* C = rec->owner_ctx;
  if (!C || !rec->object) return;
  if (OB_OBJECT* held = ob_get_inst_field(C, rec->object, field)) ob_destroy_obinst(C, held);
}

// The largest size of a control: its parent's client area and a border
// around it, whatever the engine allowed.
void limit_to_parent(HWND window, MINMAXINFO* info) {
  RECT client{};
  GetClientRect(GetParent(window), &client);
  info->ptMaxSize.x = client.right + 2 * GetSystemMetrics(SM_CXBORDER);
  info->ptMaxSize.y = client.bottom + 2 * GetSystemMetrics(SM_CYBORDER);
}

// An iconic control shows its icon in place of the engine's painting.
void paint_icon(HWND window) {
  PAINTSTRUCT ps;
  if (HDC dc = BeginPaint(window, &ps)) {
    FN_WndPaintIcon(window, dc);
    EndPaint(window, &ps);
  }
}

}  // namespace

LRESULT CALLBACK FN_RowscriberWnd(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  const FN_CTLDATA* rec = FN_CtlFromWnd(window);
  if (!rec) return DefWindowProcA(window, message, wparam, lparam);
  switch (message) {
    case WM_DESTROY:
      fn_rz_clear_icons(window);
      destroy_held_object(rec, kRowscriberObjectField);
      break;
    case WM_PAINT:
      if (!IsIconic(window)) break;
      paint_icon(window);
      return 0;
    case WM_ERASEBKGND:
      if (IsIconic(window)) return 1;
      break;
    case WM_QUERYDRAGICON:
      if (IsIconic(window)) return (LRESULT)rec->large_icon;
      break;
    case WM_GETMINMAXINFO:
      engine_path(rec, window, message, wparam, lparam);
      if (lparam) limit_to_parent(window, (MINMAXINFO*)lparam);
      return 0;
    case WM_MOVE: fn_ctl_sync_pos(window); break;
    case WM_SIZE: fn_ctl_sync_size(window); break;
    case WM_SHOWWINDOW: fn_ctl_sync_visible(window, wparam != 0); break;
    case WM_KEYDOWN:
      if (GetWindowLongA(window, 0) && !call_engine(rec, window, message, wparam, lparam)) return 0;
      FN_CtlPreProcess(window, message, wparam, lparam);
      return 0;
    case WM_CHAR:
      if (const LRESULT answer = call_engine(rec, window, message, wparam, lparam)) return answer;
      return FN_CtlPreProcess(window, message, wparam, lparam);
    case WM_SYSKEYDOWN:
      if (!SendMessageA(GetParent(window), message, wparam, lparam)) return 0;
      break;
    case WM_SYSCHAR: return call_engine(rec, window, message, wparam, lparam);
    case WM_SYSCOMMAND: {
      if ((wparam & 0xFFF0) != SC_CLOSE) break;
      int32_t handled = 0;
      FN_EvtFireMsg(window, message, wparam, lparam, kSysCommand, &handled);
      if (!handled) {
        fn_ctl_sync_visible(window, false);
        ShowWindow(window, SW_HIDE);
      }
      return 0;
    }
    case RZ_PM_REFRESH_EDIT:  // the engine asks for Escape
      if (SendMessageA(GetParent(window), WM_KEYDOWN, VK_ESCAPE, 0)) return 0;
      break;
    case WM_MOUSEACTIVATE:
      if (rec->tab_order == 0) return MA_NOACTIVATE;
      break;
    default: break;
  }
  return engine_path(rec, window, message, wparam, lparam);
}

LRESULT CALLBACK FN_DataStoreWnd(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  const FN_CTLDATA* rec = FN_CtlFromWnd(window);
  if (!rec) return 0;
  if (message == WM_DESTROY) destroy_held_object(rec, kDataStoreObjectField);
  const LRESULT result = engine_path(rec, window, message, wparam, lparam);
  if (message == WM_NCDESTROY) RemovePropA(window, MAKEINTATOM(fn_ctldata_atom()));
  return result;
}
