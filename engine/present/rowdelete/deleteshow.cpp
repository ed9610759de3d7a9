// Deleting a row on screen. The store moves the row to the delete buffer;
// around that the row is marked so that no pending edit is accepted into
// it, the current cell moves off it, what moves is invalidated, the rows
// after it move up by one band height (when nothing can make their tops
// differ from a full layout's) or are laid out again, and the view is
// corrected.
#include <initializer_list>

#include "core/api/rzattrs.h"
#include "core/api/rzdrawing.h"
#include "core/api/rznup.h"
#include "core/api/rzobjects.h"
#include "core/api/rzunits.h"
#include "present/api/rzchildwin.h"
#include "present/api/rzlayout.h"
#include "present/api/rznested.h"
#include "present/api/rzpresent.h"
#include "rows/api/rzaggr.h"
#include "rows/api/rzgroups.h"
#include "rows/api/rzretrieve.h"
#include "rows/api/rzrow.h"
#include "rows/api/rzrowops.h"
#include "rows/api/rzrowstore.h"

namespace {

constexpr int32_t kNone = -1;

RZ_ROW_LEVEL* level(RZ_INSTANCE* in, int32_t row) {
  RZ_ROW_STORE* s = in->row_store;
  return rzRowTrailer(s->primaryRows[row])->levels[s->levelIndex];
}

int32_t band_pixels(RZ_INSTANCE* in) { return rzUnitsToPixelsY(in, in->detail_band->height); }

// The current cell's stored row: the current row, plus the current
// column's row within the detail line; -1 without tab stops.
int32_t current_absolute(const RZ_ROW_STORE* s) {
  if (s->tabOrderCount <= 0) return kNone;
  if (s->currentColumn < 0 || s->currentColumn >= s->tabOrderCount) return s->currentRow;
  const RZ_OBJECT* column = s->tabOrder[s->currentColumn];
  if (!column || column->kind != RZ_OBJ_COLUMN) return s->currentRow;
  return s->currentRow + reinterpret_cast<const RZ_COLUMN_OBJ*>(column)->row_in_detail;
}

struct Cell {
  int32_t row, column;
  bool mapped;  // found through the rows-across mapping
};

// The cell one stored row back from the current cell; without a mapping
// the previous row with the current column, none from row 0.
Cell previous_cell(RZ_INSTANCE* in) {
  const RZ_ROW_STORE* s = in->row_store;
  int32_t stored = 0;
  uint16_t column = 0;
  rzRowBufferPos(in, s->currentRow, static_cast<uint16_t>(s->currentColumn), &stored, &column);
  int32_t row = 0;
  uint16_t shown = 0;
  if (stored > 0 && rzRowOfNupCell(in, stored - 1, column, &row, &shown)) return {row, static_cast<int32_t>(shown), true};
  if (s->currentRow <= 0) return {kNone, kNone, false};
  return {s->currentRow - 1, s->currentColumn, false};
}

// Whether the rows after the deleted one may simply move up: one band
// height apart from each other, laid out by nothing but the band height.
// Where anything else could place them (groups, autosizing, print
// preview, rows across, own row heights, nested reports) or their tops
// do not show the plain stacking, the full layout runs.
bool rows_move_up(RZ_INSTANCE* in, int32_t target, int32_t height) {
  const RZ_ROW_STORE* s = in->row_store;
  if (in->groups || in->detail_band->height_autosize || (in->state1 & RZ_SF1_PRINT_PREVIEW)) return false;
  if (in->rows_per_detail > 1 || (in->state2 & (RZ_SF2_ROW_HEIGHTS | RZ_SF2_HAS_NESTED))) return false;
  if ((in->state2 & RZ_SF2_NESTED) == 0 && in->nested_child) return false;
  for (int32_t r = target; r + 1 < s->primaryCount; ++r)
    if (level(in, r + 1)->top - level(in, r)->top != height) return false;
  return true;
}

// From one pixel above the row (or the first row shown) down to the
// detail band's bottom.
void invalidate_from(RZ_INSTANCE* in, int32_t target) {
  const RZ_ROW_STORE* s = in->row_store;
  if (in->groups) {
    rzInvalidate(in, nullptr, TRUE);
    return;
  }
  if (s->lastVisible < 0 || target > s->lastVisible) return;
  RECT rect;
  if (!rzRowRect(in, &rect, target > s->firstVisible ? target : s->firstVisible)) return;
  rect.top -= 1;
  rect.bottom = in->detail_band->area.bottom;
  rzInvalidate(in, &rect, TRUE);
}

void invalidate_bands(RZ_INSTANCE* in) {
  // Every summary and footer object may show an aggregate over the rows.
  for (RZ_BAND* band : {in->summary_band, in->footer_band})
    for (RZ_OBJECT* o = band ? band->first_object : nullptr; o; o = o->next) rzInvalidateObject(in, o, -1, 1);
}

void invalidate_detail(RZ_INSTANCE* in) {
  const RECT detail{0, in->detail_band->area.top - 1, in->client_width, in->detail_band->area.bottom};
  rzInvalidate(in, &detail, TRUE);
}

}  // namespace

extern "C" int32_t rzDeleteRowShow(RZ_INSTANCE* in, int32_t row) {
  ++in->deletion_count;
  RZ_ROW_STORE* s = in->row_store;
  if (!s || !in->detail_band || s->primaryCount <= 0) return kNone;
  const int32_t count = s->primaryCount;
  int32_t target;
  if (row == 0) {
    target = current_absolute(s);
  } else {
    if (row > count || row < 0) return kNone;
    target = row - 1;
  }
  const int32_t current = current_absolute(s);
  if (target < 0 || target >= count) return kNone;

  // A composite control (not itself nested) releases the nested report
  // data of all its rows first: its children are made again.
  if (in->presentation_style == RZ_STYLE_COMPOSITE && !(in->state2 & RZ_SF2_NESTED)) rzNestedRowsRelease(in);
  rzRowTrailer(s->primaryRows[target])->status |= RZ_ROW_DELETED;
  rzAggrRecalcOnRowChange(in);

  // The current cell: off the row before the deletion, or back onto the
  // same place after it.
  enum { kNoMove, kSameAfter, kPreviousAfter } after = kNoMove;
  Cell previous{};
  if (count == 1) {
    rzEditShow(in, kNone, kNone, 1);
  } else if (target == current && target == count - 1) {
    previous = previous_cell(in);
    rzEditShow(in, previous.row, previous.column, 1);
  } else if (target == current) {
    after = kSameAfter;
  } else if (current >= 0 && target < current) {
    previous = previous_cell(in);
    if (previous.mapped) after = kPreviousAfter;
    else rzEditShow(in, previous.row, previous.column, 1);
  }

  const int32_t first_shown = s->firstVisible;
  invalidate_from(in, target);
  const int32_t height = band_pixels(in);
  const bool move_up = rows_move_up(in, target, height);
  const int32_t deleted_before = s->deleted.count;
  rzDeleteRow(in, target, 0);
  // A row kept for the update is no longer being deleted.
  if (s->deleted.count == deleted_before + 1) rzRowTrailer(s->deleted.rows[deleted_before])->status &= ~RZ_ROW_DELETED;
  if (after == kSameAfter) rzEditShow(in, s->currentRow, s->currentColumn, 0);
  else if (after == kPreviousAfter) rzEditShow(in, previous.row, previous.column, 1);

  if (move_up) {
    for (int32_t r = target; r < s->primaryCount; ++r) level(in, r)->top -= height;
    if (!(in->state2 & RZ_SF2_NESTED)) in->document_height -= height;
  } else {
    rzGroupsRecalc(in);
    rzLayout(in, nullptr);
  }

  rzVisibleRowsCompute(in);
  const int32_t scrolled = in->vscroll[0];
  rzScrollBarsUpdate(in);
  if (in->vscroll[0] != scrolled) {
    rzVisibleRowsCompute(in);
    rzInvalidate(in, nullptr, TRUE);
  }
  invalidate_bands(in);

  // The view keeps the same rows: in pixel mode the last row's deletion
  // steps back one band, otherwise a row gone above the view (or a
  // position past the end) steps back one line.
  bool corrected = false;
  if (in->state1 & RZ_SF1_PIXEL_MODE) {
    if (target == count - 1 && target != 0) {
      in->vscroll[0] = in->vscroll[0] > height ? in->vscroll[0] - height : 0;
      corrected = true;
    }
  } else if (in->vscroll[0] != 0 && (target < first_shown || in->vscroll[0] > in->vscroll_max)) {
    in->vscroll[0] = in->vscroll[0] > in->vline_step ? in->vscroll[0] - in->vline_step : 0;
    corrected = true;
  }
  if (corrected) {
    rzVisibleRowsCompute(in);
    invalidate_detail(in);
  }

  if (s->flags & RZ_STORE_NEED_PENDING) rzRetrieveMore(in, 0);
  if (in->window) UpdateWindow(in->window);
  if (s->currentRow >= s->primaryCount) {
    s->currentRow = kNone;
    s->currentColumn = kNone;
  }
  return 1;
}
