// The left button's release: the pressed button acts, the host hears
// lbuttonup, and the drag that ran ends.
#include "present/api/rzole.h"
#include "core/api/rzhittest.h"
#include "input_local.h"
#include "present/api/rznotify.h"
#include "present/api/rzgrid.h"
#include "present/api/rzscroll.h"

// Handles a left button release in a fixed order: the pressed button's action, then the host's
// event, then the end of the drag that was running. A nonzero answer from the host, or no drag in
// progress, ends the work early. The chain of drag kinds finishes at most one per release, and the
// drag timer and drop-down window are dealt with after it.
extern "C" int32_t rzOnLButtonUp(RZ_INSTANCE* in, int16_t x16, int16_t y16) {
  RZ_INPUT_STATE* state = rzInputState(in);
  if (!state) return 0;
  HWND window = in->window;
  const int32_t x = x16, y = y16;
  rzSetMouseCursor(in, x, y);
  RZ_OBJECT* hit = nullptr;
  int32_t row = -1;
  rzHitTest(in, x, y, &hit, &row, nullptr, nullptr);
  if (hit && hit->kind == RZ_OBJ_BUTTON && hit == state->pressed_button && row == state->pressed_row) {
    if (!(in->state1 & RZ_SF1_PRINT_PREVIEW) || (in->state3 & RZ_SF3_PRINT_PREVIEW_BUTTONS)) {
      rzButtonAction(in, hit);
      // The action raises notifications, so host code may have destroyed the control. Looking up
      // the window handle saved at entry tells whether the instance still exists before it is used
      // again.
      if (rzInstanceFromWindow(window) != in) return 0;
      input_repaint(in);
    }
  } else if ((!hit || hit->kind != RZ_OBJ_BUTTON) && state->pressed_button) {
    state->pressed_button = nullptr;
    in->drag_row = -1;
    input_repaint(in);
  }
  in->state3 &= ~RZ_SF3_BUTTON_PRESSED;
  int32_t answer = 0;
  if (in->event_flags[0] & RZ_EVENT_A_LBUTTONUP) {
    // The point is written here rather than before the button acted: the
    // button's own notifications clear the argument words.
    int32_t* words = in->notify_args.words;
    words[0] = x;
    words[1] = y;
    // The hit row is 0-based and the host's is 1-based: row 4 of 5 is reported as 5, while row 5
    // fails the test and gives 0.
    const bool on_row = hit && row + 1 <= input_row_count(in);
    words[2] = on_row ? row + 1 : 0;
    void* object = input_script_object(in, on_row ? hit : nullptr);
    words[3] = static_cast<int32_t>(reinterpret_cast<uintptr_t>(object));
    if (!rzNotifyRaise(in, 0x909, object, &answer)) return 0;
  }
  // A nonzero answer gives up the capture but skips the drag endings below.
  if (answer) {
    input_release_capture(in);
    return answer;
  }
  if (!(in->state1 & RZ_SF1_DRAGGING)) {
    // A click outside the in-place object's window ends its activation.
    if ((in->state2 & RZ_SF2_OLE_INPLACE) && rzOleClickOutside(in, x, y)) rzOleDeactivate(window, 0, 0);
    return 0;
  }
  input_release_capture(in);
  bool split_ended = false;
  auto* grid = static_cast<RZ_GRID_COLUMNS*>(in->grid_columns);
  if (grid && grid->dragging) {
    grid->dragging = 0;
    rzGridDragFeedback(in, x, 1);
    rzGridDragEnd(in);
    if (rzInstanceFromWindow(window) != in) return 0;
  } else if (in->state1 & RZ_SF1_SPLIT_DRAG) {
    // The flag is cleared before the calls that follow, so code they reach no longer sees a split
    // drag.
    in->state1 &= ~RZ_SF1_SPLIT_DRAG;
    rzSplitBarTrack(in, x, 1);
    rzHSplitSet(in, x);
    if (rzInstanceFromWindow(window) != in) return 0;
    split_ended = true;
  } else if (in->state1 & RZ_SF1_RUBBER_BAND) {
    in->state1 &= ~RZ_SF1_RUBBER_BAND;
    rzGridSelectEnd(in);
  } else if (in->state2 & RZ_SF2_MARGIN_DRAG) {
    in->state2 &= ~RZ_SF2_MARGIN_DRAG;
  } else if (in->mouse_mode == RZ_MOUSE_ROW_HEIGHT) {
    rzRowResizeEnd(in, x, y);
  } else if (in->mouse_mode && in->mouse_object) {
    rzObjectDragEnd(in, x, y);
    if (rzInstanceFromWindow(window) != in) return 0;
  }
  if (state->drag_timer) {
    KillTimer(window, state->drag_timer);
    state->drag_timer = 0;
  }
  if (in->style & RZ_WS_ROW_SELECT) {
    if (!rzNotifyRaise(in, 0x801, nullptr, nullptr)) return 0;
  }
  // A drop-down child closes when a drag ends in it, unless its style keeps it open or the drag
  // only moved the split bar.
  if (!split_ended && (in->style & RZ_WS_DROPDOWN_CHILD) && !(in->style & RZ_WS_DROPDOWN_STAYS))
    ShowWindow(window, SW_HIDE);
  return 0;
}
