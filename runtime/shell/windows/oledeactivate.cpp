// The end of a session's in-place activation: the object active in place in
// a window is asked to deactivate; an object that refuses for now (-4149)
// stays active and the control window is asked again later with message
// 0x500, which also closes the window whose close it held up.
#include "shell/api/fnactive.h"
#include "shell/api/fnrtctx.h"
#include "shell/api/fnwndprocs.h"
#include "ole/api/kvroicontrol.h"
#include "shell/hosting/fnhost.h"

namespace {

constexpr int16_t kRefusedForNow = -4149;

void* control_of(HWND window) { return FN_OleControlOfRecord(FN_CtlFromWnd(window)); }

}  // namespace

int32_t KVAPI FN_OleDeactivateInPlace(FN_RTCONTEXT* S, HWND window, int32_t no_retry, LPARAM repost) {
  HWND active = S ? static_cast<HWND>(S->inplace_object) : nullptr;
  if (!active) return 1;
  // Another document window's object stays active, but in a plug-in
  // session, whose one window is inside the host's.
  if (window && FN_OleDocWindow(active) != window && !fn_plugin_session(FN_WndRt(active))) return 1;
  void* control = control_of(active);
  if (!control) return 1;
  S->inplace_object = nullptr;
  const int32_t result = KVROI_ControlInPlaceDeactivate(control);
  if (static_cast<int16_t>(static_cast<uint32_t>(result) >> 16) == kRefusedForNow) {
    S->inplace_object = active;
    if (!no_retry) PostMessageA(active, FN_MSG_OLE_RETRY_DEACTIVATE, reinterpret_cast<WPARAM>(window), repost);
    return 0;
  }
  if (result == 0) DrawMenuBar(FN_OleFrameWindow(active));
  return 1;
}

LRESULT KVAPI FN_OleRetryDeactivate(HWND control_window, WPARAM wparam, LPARAM lparam) {
  HWND window = reinterpret_cast<HWND>(wparam);
  if (FN_OleDeactivateInPlace(FN_WndRtContext(control_window), window, 1, 0) == 1 && lparam == WM_CLOSE && window)
    PostMessageA(window, WM_CLOSE, 0, 0);
  return 0;
}
