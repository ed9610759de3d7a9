// The cell under a point, bringing a row into view, and hiding the edit
// while a drag runs.
#include "core/api/rzunits.h"
#include "core/api/rzwindow.h"
#include "input_local.h"
#include "present/api/rzscroll.h"
#include "present/api/rzedit.h"
#include "rows/api/rzrow.h"
#include "rows/api/rzrowstore.h"

namespace {

constexpr UINT kMsgScrollToRow = 1315;

// The client top of a row (0-based) of the primary buffer.
int32_t row_top(RZ_INSTANCE* in, int32_t row) {
  const RZ_ROW_STORE* store = in->row_store;
  if (!store || row < 0 || row >= store->primaryCount) return 0;
  const RZ_ROW_LEVEL* level = rzRowTrailer(store->primaryRows[row])->levels[store->levelIndex];
  return rzToClientY(in, in->detail_band, level->top, 1);
}

}  // namespace

int32_t input_row_col(RZ_INSTANCE* in, int32_t x, int32_t y) {
  rzRowColFromPoint(in, x, y);
  // Only columns and tableblobs are cells: a click on a button or a
  // drawing is no cell's.
  RZ_OBJECT* object = in->drag_object;
  if (object && object->kind != RZ_OBJ_COLUMN && object->kind != RZ_OBJ_TABLEBLOB) in->drag_object = nullptr;
  return in->drag_row + 1;
}

int32_t input_scroll_into_view(RZ_INSTANCE* in, int32_t row, int32_t x, bool always_send) {
  const RZ_ROW_STORE* store = in->row_store;
  if (!store || row <= store->lastVisible + 1) return 0;
  const int32_t before = row_top(in, row - 1);
  // A press in the other pane of a split is posted, so that the pane
  // becomes active before the row moves.
  const bool right = in->split_position > 0 && x > in->split_position;
  const bool active_right = (in->state1 & RZ_SF1_RIGHT_PANE) != 0;
  HWND window = in->window;
  if (always_send || in->split_position <= 0 || right == active_right)
    SendMessageA(window, kMsgScrollToRow, 0, row);
  else
    PostMessageA(window, kMsgScrollToRow, 0, row);
  if (rzInstanceFromWindow(window) != in) return 0;
  return row_top(in, row - 1) - before;
}

void input_edit_hide(RZ_INSTANCE* in) {
  if (in->state1 & RZ_SF1_EDIT_PLACEMENT) return;
  rzEditHide(in);
  in->state1 |= RZ_SF1_EDIT_PLACEMENT;
}
