// The row selection: the selected bit of each row's level record, which
// the painters and isSelected() read.
#include "api/api/rzitems.h"
#include "core/api/rzattrs.h"
#include "items_local.h"
#include "rows/api/rzaggr.h"

namespace {

// The row's level record of the level the control shows.
RZ_ROW_LEVEL* shown_level(const RZ_ROW_STORE* store, int32_t row) {
  RZ_ROW_LEVEL** levels = rzRowTrailer(store->primaryRows[row])->levels;
  return levels ? levels[store->levelIndex] : nullptr;
}

// Sets or clears the bit: true when it changed.
bool mark(RZ_ROW_LEVEL* level, bool select) {
  const bool was = (rzLevelFlags(level) & RZ_LEVEL_SELECTED) != 0;
  if (was == select) return false;
  const uint8_t high = RZ_LEVEL_SELECTED >> 8;
  level->layout[5] = static_cast<uint8_t>(select ? level->layout[5] | high : level->layout[5] & ~high);
  return true;
}

}  // namespace

extern "C" int16_t KVAPI rzSelectRow(HWND window, int32_t row, int32_t select, int32_t repaint) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (!in || (in->state2 & RZ_SF2_NESTED) || in->presentation_style == RZ_STYLE_RICHTEXT) return kNoInstance;
  const int32_t count = items_row_count(in);
  if (row > count) return kBadRow;
  RZ_ROW_STORE* store = in->row_store;
  if (select && store) store->flags |= RZ_STORE_SELECTION_MADE;
  const int32_t first = row > 0 ? row - 1 : 0;
  const int32_t last = row > 0 ? row - 1 : count - 1;
  for (int32_t r = first; r <= last; ++r) {
    RZ_ROW_LEVEL* level = shown_level(store, r);
    if (level && mark(level, select != 0)) items_row_invalidate(in, r);
  }
  // What reads the selection follows it: the aggregates, then the
  // computed values.
  if (store && (store->selectionUse & RZ_SELECTION_READ)) {
    rzAggrRecalcOnInsert(in);
    rzReevalComputes(in);
  }
  if (repaint && !(in->state1 & RZ_SF1_REDRAW_OFF)) UpdateWindow(window);
  return 0;
}
