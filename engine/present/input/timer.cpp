// The control's timers: objects whose attributes depend on the time are
// repainted every interval; while a row-selection drag runs, the pointer
// above or below the rows moves the current row one up or down.
#include "core/api/rzobjects.h"
#include "input_local.h"
#include "present/api/rzlayout.h"

namespace {

constexpr UINT kMsgScrollToRow = 1315;

}  // namespace

extern "C" int32_t rzOnTimer(RZ_INSTANCE* in, TIMERPROC, UINT_PTR id) {
  RZ_INPUT_STATE* state = rzInputState(in);
  if (!state) return 0;
  if (id == RZ_TIMER_OBJECTS) {
    RZ_EXPR_LIST_NODE* timed = *rzExprList(in, RZ_EXPR_LIST_TIMER);
    const uint32_t now = GetTickCount();
    if (timed && now - state->objects_tick >= static_cast<uint32_t>(in->timer_interval)) {
      state->objects_tick = now;
      rzInvalidateObjectList(in, timed, -1);
    }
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
