// Horizontal scrolling of a grid that stops at column edges: the scroll
// delta a scroll code gives is replaced by the one that brings a column's
// left edge to the pane's left edge.
#include "core/api/rzunits.h"
#include "gridcols_local.h"
#include "rows/api/rzrowstore.h"

namespace {

// Replaces a proposed scroll delta with the distance to a column's left edge. The pane is measured
// first, then the scroll code picks a target column by its document x or its pane-relative edges.
// Nothing is scrolled here; eval_row is borrowed for the measuring and put back before returning.
struct Pane {
  int32_t offset;  // client x of the pane's left edge
  int32_t scroll;  // s
  int32_t width;   // V
  int32_t limit;   // where a line-right stops
  int32_t max;     // the largest scroll position
};

Pane pane_of(RZ_INSTANCE* in, int pane) {
  Pane p{};
  const int32_t split = in->split_position;
  if (pane) {
    p.offset = split + GetSystemMetrics(SM_CXFRAME) * 5 / 4;
    p.width = in->client_width - p.offset;
    p.limit = split;
  } else {
    p.width = split > 0 ? split : in->client_width;
    p.limit = in->client_width;
  }
  p.scroll = in->hscroll[pane ? 1 : 0];
  p.max = rzUnitsToPixelsX(in, in->widest_right_edge) - p.width;
  if (p.max < 0) p.max = 0;
  return p;
}

struct Column {
  int32_t x, width, left, right;  // document x and width; pane-relative edges
};

Column column(RZ_INSTANCE* in, const RZ_GRID_COLUMNS* t, int32_t i, int pane, const Pane& p) {
  const RZ_OBJECT* o = t->entries[i].object;
  RZ_STATEMENT** xs = rzgrid::x_slot(const_cast<RZ_OBJECT*>(o));
  RZ_STATEMENT** ws = rzgrid::width_slot(const_cast<RZ_OBJECT*>(o));
  Column c;
  c.x = xs ? rzgrid::pixels(in, *xs) : 0;
  c.width = ws ? rzgrid::pixels(in, *ws) : 0;
  c.left = rzToClientX(in, pane, c.x, 0) - p.offset;
  c.right = c.left + c.width;
  return c;
}

}  // namespace

extern "C" int32_t rzGridHScrollSnap(RZ_INSTANCE* in, int16_t code, int pane, int32_t delta) {
  RZ_GRID_COLUMNS* t = rzgrid::table(in);
  if (!t || t->visible_count <= 0) return delta;
  const int32_t saved = in->eval_row;
  // x and width slots may hold expressions, so they are measured with eval_row at the first
  // visible row, or at 0. A return added below has to restore the saved row.
  in->eval_row = in->row_store && in->row_store->firstVisible > 0 ? in->row_store->firstVisible : 0;
  const Pane p = pane_of(in, pane);
  const int32_t last = t->visible_count - 1;
  auto col = [&](int32_t i) { return column(in, t, i, pane, p); };
  int32_t target = -1;
  switch (code) {
    case SB_LINELEFT:
    case SB_LINERIGHT: {
      int32_t first = -1;
      for (int32_t i = 0; i <= last && first < 0; ++i) {
        const Column c = col(i);
        const bool empty = i == 0 ? c.left == 0 && c.right == 0 : c.width <= 0;
        if (!empty && (c.left >= 0 || c.right >= 0)) first = i;
      }
      if (first < 0) break;
      const Column c = col(first);
      if (code == SB_LINELEFT) {
        // A column cut by the pane's left edge is brought fully into view first; the step goes to
        // an earlier column only when this one is uncut.
        if (c.left < 0) {
          target = first;
          break;
        }
        target = 0;
        for (int32_t j = first - 1; j > 0; --j) {
          const Column e = col(j);
          if (e.width > 0 || e.left < 0) {
            target = j;
            break;
          }
        }
      } else if (first < last && c.right <= p.limit) {
        target = first + 1;
      }
      break;
    }
    case SB_PAGERIGHT: {
      target = 0;
      // Walking back from the end finds the last column that starts within the pane. With scroll
      // 0, width 300 and 98-wide columns at 2, 102, 202 and 302, that is the one at 202, so the
      // delta is 202.
      for (int32_t i = last; i >= 0; --i) {
        const Column c = col(i);
        if (c.x > p.scroll + p.width) continue;
        if (c.width < p.width)
          target = i;
        else if (i == last)
          target = last;
        else if (i == 0)
          target = t->visible_count > 1 ? 1 : 0;
        else
          target = col(i - 1).x < p.scroll ? i + 1 : i;
        break;
      }
      break;
    }
    case SB_ENDSCROLL: in->eval_row = saved; return 0;
    default: {
      const int32_t want = p.scroll + delta;
      if (want >= p.max) {
        target = last;
      } else if (want <= 0) {
        target = 0;
      } else {
        target = last;
        for (int32_t i = 0; i <= last; ++i) {
          const Column c = col(i);
          // Keeps a page left from rounding up past a column wider than the pane. At scroll 600,
          // delta -300 and width 300, a column at 100 of width 500 holds 300 and gives -500; the
          // next column at 602 would give +2.
          const bool holds = code == SB_PAGELEFT && c.x <= want && want < c.x + c.width && c.width >= p.width;
          if (c.x >= want || holds) {
            target = i;
            break;
          }
        }
      }
      break;
    }
  }
  // With no target the caller's delta stands. Column 0 scrolls to document position 0 instead of
  // its own x, so the gap before it shows too.
  int32_t result = delta;
  if (target == 0)
    result = -p.scroll;
  else if (target > 0)
    result = col(target).x - p.scroll;
  in->eval_row = saved;
  return result;
}
