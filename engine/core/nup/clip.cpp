// Keeping a label copy inside its cell.
#include "core/api/rzexpr.h"
#include "core/nup/nup_local.h"

namespace {

using nup::set_slot_units;
using nup::slot_units;

int32_t pixels(const RZ_STATEMENT* slot) { return reinterpret_cast<const RZ_STMT_INT_T*>(slot)->cached; }

// One axis: the start raised to the cell's start, the extent cut at the
// cell's end. False when the extent is left below one pixel.
bool clip_axis(const RZ_INSTANCE* in, RZ_STATEMENT* start, RZ_STATEMENT* extent, int32_t low, int32_t high) {
  if (!start || !extent || start->kind != RZX_STMT_INT || extent->kind != RZX_STMT_INT) return true;
  if (slot_units(start) < low) set_slot_units(in, start, low);
  int32_t at = slot_units(start);
  if (at + slot_units(extent) > high) {
    set_slot_units(in, extent, high - at);
    return pixels(extent) >= 1;
  }
  return true;
}

void clamp_end(const RZ_INSTANCE* in, RZ_STATEMENT* end, int32_t low, int32_t high) {
  if (!end) return;
  int32_t v = slot_units(end);
  if (v < low) set_slot_units(in, end, low);
  else if (v > high) set_slot_units(in, end, high);
}

}  // namespace

extern "C" void rzLabelClipObject(RZ_INSTANCE* in, RZ_OBJECT* clone, int32_t row, int32_t column, RZ_STATEMENT* x,
                                  RZ_STATEMENT* y, RZ_STATEMENT* width, RZ_STATEMENT* height, RZ_STATEMENT* never) {
  nup::Cell cell = nup::cell_rect(in, row, column);
  bool across = clip_axis(in, x, width, cell.left, cell.right);
  bool down = clip_axis(in, y, height, cell.top, cell.bottom);
  if ((across && down) || clone->visible == never) return;
  // The copy's own visible slot goes; a shared statement is left alone.
  rzExprFree(in, clone->visible);
  clone->visible = never;
}

extern "C" void rzLabelClipLine(RZ_INSTANCE* in, RZ_OBJECT*, int32_t row, int32_t column, RZ_STATEMENT* x1,
                                RZ_STATEMENT* y1, RZ_STATEMENT* x2, RZ_STATEMENT* y2) {
  nup::Cell cell = nup::cell_rect(in, row, column);
  clamp_end(in, x1, cell.left, cell.right);
  clamp_end(in, x2, cell.left, cell.right);
  clamp_end(in, y1, cell.top, cell.bottom);
  clamp_end(in, y2, cell.top, cell.bottom);
}
