// Mouse moves: a lost capture ends the drag, the host may hear mousemove,
// the pressed button follows the pointer, and the running drag is driven.
#include "core/api/rzhittest.h"
#include "input_local.h"
#include "present/api/rzpreview.h"
#include "present/api/rzgrid.h"
#include "present/api/rzscroll.h"

namespace {

constexpr UINT kMsgScrollToRow = 1315;

}  // namespace

// Returns the host's answer to mousemove, or 0 when it is not asked. Calls that can run host code
// are followed by a check that the window still belongs to this instance, because the control may
// be destroyed meanwhile and in must not be touched then.
extern "C" int32_t rzOnMouseMove(RZ_INSTANCE* in, POINT point, UINT key_flags) {
  RZ_INPUT_STATE* state = rzInputState(in);
  if (!state) return 0;
  HWND window = in->window;
  // The drag flag set with the button up means the release was not handled here, so the drag state
  // is cleared now.
  if (!(key_flags & MK_LBUTTON) && (in->state1 & RZ_SF1_DRAGGING)) {
    input_release_capture(in);
    auto* grid = static_cast<RZ_GRID_COLUMNS*>(in->grid_columns);
    if (grid && grid->dragging) {
      // Cleared before the call, since in may be gone once rzGridDragEnd returns.
      grid->dragging = 0;
      rzGridDragEnd(in);
      if (rzInstanceFromWindow(window) != in) return 0;
    }
    in->state1 &= ~(RZ_SF1_SPLIT_DRAG | RZ_SF1_RUBBER_BAND);
    in->state2 &= ~RZ_SF2_MARGIN_DRAG;
    in->mouse_mode = 0;
    InvalidateRect(window, nullptr, FALSE);
    if (state->drag_timer) {
      KillTimer(window, state->drag_timer);
      state->drag_timer = 0;
    }
  }
  int32_t answer = 0;
  if (in->event_flags[0] & RZ_EVENT_A_MOUSEMOVE) {
    answer = rzNotifyMouse(in, 0x907, static_cast<int16_t>(point.x), static_cast<int16_t>(point.y));
    if (rzInstanceFromWindow(window) != in) return answer;
  } else {
    input_clicked_reset(in);
  }
  RZ_OBJECT* hit = nullptr;
  int32_t row = -1;
  rzHitTest(in, point.x, point.y, &hit, &row, nullptr, nullptr);
  // The row counts too, because a detail button repeats in every row: pressed in row 1, it is
  // drawn released over row 2. The state flips, and repaints, only on a change.
  const bool on_pressed = hit && hit == state->pressed_button && row == state->pressed_row;
  const bool drawn_pressed = (in->state3 & RZ_SF3_BUTTON_PRESSED) != 0;
  if (on_pressed != drawn_pressed) {
    in->state3 ^= RZ_SF3_BUTTON_PRESSED;
    input_repaint(in);
  }
  const bool captured = (in->state1 & RZ_SF1_DRAGGING) != 0;
  auto* grid = static_cast<RZ_GRID_COLUMNS*>(in->grid_columns);
  if (grid && grid->dragging) {
    rzGridDragFeedback(in, point.x, 0);
  } else if (in->state1 & RZ_SF1_SPLIT_DRAG) {
    rzSplitBarTrack(in, point.x, 0);
  } else if (in->state1 & RZ_SF1_RUBBER_BAND) {
    rzGridSelectExtend(in, point.x, point.y);
  } else if ((in->style & RZ_WS_ROW_SELECT) && captured) {
    // Outside the client height the move asks for no row; the drag timer steps to the neighbouring
    // one instead.
    if (point.y >= 0 && point.y <= in->client_height) {
      const int32_t clicked = input_row_col(in, point.x, point.y);
      // The row is one-based here, so row index 2 is sent as 3, and 0 or less asks for nothing.
      if (clicked > 0) SendMessageA(window, kMsgScrollToRow, 0, clicked);
      if (rzInstanceFromWindow(window) != in) return answer;
      in->drag_row = -1;  // the row word reads 0 afterwards
      in->drag_object = nullptr;
    }
  } else if (in->state2 & RZ_SF2_MARGIN_DRAG) {
    rzMarginDragTrack(in, point.x, point.y);
  } else if (in->mouse_mode == RZ_MOUSE_ROW_HEIGHT && captured) {
    rzRowResizeTrack(in, point.x, point.y);
  } else if (in->mouse_mode && in->mouse_object && captured) {
    rzObjectDragTrack(in, point.x, point.y);
  }
  return answer;
}
