// The window side of an OLE object's in-place activation: which windows are
// the frame and the document window of a control, the session's in-place
// window set while an object is UI-active (the frame's toolbars hidden
// meanwhile), border and activation changes passed on to that object, and
// the hit test of its window.
#include "kvroi.h"
#include "kvsysclass.h"
#include "ole/api/kvroicontrol.h"
#include "shell/api/fnrtctx.h"
#include "shell/api/fnrzbind.h"
#include "shell/api/fntoolbar.h"
#include "shell/api/fnwndprocs.h"
#include "wndmain_local.h"

namespace {

FN_OLEWNDDATA* ole_data(HWND window) {
  const FN_CTLDATA* rec = FN_CtlFromWnd(window);
  return FN_OleControlOfRecord(rec) ? static_cast<FN_OLEWNDDATA*>(rec->runtime_data) : nullptr;
}

}  // namespace

void fn_ole_show_frame_toolbars(HWND window, bool show) {
  if (FN_TOOLBAR* tb = FN_WndToolbarManager(FN_OleFrameWindow(window))) FN_ToolBarShowAll(tb, show ? 1 : 0);
}

HWND KVAPI FN_OleFrameWindow(HWND window) {
  while (window && (GetWindowLongA(window, GWL_STYLE) & WS_CHILD)) window = GetParent(window);
  return window;
}

HWND KVAPI FN_OleDocWindow(HWND window) {
  HWND frame = FN_OleFrameWindow(window);
  HWND client = frame ? GetDlgItem(frame, FN_MDI_CLIENT_ID) : nullptr;
  if (!client || !IsChild(client, window)) return frame;
  HWND sheet = window;
  while (GetParent(sheet) != client) sheet = GetParent(sheet);
  return sheet;
}

FN_CTLDATA* KVAPI FN_OleCtlFromWndOrAncestor(HWND window) {
  for (; window; window = GetParent(window))
    if (FN_CTLDATA* rec = FN_CtlFromWnd(window)) return rec;
  return nullptr;
}

void* KVAPI FN_OleControlOfRecord(const FN_CTLDATA* rec) {
  if (!rec || !rec->runtime_data) return nullptr;
  if (rec->class_id != KV_SYSCLASS_OLECONTROL && rec->class_id != KV_SYSCLASS_OLECUSTOMCONTROL) return nullptr;
  return static_cast<const FN_OLEWNDDATA*>(rec->runtime_data)->control;
}

void KVAPI FN_OleSetUIActive(FN_RTCONTEXT* S, HWND window, int32_t active) {
  if (!S) return;
  // An object that lets go after another one took over leaves that one's
  // activation (and the hidden toolbars) as they are.
  if (active || !S->inplace_object || S->inplace_object == window) {
    S->inplace_object = active ? window : nullptr;
    fn_ole_show_frame_toolbars(window, !active);
  }
  if (FN_OLEWNDDATA* data = ole_data(window)) {
    for (int32_t& w : data->doc_border) w = 0;
    for (int32_t& w : data->frame_border) w = 0;
  }
}

void KVAPI FN_OleResizeBorder(FN_RTCONTEXT* S, int32_t frame) {
  // A Rowscriber control's UI-active object is told by its engine, which
  // knows the object's frame.
  if (HWND rz = fn_rz_inplace_window(S)) {
    if (auto resize = FN_RZ(FN_WndRt(rz), rzOleIPResize)) resize(rz);
    return;
  }
  HWND active = S ? static_cast<HWND>(S->inplace_object) : nullptr;
  void* control = FN_OleControlOfRecord(FN_CtlFromWnd(active));
  if (!control) return;
  RECT client{};
  GetClientRect(frame ? FN_OleFrameWindow(active) : FN_OleDocWindow(active), &client);
  KVROI_ControlInPlaceResizeBorder(control, frame, &client);
}

void KVAPI FN_OleWindowActivated(FN_RTCONTEXT* S, HWND window, int32_t frame, int32_t activating) {
  if (HWND rz = fn_rz_inplace_window(S)) {
    if (auto activated = FN_RZ(FN_WndRt(rz), rzOleIPactivate)) activated(rz, activating);
    fn_ole_show_frame_toolbars(window, !activating);
    return;
  }
  HWND active = S ? static_cast<HWND>(S->inplace_object) : nullptr;
  if (!active || !window || !IsChild(window, active)) return;
  void* control = FN_OleControlOfRecord(FN_CtlFromWnd(active));
  if (!control) return;
  KVROI_ControlInPlaceWindowActivated(control, frame, activating);
  if (!frame) fn_ole_show_frame_toolbars(active, !activating);
}

int32_t KVAPI FN_OlePointInInPlaceWindow(FN_RTCONTEXT* S, int32_t x, int32_t y) {
  void* control = FN_OleControlOfRecord(FN_CtlFromWnd(S ? static_cast<HWND>(S->inplace_object) : nullptr));
  return control ? KVROI_ControlPointInIPWindow(control, x, y) : 0;
}
