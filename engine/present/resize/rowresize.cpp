// A row's bottom edge dragged: an inverted line follows the mouse, and the
// release gives the row a height of its own. The first row to get one
// anchors the detail band's edit fields and computes to the row height, so
// that they stretch with their row.
#include <stdio.h>

#include "core/api/rzobjects.h"
#include "core/api/rzparser.h"
#include "core/api/rzshapes.h"
#include "core/api/rzstatement.h"
#include "core/api/rzunits.h"
#include "present/api/rzinput.h"
#include "present/api/rzpresent.h"
#include "rows/api/rzrow.h"
#include "rows/api/rzrowstore.h"

namespace {

RZ_ROW_LEVEL* row_level(RZ_INSTANCE* in, int32_t row) {
  const RZ_ROW_STORE* store = in->row_store;
  if (!store || row < 0 || row >= store->primaryCount) return nullptr;
  return rzRowTrailer(store->primaryRows[row])->levels[store->levelIndex];
}

void feedback_line(RZ_INSTANCE* in, HDC dc, int32_t y) {
  MoveToEx(dc, 0, y, nullptr);
  LineTo(dc, in->client_width, y);
}

// The height slot of an object that stretches with its row: edit,
// check-box and radio-button columns and computes; null for any other.
RZ_STATEMENT** stretching_height(RZ_OBJECT* object) {
  if (object->kind == RZ_OBJ_COMPUTE) return &reinterpret_cast<RZ_COMPUTE_OBJ*>(object)->height;
  if (object->kind != RZ_OBJ_COLUMN) return nullptr;
  auto* column = reinterpret_cast<RZ_COLUMN_OBJ*>(object);
  const uint32_t kind = column->edit_style & RZ_STYLE_CODE_MASK;
  if (kind != RZ_STYLE_EDIT && kind != RZ_STYLE_CHECKBOX && kind != RZ_STYLE_RADIOBUTTONS) return nullptr;
  return &column->height;
}

int32_t slot_units(const RZ_STATEMENT* slot) {
  return slot && slot->kind == RZX_STMT_INT ? reinterpret_cast<const RZ_STMT_INT_T*>(slot)->constant : 0;
}

// Each stretching object's height becomes its design height plus whatever
// the row grows beyond the band: rowheight() less the space below it.
void anchor_to_row_height(RZ_INSTANCE* in) {
  RZ_BAND* band = in->detail_band;
  for (RZ_OBJECT* object = band->first_object; object; object = object->next) {
    RZ_STATEMENT** height = stretching_height(object);
    if (!height) continue;
    RZ_STATEMENT* y = object->kind == RZ_OBJ_COMPUTE ? reinterpret_cast<RZ_COMPUTE_OBJ*>(object)->y
                                                     : reinterpret_cast<RZ_COLUMN_OBJ*>(object)->y;
    const long h = slot_units(*height);
    const long below = static_cast<long>(band->height) - slot_units(y) - h;
    char text[64];
    snprintf(text, sizeof text, "%ld\trowheight()-(%ld)", h, below);
    RZ_STATEMENT* made = rzParseExpr(in, text, RZX_STMT_INT);
    if (!made) continue;
    if (made->kind == RZX_STMT_INT) reinterpret_cast<RZ_STMT_INT_T*>(made)->unit_kind = RZ_UNIT_VERTICAL;
    *height = made;
  }
}

}  // namespace

extern "C" void rzRowResizeBegin(RZ_INSTANCE* in, int32_t, int32_t y, int32_t row) {
  RZ_INPUT_STATE* state = rzInputState(in);
  if (!state) return;
  state->resize_start_y = state->resize_last_y = static_cast<int16_t>(y);
  state->resize_row = row;
  in->state2 |= RZ_SF2_NO_FEEDBACK_YET;
}

extern "C" void rzRowResizeTrack(RZ_INSTANCE* in, int32_t, int32_t y) {
  RZ_INPUT_STATE* state = rzInputState(in);
  const RZ_ROW_LEVEL* level = state ? row_level(in, state->resize_row) : nullptr;
  if (!level || level->height - (state->resize_start_y - y) < 0) return;
  HDC dc = GetDC(in->window);
  const int old_mix = SetROP2(dc, R2_NOTXORPEN);
  if (in->state2 & RZ_SF2_NO_FEEDBACK_YET)
    in->state2 &= ~RZ_SF2_NO_FEEDBACK_YET;
  else
    feedback_line(in, dc, state->resize_last_y);
  feedback_line(in, dc, y);
  state->resize_last_y = static_cast<int16_t>(y);
  SetROP2(dc, old_mix);
  ReleaseDC(in->window, dc);
}

extern "C" void rzRowResizeEnd(RZ_INSTANCE* in, int32_t, int32_t y) {
  RZ_INPUT_STATE* state = rzInputState(in);
  in->mouse_mode = 0;
  if (!state) return;
  in->eval_row = state->resize_row;
  RZ_ROW_LEVEL* level = row_level(in, state->resize_row);
  bool changed = false;
  if (level && y != state->resize_start_y) {
    if (!(level->layout[5] & RZ_LEVEL_FIXED_HEIGHT)) {
      level->layout[5] |= RZ_LEVEL_FIXED_HEIGHT;
      level->fixedHeight = in->detail_band->height;
    }
    if (!(in->state2 & RZ_SF2_ROW_HEIGHTS)) {
      in->state2 |= RZ_SF2_ROW_HEIGHTS;
      anchor_to_row_height(in);
    }
    level->fixedHeight += rzPixelsToUnitsY(in, y - state->resize_start_y);
    level->height = rzUnitsToPixelsY(in, level->fixedHeight);
    rzLayout(in, 0);
    rzScrollBarsUpdate(in);
    rzVisibleRowsCompute(in);
    changed = true;
  }
  InvalidateRect(in->window, nullptr, FALSE);
  UpdateWindow(in->window);
  // The host hears of a height the user changed, as of an object resized.
  if (changed) rzNotifyHost(in, 0x935);
}
