// The message pre-translation of OLE objects, asked by the message loop for
// every queued message before the window accelerators: keys and mouse
// messages go to an ActiveX control's in-place object first, clicks on one
// fire the control's click events, and a click or Tab moves the focus
// between ActiveX controls with their getfocus and losefocus events,
// deactivating the object that was active in place.
#include "kvsysclass.h"
#include "kvsysevents.h"
#include "ole/api/kvroicontrol.h"
#include "shell/api/fnactive.h"
#include "shell/api/fnrtctx.h"
#include "shell/api/fnwindow.h"
#include "shell/api/fnwndprocs.h"

namespace {

constexpr UINT kGetFocus = 16, kLoseFocus = 17;

FN_CTLDATA* record_of(HWND window) { return FN_OleCtlFromWndOrAncestor(window); }

// The OLE control object of an ActiveX control record, or null.
void* activex_control(const FN_CTLDATA* rec) {
  return rec && rec->class_id == KV_SYSCLASS_OLECUSTOMCONTROL ? FN_OleControlOfRecord(rec) : nullptr;
}

// The ActiveX control of the record lets go of UI activation, and the
// session's object UI-active in a Rowscriber control and its object active
// in place in the window's parent are deactivated.
void leave(const FN_CTLDATA* rec, void* control) {
  if (control) KVROI_ControlUIDeactivate(control);
  if (FN_RTCONTEXT* rt = FN_WndRtContext(rec->window)) {
    FN_RzOleDeactivate(rt, 0);
    FN_OleDeactivateInPlace(rt, GetParent(rec->window), 0, 0);
  }
}

// The Tab key: the focus moves to the next window in tab order (the
// previous one with Shift, the parent's first when there is none), an
// ActiveX control there UI-activated when it lets the focus in; leaving an
// ActiveX control deactivates it. True when the key was taken.
bool tab_key(const MSG* msg) {
  FN_CTLDATA* from = record_of(msg->hwnd);
  if (!from || (SendMessageA(msg->hwnd, WM_GETDLGCODE, 0, 0) & DLGC_WANTTAB)) return false;
  HWND next = GetKeyState(VK_SHIFT) < 0 ? from->prev_tab : from->next_tab;
  if (!next)
    if (const FN_CTLDATA* parent = FN_CtlFromWnd(GetParent(from->window)))
      if (parent->class_id == KV_SYSCLASS_WINDOW && parent->runtime_data)
        next = static_cast<const FN_WNDDATA*>(parent->runtime_data)->first_tab;
  FN_CTLDATA* to = next ? record_of(next) : nullptr;
  bool handled = false;
  if (void* target = to != from ? activex_control(to) : nullptr) {
    int32_t may = 0;
    if (KVROI_ControlGetOKToSetFocus(target, &may) == 0 && may && KVROI_ControlUIActivate(target) == 0) {
      FN_CtlNotifyParent(to->window, kGetFocus);
      handled = true;
    }
  }
  const auto move_focus = [&] {
    if (!next) return;
    if (SendMessageA(next, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessageA(next, EM_SETSEL, 0, 0xFFFE0000);
    SetFocus(next);
  };
  if (void* control = activex_control(from)) {
    if (to != from) {
      // The control that just took over stays active.
      if (handled) KVROI_ControlUIDeactivate(control);
      else leave(from, control);
      FN_CtlNotifyParent(from->window, kLoseFocus);
    }
    if (!handled) move_focus();
    return true;
  }
  if (from->class_id == KV_SYSCLASS_TREEVIEW) {
    move_focus();
    return true;
  }
  return handled;
}

uint32_t click_event(UINT message) {
  switch (message) {
    case WM_LBUTTONUP: return KV_SYSEVT_BNCLICKED;
    case WM_LBUTTONDBLCLK: return KV_SYSEVT_BNDOUBLECLICKED;
    case WM_RBUTTONDOWN: return KV_SYSEVT_RBUTTONDOWN;
    case WM_RBUTTONUP: return KV_SYSEVT_RBUTTONUP;
    default: return 0;
  }
}

}  // namespace

int KVAPI FN_OlePreTranslateMessage(const MSG* msg) {
  if (!msg) return 0;
  const UINT m = msg->message;
  const bool keys = m >= WM_KEYFIRST && m <= 0x108;
  const bool mouse = m >= WM_MOUSEFIRST && m <= 0x209;
  if (keys || mouse) {
    FN_CTLDATA* rec = record_of(msg->hwnd);
    void* control = activex_control(rec);
    if (control && KVROI_ControlInPlaceTranslateAccel(control, const_cast<MSG*>(msg))) {
      FN_IdleStamp(rec->window);
      return 1;
    }
  }
  if (const uint32_t event = click_event(m)) {
    FN_CTLDATA* rec = record_of(msg->hwnd);
    if (activex_control(rec)) {
      FN_EvtFireWnd(rec->window, msg->wParam, msg->lParam, event);
      FN_IdleStamp(rec->window);
    }
    return 0;
  }
  if (m == WM_LBUTTONDOWN) {
    FN_CTLDATA* focus = record_of(GetFocus());
    FN_CTLDATA* target = record_of(msg->hwnd);
    if (activex_control(target)) {
      if (focus != target) {
        SetFocus(msg->hwnd);
        FN_CtlNotifyParent(target->window, kGetFocus);
      } else if (GetFocus() != msg->hwnd) {
        SetFocus(msg->hwnd);
      }
    }
    if (focus && focus != target && activex_control(focus)) {
      KVROI_ControlUIDeactivate(activex_control(focus));
      FN_CtlNotifyParent(focus->window, kLoseFocus);
    }
    // A click into the object active in place leaves it active.
    const FN_RTCONTEXT* rt = focus ? FN_WndRtContext(focus->window) : nullptr;
    if (focus && !(target && rt && target->window == rt->inplace_object)) leave(focus, nullptr);
    return 0;
  }
  if (m == WM_KEYDOWN && msg->wParam == VK_TAB) return tab_key(msg) ? 1 : 0;
  return 0;
}
