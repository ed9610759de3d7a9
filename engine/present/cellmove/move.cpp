// The move of the current cell by its code: the target row and tab-order
// column, the pending text accepted before the cell changes, cells that
// cannot take the focus passed over in the move's direction, then the view
// and the cell moved.
#include "cellmove_local.h"
#include "core/api/rzattrs.h"
#include "present/api/rzcontrol.h"
#include "present/api/rzlayout.h"
#include "present/api/rzpresent.h"

using namespace rzmove;

namespace {

// The row must lie inside the fetched rows: level() indexes the store without a check.
int32_t top_of(const RZ_INSTANCE* in, int32_t row) { return level(in, row)->top; }

// Whether the cell can take the focus: a width, not protected, visible,
// and with rows of their own heights a row at least a pixel high.
bool focusable(RZ_INSTANCE* in, int32_t row, int32_t column) {
  RZ_COLUMN_OBJ* c = tab_column(in, column);
  // An index without a column object counts as focusable, so the walk over the cells stops there.
  if (!c) return true;
  const int32_t saved = in->eval_row;
  // Width, protect and visible can be expressions evaluated for eval_row, so it points at the
  // cell's own row, which with rows laid across is the line's first row plus the column's offset.
  // It is put back before returning.
  in->eval_row = row + row_offset(in, column);
  bool ok = rzEvalAttrLong(in, c->width) > 0 && (!c->protect || rzEvalAttrLong(in, c->protect) == 0) &&
            (!c->header.visible || rzEvalAttrLong(in, c->header.visible) != 0);
  if (ok && (in->state2 & RZ_SF2_ROW_HEIGHTS) && height_of(in, in->eval_row) < 1) ok = false;
  in->eval_row = saved;
  return ok;
}

// Decides whether the walk in skip_unfocusable is needed at all. Rows of their own heights, and
// column moves in a grid, ask for it at once; otherwise only a target that is hidden or protected
// does.
bool needs_focus_test(RZ_INSTANCE* in, int32_t code, int32_t row, int32_t column) {
  RZ_COLUMN_OBJ* c = tab_column(in, column);
  if (!c) return false;
  if (in->state2 & RZ_SF2_ROW_HEIGHTS) return true;
  if ((code == RZ_MOVE_PRIOR_COLUMN || code == RZ_MOVE_NEXT_COLUMN) && in->presentation_style == RZ_STYLE_GRID)
    return true;
  const int32_t saved = in->eval_row;
  in->eval_row = row + row_offset(in, column);
  const bool hidden = (c->header.visible && rzEvalAttrLong(in, c->header.visible) == 0) ||
                      (c->protect && rzEvalAttrLong(in, c->protect) != 0);
  in->eval_row = saved;
  return hidden;
}

// Passes over the cells that cannot take the focus in the move's
// direction; false when the rows ran out.
bool skip_unfocusable(RZ_INSTANCE* in, int32_t code, int32_t* row, int32_t* column) {
  const int32_t tabs = in->row_store->tabOrderCount, count = row_count(in), r_step = across(in);
  // Every cell of the rows is tried at most once.
  for (int64_t guard = static_cast<int64_t>(tabs) * (count + 1); guard > 0; --guard) {
    // The range is tested before the cell, because focusable evaluates attributes for that row. On
    // a short last line the offset counts too: with 5 rows, row 4 with offset 1 gives 5 and the
    // walk ends.
    if (*row < 0 || *row + row_offset(in, *column) >= count) return false;
    if (focusable(in, *row, *column)) return true;
    if (code == RZ_MOVE_NEXT_ROW) {
      *row += r_step;
    } else if (code == RZ_MOVE_PRIOR_ROW) {
      *row -= r_step;
    } else if (code == RZ_MOVE_NEXT_COLUMN) {
      // Past the last column the walk goes on at the first column of the next line. Codes not
      // named in this chain walk backwards, so a move to the last column settles on the nearest
      // focusable one before it.
      if (++*column >= tabs) {
        *column = 0;
        *row += r_step;
      }
    } else if (--*column < 0) {
      *column = tabs - 1;
      *row -= r_step;
    }
  }
  return false;
}

// The row at a document y, for the page moves.
int32_t row_at(RZ_INSTANCE* in, int32_t y) {
  const int32_t r = rzRowFromY(in, y);
  return r < 0 ? 0 : r;
}

}  // namespace

// Answers 1 when the move meets an edge of the data or there are no rows, which the key handling
// turns into a notification. 0 also covers moves given up on the way, so it does not prove that
// the cell changed.
extern "C" int32_t rzScrollToCell(RZ_INSTANCE* in, int32_t code, int32_t argument) {
  RZ_ROW_STORE* store = in->row_store;
  const bool preview = (in->state1 & RZ_SF1_PRINT_PREVIEW) != 0;
  if (!store) return 1;
  // With a single row, no scroll offset and nothing nested, a move to a row has nowhere else to
  // go.
  if (code == RZ_MOVE_ROW && row_count(in) == 1 && in->vscroll[2] == 0 && !(in->state2 & RZ_SF2_HAS_NESTED))
    return 0;
  if (row_count(in) == 0 && !preview) return 1;
  // The page moves read row tops and heights, so a layout left pending while redraw is off is done
  // first. The redraw flag is lifted only for these calls.
  if ((in->state1 & RZ_SF1_REDRAW_OFF) && (in->state1 & RZ_SF1_LAYOUT_PENDING)) {
    in->state1 &= ~RZ_SF1_REDRAW_OFF;
    rzLayout(in, nullptr);
    rzVisibleRowsCompute(in);
    rzScrollBarsUpdate(in);
    in->state1 |= RZ_SF1_REDRAW_OFF;
  }
  if (preview) return rzPreviewNavigate(in, code, argument);
  const int32_t r_step = across(in);
  const int32_t tabs = store->tabOrderCount;
  const bool pixel = pixel_mode(in);
  int32_t r = store->currentRow < 0 ? 0 : store->currentRow;
  int32_t c = store->currentColumn;
  if (code == RZ_MOVE_NEXT_COLUMN && (c < 0 || c >= tabs)) return 0;
  int32_t vertical = kNoDelta;
  const int32_t position = in->vscroll[0];
  switch (code) {
    case RZ_MOVE_PRIOR_ROW:
      r -= r_step;
      if (r < 0) return 1;
      break;
    case RZ_MOVE_NEXT_ROW:
      r += r_step;
      if (!fetch_for(in, r)) return 0;
      if (r >= row_count(in)) return 1;
      break;
    case RZ_MOVE_PRIOR_COLUMN:
      if (--c < 0) {
        // In pixel mode the column moves stay inside the row, so its first and last tab columns
        // count as edges.
        if (pixel) return 1;
        r -= r_step;
        if (r < 0) return 1;
        c = tabs - 1;
      }
      break;
    case RZ_MOVE_NEXT_COLUMN:
      if (++c >= tabs) {
        if (pixel) return 1;
        r += r_step;
        if (!fetch_for(in, r)) return 0;
        if (r >= row_count(in)) return 1;
        c = 0;
      }
      // The last line may hold fewer rows than fit across: with 5 rows two across, line row 4 and
      // offset 1 would be row 5, which does not exist.
      if (r_step > 1 && r + row_offset(in, c) >= row_count(in)) return 1;
      break;
    case RZ_MOVE_FIRST_COLUMN:
      c = 0;
      break;
    case RZ_MOVE_FIRST:
      r = 0;
      c = 0;
      break;
    case RZ_MOVE_LAST_COLUMN:
      c = tabs - 1;
      break;
    case RZ_MOVE_LAST:
      r = row_count(in) - 1;
      c = tabs - 1;
      break;
    case RZ_MOVE_PRIOR_PAGE: {
      const int32_t step = pixel ? row_height(in) : in->detail_area_height;
      if (!own_heights(in) || in->groups) {
        r = row_at(in, position - step);
        // Less than a page from the top, the view goes exactly to 0: position 50 with a step of
        // 200 gives -50.
        vertical = position < step ? -position : top_of(in, r) - position;
      } else {
        // With differing heights, rows are added up backwards from the one above the view until
        // the next would not fit. With an area of 100 and rows of 40 above first row 10, rows 9
        // and 8 fit, 7 does not, and row 8 becomes the target.
        int32_t sum = 0, q = store->firstVisible - 1;
        while (q >= 0) {
          sum += height_of(in, q);
          if (sum > in->detail_area_height) break;
          --q;
        }
        r = q + 1;
        vertical = top_of(in, r) - position;
      }
      break;
    }
    case RZ_MOVE_NEXT_PAGE: {
      const int32_t per_page = row_height(in) > 0 ? in->detail_area_height / row_height(in) : 1;
      // Rows for about two pages are fetched before the target is looked up by position: ten rows
      // a page, one across, asks for 22 rows past the current one.
      if (!fetch_for(in, r + 2 * (per_page * r_step + 1))) return 0;
      const int32_t step = pixel ? row_height(in) : in->detail_area_height;
      if (!own_heights(in) || in->groups)
        r = row_at(in, position + step);
      else
        r = store->lastVisible + 1 < row_count(in) - 1 ? store->lastVisible + 1 : row_count(in) - 1;
      if (r >= row_count(in)) {
        if (!fetch_for(in, r)) return 0;
        r = row_count(in) - 1;
      }
      vertical = top_of(in, r) - position;
      break;
    }
    case RZ_MOVE_ROW:
      // The argument counts from 1; 0 and negative numbers mean the first row, and numbers past
      // the end are cut to the last row below.
      r = argument - 1 < 0 ? 0 : argument - 1;
      if (!fetch_for(in, r)) return 0;
      if (r > row_count(in) - 1) r = row_count(in) - 1;
      if (r_step > 1 && c >= 0 && c < tabs) {
        // With rows across, the same data column is sought at the target's place in the line, and
        // the row becomes the line's first. Row index 7 with two across takes the column of place
        // 1 and row 6.
        const RZ_COLUMN_OBJ* same = tab_column(in, c);
        for (int32_t i = 0; same && i < tabs; ++i) {
          const RZ_COLUMN_OBJ* t = tab_column(in, i);
          if (t && t->column == same->column && t->row_in_detail == r % r_step) c = i;
        }
        r = r / r_step * r_step;
      }
      if (pixel) vertical = (r - store->firstVisible) * row_height(in);
      break;
    case RZ_MOVE_COLUMN: {
      int32_t found = -1;
      for (int32_t i = 0; i < tabs; ++i) {
        const RZ_COLUMN_OBJ* t = tab_column(in, i);
        if (t && t->column == argument) {
          found = i;
          break;
        }
      }
      // A column outside the tab order, or one without a tab sequence, cannot become current.
      if (found < 0 || tab_column(in, found)->tab_sequence == RZ_TAB_NONE) return 0;
      c = found;
      break;
    }
    default:
      // The stay codes leave row and column as they are; move_to gets the code and decides how the
      // view scrolls.
      if (code < RZ_MOVE_STAY_FIRST || code > RZ_MOVE_STAY_LAST) return 0;
      break;
  }
  // Without a tab order the column becomes -1, so the row can still move with no current column.
  if (c >= tabs) c = -1;
  if ((r != store->currentRow || c != store->currentColumn) && store->currentRow >= 0) {
    // The text being edited belongs to the old cell and must be accepted before that cell is left.
    // If it is refused, the focus goes back to the edit and nothing moves.
    if (!rzAcceptText(in, 0)) {
      SetFocus(in->edit_window ? in->edit_window : in->window);
      return 0;
    }
    if (rzInstanceFromWindow(in->window) != in) return 0;
  }
  if (r < 0 || r >= row_count(in)) return 0;
  in->eval_row = r + (c >= 0 ? row_offset(in, c) : 0);
  if (c >= 0 && needs_focus_test(in, code, r, c) && !skip_unfocusable(in, code, &r, &c))
    return code == RZ_MOVE_NEXT_COLUMN ? 1 : 0;
  return move_to(in, code, r, c, vertical);
}
