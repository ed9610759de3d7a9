// The input of the loops that track a press on the frame or a scroll bar:
// queued input first, then the modal responder before the loop would wait.
#include "responder.h"
#include "wm_input.h"

WmDragStep wm_drag_input(HWND hwnd, MSG* m) {
  if (wm_take_input(m)) return WmDragStep::kInput;
  KVPLAT_MODAL loop = {KVPLAT_MODAL_DRAG, hwnd, nullptr};
  LONG_PTR value = 0;
  switch (kvuser::modal_ask(loop, &value)) {
    case KVPLAT_MODAL_RUN:
      // The callback queued what comes next; with nothing queued no input
      // would ever come, so the drag ends as cancelled.
      return wm_take_input(m) ? WmDragStep::kInput : WmDragStep::kCancel;
    case KVPLAT_MODAL_END: return WmDragStep::kEnd;
    default: return WmDragStep::kCancel;
  }
}
