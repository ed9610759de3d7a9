// The step every control window's procedure runs first: keyboard navigation
// between controls, the hand-off of mnemonics, idle stamps, the colour-change
// broadcast and the end of the "CTLDATA" property. A non-zero answer means
// the message is consumed.
#include <string.h>

#include "shell/api/fnactive.h"
#include "fnctlclass.h"
#include "shell/dragdrop/fndrag.h"
#include "shell/windows/fnmainwnd.h"
#include "shellstate.h"
#include "shell/windows/wndmain_local.h"
#include "shell/api/fnwndprocs.h"
#include "kvsysclass.h"
#include "ole/api/kvroicontrol.h"

namespace {

constexpr UINT kRowscriberBeforeTabFocus = 1325;

// What the system character's mnemonic search answered, taken by the system
// command that follows it on the same thread, so that a key that focused a
// control does not also open the window menu.
thread_local LRESULT pending_mnemonic = 0;


bool held(int key) { return GetKeyState(key) < 0; }

// Tab and Shift+Tab: along the ring, or into it at the owner window's first
// control.
int32_t tab_key(HWND window, FN_CTLDATA* rec, UINT message, WPARAM wparam, LPARAM lparam) {
  if (held(VK_CONTROL)) return FN_TabCyclePage(rec);
  const FN_RADIOGROUP* radio = fn_radio_data(rec);
  if (radio && rec->tab_order == 0 && radio->group_box)
    return FN_CtlKeyDown(radio->group_box, message, wparam, lparam);
  HWND target = held(VK_SHIFT) ? rec->prev_tab : rec->next_tab;
  if (!target)
    if (const FN_WNDDATA* owner = fn_wnd_data_of(rec->owner_window)) target = owner->first_tab;
  if (!target) return 1;
  const FN_CTLDATA* to = FN_CtlFromWnd(target);
  if (to && to->class_id == KV_SYSCLASS_ROWSCRIBER && target != window)
    SendMessageA(target, kRowscriberBeforeTabFocus, 0, 0);
  SetFocus(target);
  return 1;
}

}  // namespace

// Enter and Escape on an OLE custom control go to its control when the
// control takes them itself.
int32_t OBAPI FN_CtlKeyDown(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  FN_CTLDATA* rec = FN_CtlFromWnd(window);
  int32_t handled = 0;
  if (wparam == VK_TAB && rec) {
    handled = tab_key(window, rec, message, wparam, lparam);
  } else if (wparam >= VK_LEFT && wparam <= VK_DOWN && fn_radio_data(rec)) {
    if (HWND next = FN_RadioGroupNext(window, (UINT)wparam)) {
      SetFocus(next);
      handled = 1;
    }
  } else if ((wparam == VK_RETURN || wparam == VK_ESCAPE) && rec && rec->class_id == KV_SYSCLASS_OLECUSTOMCONTROL) {
    if (void* control = FN_OleControlOfRecord(rec)) {
      int32_t eats = 0;
      (wparam == VK_RETURN ? KVROI_ControlEatsReturn : KVROI_ControlEatsEscape)(control, &eats);
      handled = eats ? 1 : 0;
    }
  }
  if (!handled && SendMessageA(GetParent(window), message, wparam, lparam)) handled = 1;
  return handled;
}

// The mouse side of a drag: a left button press on a control that drags
// automatically begins one, moves track it, a button release drops it, and
// cancel mode or the loss of capture end it without a drop.
LRESULT OBAPI FN_CtlPreProcess(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_SYSCOLORCHANGE:
      if (FN_CTLDATA* rec = FN_CtlFromWnd(window); rec) FN_CtlResCreate(rec->owner_ctx, rec);
      for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        SendMessageA(child, message, wparam, lparam);
      return 0;
    case WM_NCDESTROY:
      RemovePropA(window, MAKEINTATOM(fn_ctldata_atom()));
      return 0;
    case WM_NCMOUSEMOVE:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      FN_IdleStamp(window);
      return 0;
    case WM_MOUSEMOVE:
      FN_IdleStamp(window);
      return FN_DragMove(window, lparam);
    case WM_LBUTTONDOWN: {
      FN_IdleStamp(window);
      const int32_t automatic = FN_DragAutoCheck(window);
      if (automatic) FN_DragBegin(window, lparam);
      return automatic;
    }
    case WM_LBUTTONDBLCLK: return FN_DragAutoCheck(window);
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      FN_DragDrop(window);
      return 0;
    case WM_CANCELMODE:
      FN_DragCancel(window);
      return 0;
    case WM_CAPTURECHANGED:
      FN_DragCancelLost(window);
      return 0;
    case WM_KEYDOWN: return FN_CtlKeyDown(window, message, wparam, lparam);
    case WM_CHAR: return FN_MnemonicKey(window, (UINT)wparam);
    case WM_SYSKEYDOWN: {
      const LRESULT answer = SendMessageA(GetParent(window), message, wparam, lparam);
      pending_mnemonic = 0;
      return answer == 0 ? 1 : 0;
    }
    case WM_SYSCHAR: return pending_mnemonic = FN_MnemonicKey(window, (UINT)wparam);
    case WM_SYSCOMMAND: {
      const LRESULT taken = pending_mnemonic;
      pending_mnemonic = 0;
      return taken;
    }
    default: return 0;
  }
}

int32_t OBAPI FN_WndHasDefaultButton(HWND window) {
  HWND top = FN_WndFindTop(window);
  const FN_WNDDATA* data = fn_wnd_data_of(top);
  if (!data || !data->current_default) return 0;
  return IsWindowEnabled(data->current_default) && IsWindowVisible(data->current_default) ? 1 : 0;
}
