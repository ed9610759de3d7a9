// Where the pointer is on the grid: over a column's border in the header
// area (the resize cursor), over a column's header (a move may start
// there), or over a column's cell in a row.
#include "core/api/rzgeometry.h"
#include "core/api/rzobjects.h"
#include "core/api/rzunits.h"
#include "gridmove_local.h"
#include "rows/api/rzrow.h"
#include "rows/api/rzrowstore.h"

namespace {

// Inset of a cell's hit area while the mouse selects cells.
constexpr int32_t kSelectInset = 3;

}  // namespace

namespace rzmove {

int32_t column_x(RZ_INSTANCE* in, const RZ_GRID_COLUMN& c) {
  RZ_STATEMENT** s = rzGridObjXSlot(c.object);
  return s ? rzGridSlotPixels(in, *s) : 0;
}

int32_t column_width(RZ_INSTANCE* in, const RZ_GRID_COLUMN& c) {
  RZ_STATEMENT** s = rzGridObjWidthSlot(c.object);
  return s ? rzGridSlotPixels(in, *s) : 0;
}

int32_t client_x(RZ_INSTANCE* in, const RZ_GRID_COLUMN& c, int pane) {
  return rzToClientX(in, pane, column_x(in, c), 1);
}

// Both offsets can apply at once: a preview margin of 50 scrolled by 20 with a nested child at y 5
// gives 35.
int32_t header_top(const RZ_INSTANCE* in) {
  int32_t top = 0;
  if (in->state1 & RZ_SF1_PRINT_PREVIEW) top = in->preview_margin_top - in->preview_offset_y;
  if ((in->state2 & RZ_SF2_NESTED) && in->nested_child) top += in->nested_child->y;
  return top;
}

int32_t header_bottom(RZ_INSTANCE* in) { return header_top(in) + rzBandListHeight(in, in->header_bands); }

int pane_of(const RZ_INSTANCE* in, int32_t x) { return in->split_position && x > in->split_position ? 1 : 0; }

}  // namespace rzmove

// The cursor returned reports a border only. A header hit also returns null, and callers tell it
// from a miss by hit_column and move_mode.
extern "C" HCURSOR rzGridHitBorder(RZ_INSTANCE* in, int32_t x, int32_t y) {
  RZ_GRID_COLUMNS* t = rzmove::table(in);
  if (!t || !rzGridLinesShown(in)) return nullptr;
  // While dragging, the stored hit stays untouched, so a pointer that leaves the header area does
  // not lose the column being dragged.
  if (t->dragging) return t->move_mode ? nullptr : in->column_resize_cursor;
  const int32_t top = rzmove::header_top(in), bottom = rzmove::header_bottom(in);
  if (y < top || y >= bottom) {
    // move_mode keeps its old value here, so it means something only while hit_column is not -1.
    t->hit_column = -1;
    return nullptr;
  }
  t->move_mode = 0;
  const int32_t frame = GetSystemMetrics(SM_CXFRAME);
  const int pane = rzmove::pane_of(in, x);
  for (int16_t i = 0; i < t->visible_count; ++i) {
    const int32_t left = rzmove::client_x(in, t->entries[i], pane);
    const int32_t right = left + rzmove::column_width(in, t->entries[i]);
    // A collapsed column is reached through the border of the column before it. The first has none
    // before it, so it keeps its own border.
    if (right - left <= 0 && i > 0) continue;
    // Tested before the border, so a wide column's border zone starts at its right edge. With a
    // frame of 4, a column from 2 to 62 is header up to 61 and border from 62 to 65, even where
    // the next column starts at 64. A column 6 wide has only a border.
    if (right - left > 2 * frame && x >= left && x < right) {
      // The header: a move may start here.
      if (in->state2 & RZ_SF2_GRID_COLUMNMOVE) {
        t->hit_column = i;
        t->move_target = i;
        t->move_mode = 1;
      } else {
        t->hit_column = -1;
      }
      return nullptr;
    }
    if (x >= right - frame && x < right + frame) {
      int16_t hit = i;
      // The last of several collapsed neighbours wins: with widths 60, 0, 0, 60 and x just right
      // of column 0, k passes 1 and 2, stops at 3, and hit is 2.
      if (x >= right) {
        // Right of the edge, a collapsed column after it opens instead.
        for (int16_t k = i + 1; k < t->visible_count && rzmove::column_width(in, t->entries[k]) <= 0; ++k) hit = k;
      }
      t->hit_column = hit;
      return in->column_resize_cursor;
    }
  }
  t->hit_column = -1;
  return nullptr;
}

extern "C" RZ_OBJECT* rzGridColumnAt(RZ_INSTANCE* in, int32_t row, int32_t x, int32_t y) {
  RZ_GRID_COLUMNS* t = rzmove::table(in);
  RZ_ROW_STORE* s = in->row_store;
  if (!t || !s || row < 0 || row >= s->primaryCount) return nullptr;
  // With the inset, a cell from 64 to 124 is hit from 67 to 121, so the gaps between cells widen.
  const int32_t inset = (in->state1 & RZ_SF1_SELECTED_MOUSE) ? kSelectInset : 0;
  const RZ_ROW_LEVEL* level = rzRowTrailer(s->primaryRows[row])->levels[s->levelIndex];
  const int32_t top = rzToClientY(in, in->detail_band, level->top, 1);
  if (y < top + inset || y > top + level->height - inset) return nullptr;
  const int pane = rzmove::pane_of(in, x);
  RZ_OBJECT* candidate = nullptr;
  for (int16_t i = 0; i < t->visible_count && !candidate; ++i) {
    const int32_t left = rzmove::client_x(in, t->entries[i], pane) + inset;
    const int32_t right = rzmove::client_x(in, t->entries[i], pane) + rzmove::column_width(in, t->entries[i]) - inset;
    if (right <= left && i > 0) continue;
    if (x >= left && x <= right) candidate = t->entries[i].object;
  }
  if (!candidate) return nullptr;
  // The position alone does not decide. If drag_object is a column without a tab sequence, the
  // candidate counts only when own_name is set; with no drag_object, a computed field counts too.
  RZ_OBJECT* clicked = in->drag_object;
  if (clicked && (clicked->kind != RZ_OBJ_COLUMN ||
                  reinterpret_cast<RZ_COLUMN_OBJ*>(clicked)->tab_sequence != RZ_TAB_NONE))
    return candidate;
  if (in->own_name) return candidate;
  if (!clicked && candidate->kind == RZ_OBJ_COMPUTE) return candidate;
  return nullptr;
}
