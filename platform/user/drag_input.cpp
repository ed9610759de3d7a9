// The input of the loops that track a press on the frame, a scroll bar or
// a menu: queued input first, then the modal responder before the loop
// would wait; without an answer a loop waits only while a person drives the
// desktop through a display, since headless no input would ever come.
#include <atomic>

#include "display_host.h"
#include "responder.h"
#include "synchapi.h"
#include "wm_input.h"
#include "wm_state.h"

namespace {

std::atomic<bool> g_person{false};

}  // namespace

void wm_set_person_input(BOOL on) { g_person.store(on != FALSE); }

bool wm_person_input() { return g_person.load(); }

void wm_wait_person_input() {
  // Sends are served while waiting (the display's hit tests come as
  // sends), and what the loop changes is painted as it goes.
  MSG m;
  while (PeekMessageA(&m, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) DispatchMessageA(&m);
  // What came before the look above has lost its wake-up to it; what comes
  // after the check below wakes the wait.
  wm_lock();
  WmQueue* q = wm_queue_self();
  bool waiting = q->input.empty() && q->sent.empty();
  wm_unlock();
  if (waiting) wm_queue_wait(q, QS_INPUT | QS_SENDMESSAGE | QS_PAINT, 0, nullptr, INFINITE);
}

WmDragStep wm_drag_input(HWND hwnd, MSG* m) {
  for (;;) {
    if (wm_take_input(m)) return WmDragStep::kInput;
    KVPLAT_MODAL loop = {KVPLAT_MODAL_DRAG, hwnd, nullptr};
    LONG_PTR value = 0;
    switch (kvuser::modal_ask(loop, &value)) {
      case KVPLAT_MODAL_RUN:
        // The callback queued what comes next; with nothing queued no input
        // would ever come, so the drag ends as cancelled.
        return wm_take_input(m) ? WmDragStep::kInput : WmDragStep::kCancel;
      case KVPLAT_MODAL_END: return WmDragStep::kEnd;
      case KVPLAT_MODAL_PASS: break;
      default: return WmDragStep::kCancel;
    }
    // A drag whose window went or lost the mouse to another is over.
    if (!wm_person_input() || GetCapture() != hwnd) return WmDragStep::kCancel;
    wm_wait_person_input();
  }
}
