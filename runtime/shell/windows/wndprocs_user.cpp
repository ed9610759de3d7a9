// The window procedure of user objects of the application's own drawing
// ("FNUDO370"): a container of controls inside a window or a tab, which
// hands its controls' commands and notifications to its parent, keeps its
// size and visibility in its object and fires its own events; and the
// closing of the open drop-down lists below a window.
#include <string.h>

#include "shell/objcontrols/ctlprocs_local.h"
#include "shell/api/fnactive.h"
#include "shell/objcontrols/fnctlclass.h"
#include "shell/ownerdraw/fndrawobj.h"
#include "core/api/fnsysevt.h"
#include "shell/api/fnwindow.h"
#include "shell/api/fnwndprocs.h"
#include "winctl.h"
#include "kvsysevents.h"

namespace {

constexpr uint32_t kLButtonClk = KV_SYSEVT_LBUTTONCLK;
constexpr UINT kRowscriberCloseDropDown = 1346;

LRESULT event_path(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return FN_EvtProcessMsg(DefWindowProcA, window, message, wparam, lparam, fn_custom_event_of(message));
}

// A user object that is a page of a tab keeps its visible field as the tab
// sets it.
bool on_tab_page(HWND window) {
  char name[32] = "";
  GetClassNameA(GetParent(window), name, sizeof name);
  return strcmp(name, "KVTabControl32_70") == 0;
}

bool class_is(HWND window, const char* name, size_t n) {
  char text[32] = "";
  GetClassNameA(window, text, sizeof text);
  return strncasecmp(text, name, n) == 0;
}

}  // namespace

void KVAPI FN_CloseDropDowns(HWND window) {
  for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (GetWindow(child, GW_OWNER)) continue;
    if (class_is(child, "combobox", 9)) {
      if ((GetWindowLongA(child, GWL_STYLE) & 3) == CBS_DROPDOWNLIST) SendMessageA(child, CB_SHOWDROPDOWN, FALSE, 0);
    } else if (class_is(child, "kvrz70", 7)) {
      SendMessageA(child, kRowscriberCloseDropDown, 0, 0);
    } else if (class_is(child, "KVTabControl32_70", 18) || class_is(child, "FNUDO", 5)) {
      FN_CloseDropDowns(child);
    }
  }
}

// A button release in a user object deactivates the object active in place
// in its document window.
LRESULT CALLBACK FN_UserCustomWnd(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      if (HDC dc = BeginPaint(window, &ps)) {
        FN_DrawObjPaintAll(window, dc);
        EndPaint(window, &ps);
      }
      break;
    }
    case WM_SIZE:
      fn_ctl_sync_size(window);
      // The bars the record asks for (an empty range hides one from the style).
      FN_WndScrollSetup(window);
      break;
    case WM_ERASEBKGND:
      if (FN_CtlEraseBkgnd(window, (HDC)wparam)) return 1;
      break;
    case WM_MOVE:
      fn_ctl_sync_pos(window);
      break;
    case WM_SHOWWINDOW:
      if (!on_tab_page(window)) fn_ctl_sync_visible(window, wparam != 0);
      break;
    case WM_COMMAND:
    case WM_SYSKEYDOWN:
    case WM_NOTIFY: return SendMessageA(GetParent(window), message, wparam, lparam);
    case WM_DRAWITEM:
    case WM_KEYDOWN:
      if (SendMessageA(GetParent(window), message, wparam, lparam)) return 1;
      break;
    case WM_HSCROLL:
    case WM_VSCROLL:
      if (lparam) {
        SendMessageA(GetParent(window), message, wparam, lparam);
        return 0;
      }
      if (message == WM_HSCROLL)
        FN_WndHScroll(window, (uint32_t)wparam);
      else
        FN_WndVScroll(window, (uint32_t)wparam);
      break;
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_COMPAREITEM:
    case WM_PARENTNOTIFY: return event_path(window, message, wparam, lparam);
    case WM_LBUTTONUP:
      FN_CtlPreProcess(window, message, wparam, lparam);
      FN_OleDeactivateInPlace(FN_WndRtContext(window), FN_OleDocWindow(window), 0, 0);
      FN_EvtFireWnd(window, wparam, lparam, kLButtonClk);
      return event_path(window, message, wparam, lparam);
    case WM_NCLBUTTONDOWN:
    case WM_LBUTTONDOWN: {
      const bool consumed = FN_CtlPreProcess(window, message, wparam, lparam);
      FN_CloseDropDowns(window);
      if (consumed) return 0;
      return event_path(window, message, wparam, lparam);
    }
    default:
      if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC)
        if (HBRUSH brush = FN_CtlColorMsg((HWND)lparam, nullptr, (HDC)wparam)) return (LRESULT)brush;
      break;
  }
  if (FN_CtlPreProcess(window, message, wparam, lparam)) return 0;
  return event_path(window, message, wparam, lparam);
}
