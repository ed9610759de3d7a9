// The view brought to a target cell: the vertical delta that shows its
// row (whole rows scrolled in at the edges, a row further away brought to
// the top), the horizontal delta that shows the cell in the active pane,
// the pixels moved, and the cell made current with its notifications.
#include "cellmove_local.h"
#include "core/api/rzattrs.h"
#include "core/api/rzgeometry.h"
#include "present/api/rzedit.h"
#include "present/api/rzcontrol.h"
#include "present/api/rzinput.h"
#include "present/api/rznotify.h"
#include "present/api/rzpresent.h"

using namespace rzmove;

namespace {

int32_t top_of(const RZ_INSTANCE* in, int32_t row) { return level(in, row)->top; }

// The cell's extent in document pixels: the row's without a column.
struct Extent {
  int32_t left, top, width, height;
};

// Without a column the result is the whole row: left 0, the usable width (or the client width when
// that is not positive) and the row's height. With a column, top is still in document pixels, the
// row's top plus the cell's y, so in_row_delta has to take the row's top off again.
Extent extent_of(RZ_INSTANCE* in, int32_t code, int32_t row, int32_t column) {
  Extent e{0, top_of(in, row), in->usable_width > 0 ? in->usable_width : in->client_width, height_of(in, row)};
  RZ_COLUMN_OBJ* c = tab_column(in, column);
  if (!c) return e;
  // rzEvalAttrLong gets no row, so eval_row names the row the attributes are worked out for. It is
  // put back before the return; otherwise later evaluations would run for the target row.
  const int32_t saved = in->eval_row;
  in->eval_row = row + row_offset(in, column);
  RZ_DRAW_CONTEXT context{};
  context.band = c->header.band;
  // Only a move to the prior column asks for the slid x of a slide-left object; the other codes
  // use the x attribute as it stands.
  const bool slides = code == RZ_MOVE_PRIOR_COLUMN && (c->header.flags & RZ_OBJF_SLIDE_LEFT);
  e.left = slides ? rzObjectXForRow(in, &c->header, &context, c->x, in->eval_row) : rzEvalAttrLong(in, c->x);
  e.top = top_of(in, in->eval_row) + rzEvalAttrLong(in, c->y);
  e.width = rzEvalAttrLong(in, c->width);
  e.height = rzEvalAttrLong(in, c->height);
  in->eval_row = saved;
  const int32_t usable = in->usable_width > 0 ? in->usable_width : in->client_width;
  if (e.width >= usable) e.width = usable;
  return e;
}

// In pixel mode these codes scroll inside the current row; the other codes go from one row's top
// to another's.
bool column_move(int32_t code) {
  return code == RZ_MOVE_PRIOR_COLUMN || code == RZ_MOVE_NEXT_COLUMN || code == RZ_MOVE_FIRST_COLUMN ||
         code == RZ_MOVE_LAST_COLUMN || code == RZ_MOVE_COLUMN;
}

// The vertical delta in row mode that shows the row.
int32_t row_delta(RZ_INSTANCE* in, int32_t code, int32_t row) {
  const RZ_ROW_STORE* store = in->row_store;
  const int32_t position = in->vscroll[0], visible = in->detail_area_height;
  const int32_t first = store->firstVisible, last = store->lastVisible, r_step = across(in);
  const int32_t step = in->vline_step > 0 ? in->vline_step : 10;
  // The first-row move goes back to position 0 even when the row is already in view, so it is
  // tested before the visible range.
  if (code == RZ_MOVE_FIRST) return -position;
  if (row >= first && row <= last) return 0;
  const bool variable = own_heights(in);
  // A row just past the visible range scrolls in at the bottom edge. With groups this is skipped
  // and the page rule further down applies.
  if ((code == RZ_MOVE_NEXT_ROW || code == RZ_MOVE_ROW) && !in->groups && row > last && row <= last + r_step) {
    if (!variable) return step;
    // As many rows leave at the top as the new row needs to fit.
    const int32_t bottom = top_of(in, row) + height_of(in, row);
    int32_t delta = 0;
    // With a visible height of 100, position 0 and rows 30 high, row 3 ends at 120: dropping row 0
    // gives 30, and 130 covers it, so the delta is 30. The test q < row keeps the new row itself
    // from being scrolled out.
    for (int32_t q = first; q >= 0 && q < row && position + delta + visible < bottom; q += r_step)
      delta += height_of(in, q);
    return delta;
  }
  if ((code == RZ_MOVE_PRIOR_ROW || code == RZ_MOVE_ROW) && row < first && row >= first - r_step)
    return variable ? -height_of(in, row) : -step;
  const int32_t top = rzRowTop(in, row, nullptr);
  // With groups the position lands on a multiple of the visible height: a top of 950 with 300
  // visible gives 900.
  if (in->groups) return visible > 0 ? top / visible * visible - position : top - position;
  if (variable) return top - position;
  // With equal heights the position stays on whole steps: a top of 95 with a step of 20 gives 80.
  // If that is where the view already stands, nothing would move although the row is out of view,
  // so a multiple of the visible height is tried instead.
  int32_t target = top / step * step;
  if (target == position && visible > 0) target = top / visible * visible;
  return target - position;
}

// The in-row delta of pixel mode that shows the cell's vertical extent.
int32_t in_row_delta(RZ_INSTANCE* in, const Extent& e, int32_t row) {
  // In pixel mode vscroll[0] holds the row's top and vscroll[1] the offset inside the row; only
  // the offset is compared here.
  const int32_t offset = in->vscroll[1], visible = in->detail_area_height;
  const int32_t top = e.top - top_of(in, row), bottom = top + e.height;
  if (top < offset) return top - offset;
  if (bottom > offset + visible) {
    int32_t delta = bottom - (offset + visible);
    // A cell taller than the view shows its top rather than its bottom: with offset 0, 100 visible
    // and a cell from 40 to 200, the delta of 100 is cut to 40.
    if (top < offset + delta) delta = top - offset;
    return delta;
  }
  return 0;
}

// The horizontal delta that shows the cell in the pane.
int32_t across_delta(RZ_INSTANCE* in, const Extent& e, int pane) {
  const int32_t position = in->hscroll[pane];
  int32_t width;
  // The right pane is what the split position and split box leave over; the left pane ends at the
  // split, or takes the whole usable width without one.
  if (pane)
    width = in->usable_width - rzSplitBoxWidth() - in->split_position;
  else
    width = in->split_position > 0 ? in->split_position : in->usable_width;
  if (width <= 0) width = in->client_width;
  if (e.left < position) return e.left - position;
  if (e.left + e.width > position + width) {
    int32_t delta = e.left + e.width - (position + width);
    // As with tall cells, the left edge wins for a cell wider than the pane.
    if (e.left - position < delta) delta = e.left - position;
    return delta;
  }
  return 0;
}

// At position 80 with a maximum of 100, a delta of 50 becomes 20 and one of -90 becomes -80. The
// lower bound is applied last, so the resulting position is not negative.
int32_t clamp_delta(int32_t delta, int32_t position, int32_t maximum) {
  if (position + delta > maximum) delta = maximum - position;
  if (position + delta < 0) delta = -position;
  return delta;
}

// Only the thumb position is set; the bar's range and page stay as they are. A null bar is
// accepted because the right pane may have no bar of its own.
void thumb(HWND bar, int kind, int32_t visible, int32_t position, int32_t maximum) {
  if (!bar || maximum <= 0) return;
  SCROLLINFO si = {sizeof si, SIF_POS, 0, 0, 0, rzScrollThumb(rzScrollPage(visible, maximum), position, maximum), 0};
  SetScrollInfo(bar, kind, &si, TRUE);
}

}  // namespace

namespace rzmove {

// Deltas are worked out and clamped first, then the view is scrolled, then the cell or row is made
// current. A vertical other than kNoDelta replaces the computed row delta. The result is 0 on each
// path.
int32_t move_to(RZ_INSTANCE* in, int32_t code, int32_t row, int32_t column, int32_t vertical) {
  RZ_ROW_STORE* store = in->row_store;
  const bool pixel = pixel_mode(in);
  const Extent e = extent_of(in, code, row, column);
  int32_t vdelta = 0, in_row = 0;
  if (pixel) {
    if (column_move(code)) {
      in_row = in_row_delta(in, e, row);
    } else if (row != store->currentRow) {
      // The position is the current row's top: it becomes the new row's.
      vdelta = vertical != kNoDelta ? vertical : top_of(in, row) - in->vscroll[0];
    }
  } else {
    vdelta = vertical != kNoDelta ? vertical : row_delta(in, code, row);
  }
  const int pane = (in->state1 & RZ_SF1_RIGHT_PANE) ? 1 : 0;
  int32_t hdelta = column >= 0 ? across_delta(in, e, pane) : 0;
  HWND vbar = in->own_bars[2] ? in->own_bars[2] : in->window;
  const int vkind = in->own_bars[2] ? SB_CTL : SB_VERT;
  if (in->vscroll_max == 0) {
    vdelta = in_row = 0;
  } else if (pixel) {
    // In pixel mode vscroll_max bounds the offset inside the row, so in_row is what gets clamped,
    // not the distance between row tops.
    in_row = clamp_delta(in_row, in->vscroll[1], in->vscroll_max);
  } else {
    vdelta = clamp_delta(vdelta, in->vscroll[0], in->vscroll_max);
  }
  if (in->hscroll_max[pane] > 0 && column >= 0 && !(in->style & RZ_WS_NO_HSCROLL_ON_MOVE))
    hdelta = clamp_delta(hdelta, in->hscroll[pane], in->hscroll_max[pane]);
  else
    hdelta = 0;
  // Read before anything moves: the scroll needs the rows that were visible, and the notifications
  // need the old row.
  const int32_t first = store->firstVisible, last = store->lastVisible;
  const int32_t old_row = store->currentRow, old_column = store->currentColumn;
  if (vdelta || in_row || hdelta) {
    // Pending painting is done while the old positions still hold; afterwards it would be drawn at
    // the new ones and mix with the pixels being moved.
    UpdateWindow(in->window);
    in->vscroll[0] += vdelta;
    in->vscroll[1] += in_row;
    thumb(vbar, vkind, in->detail_area_height, pixel ? in->vscroll[1] : in->vscroll[0], in->vscroll_max);
    if (hdelta) {
      in->hscroll[pane] += hdelta;
      HWND hbar = in->own_bars[pane] ? in->own_bars[pane] : (pane ? nullptr : in->window);
      thumb(hbar, in->own_bars[pane] ? SB_CTL : SB_HORZ, in->pane_width[pane], in->hscroll[pane],
            in->hscroll_max[pane]);
    }
    // Where the edit window stood before the scroll, in client coordinates. It stays empty without
    // a visible edit window, and then nothing extra is invalidated below.
    RECT edit{};
    if (in->edit_window && IsWindowVisible(in->edit_window)) {
      GetWindowRect(in->edit_window, &edit);
      MapWindowPoints(nullptr, in->window, reinterpret_cast<POINT*>(&edit), 2);
    }
    // Pixels move against the position: 30 further down the document shifts the content by -30.
    rzScrollContent(in, in->hscroll[pane], in->vscroll[0], -hdelta, -(in_row + vdelta), pane, first, last);
    if (rzInstanceFromWindow(in->window) != in) return 0;
    if (column >= 0) {
      rzCurrentCellRedraw(in, row, column);
      if (edit.right > edit.left) InvalidateRect(in->window, &edit, FALSE);
      UpdateWindow(in->window);
      return 0;
    }
  } else if (column >= 0) {
    if (row != old_row || column != old_column) rzCurrentCellRedraw(in, row, column);
    return 0;
  }
  // Reached only for a move without a column. A nonzero answer from rzNotifyRowChanging keeps the
  // old current row, though a scroll already made stays.
  if (row != old_row) {
    if (rzNotifyRowChanging(in, old_row, row) != 0) return 0;
    rzCurrentRowChange(in, row, old_row);
  }
  return 0;
}

}  // namespace rzmove
