// The control's timers: while a row-selection drag runs, the pointer above
// or below the rows moves the current row one up or down.
#include "input_local.h"

namespace {

constexpr UINT kMsgScrollToRow = 1315;

}  // namespace

extern "C" int32_t rzOnTimer(RZ_INSTANCE* in, TIMERPROC, UINT_PTR id) {
  RZ_INPUT_STATE* state = rzInputState(in);
  if (!state) return 0;
  if (id == RZ_TIMER_OBJECTS) {
    // UNFINISHED: the time-dependent objects are not repainted until the
    // object timer list is built with the control window.
    return 0;
  }
  if (!state->drag_timer || id != state->drag_timer) return 0;
  POINT point{};
  GetCursorPos(&point);
  ScreenToClient(in->window, &point);
  const int32_t current = input_current_row(in);
  if (point.y < 0 && current > 0) {
    SendMessageA(in->window, kMsgScrollToRow, 0, current);
  } else if (point.y > in->client_height && current < input_row_count(in)) {
    // From the last row this lets a pending retrieval fetch more rows.
    SendMessageA(in->window, kMsgScrollToRow, 0, current + 2);
  }
  return 0;
}
