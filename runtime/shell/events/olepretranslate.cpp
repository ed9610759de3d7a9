// The message pre-translation of OLE objects, asked by the message loop for
// every queued message before the window accelerators: keys and mouse
// messages go to an ActiveX control's in-place object first, clicks on one
// fire the control's click events, and a click moves the focus between
// ActiveX controls with their getfocus and losefocus events.
#include "shell/api/fnwndprocs.h"

#include "kvsysclass.h"
#include "kvsysevents.h"
#include "ole/api/kvroicontrol.h"
#include "shell/api/fnactive.h"
#include "shell/api/fnwindow.h"
#include "shell/api/fnwndprocs.h"

namespace {

constexpr UINT kGetFocus = 16, kLoseFocus = 17;

// The control record of the window or its nearest ancestor that has one.
FN_CTLDATA* record_of(HWND window) {
  for (; window; window = GetParent(window))
    if (FN_CTLDATA* rec = FN_CtlFromWnd(window)) return rec;
  return nullptr;
}

// The OLE control object of an ActiveX control record, or null.
void* activex_control(const FN_CTLDATA* rec) {
  if (!rec || rec->class_id != KV_SYSCLASS_OLECUSTOMCONTROL || !rec->runtime_data) return nullptr;
  return static_cast<void* const*>(rec->runtime_data)[0];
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
    // UNFINISHED: the session's Rowscriber and in-place objects are
    // deactivated here (FN_RzOleDeactivate, FN_OleDeactivateInPlace) and Tab
    // moves the focus between ActiveX controls once the window side's
    // in-place record lands.
    return 0;
  }
  return 0;
}
