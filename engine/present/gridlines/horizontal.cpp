// The horizontal grid lines along the rows painted: under each row (column
// by column where repeated values are suppressed), under the outer group's
// header band and every trailer band shown between the rows, and under the
// summary after the last row. The rows' extent down is kept page by page
// for the column lines.
#include "core/api/rzunits.h"
#include "gridlines_local.h"
#include "rows/api/rzgroups.h"
#include "rows/api/rzrow.h"
#include "rows/api/rzrowstore.h"

namespace {

// The row index is not checked here; callers must keep it between 0 and primaryCount - 1.
RZ_ROW_LEVEL* level_of(RZ_INSTANCE* in, int32_t row) {
  RZ_ROW_STORE* s = in->row_store;
  return rzRowTrailer(s->primaryRows[row])->levels[s->levelIndex];
}

int32_t pixels(RZ_INSTANCE* in, const RZ_BAND* band) { return band ? rzUnitsToPixelsY(in, band->height) : 0; }

int32_t headers_height(RZ_INSTANCE* in, RZ_GROUP* from) {
  int32_t sum = 0;
  for (RZ_GROUP* g = from; g; g = g->next) sum += pixels(in, g->header);
  return sum;
}

// Only bands taller than one unit get a line under them.
bool lined(const RZ_BAND* band) { return band && band->height > 1; }

}  // namespace

namespace rzlines {

int32_t Pass::column_left(int16_t i) const {
  RZ_STATEMENT** xs = rzGridObjXSlot(t->entries[i].object);
  return rzToClientX(in, c->pane, xs ? rzGridSlotPixels(in, *xs) : 0, 1);
}

int32_t Pass::column_width(int16_t i) const {
  RZ_STATEMENT** ws = rzGridObjWidthSlot(t->entries[i].object);
  return ws ? rzGridSlotPixels(in, *ws) : 0;
}

void row_lines(Pass& p) {
  RZ_INSTANCE* in = p.in;
  RZ_ROW_STORE* s = in->row_store;
  if (!s || s->primaryCount <= 0 || !in->detail_band) return;
  const int32_t count = s->primaryCount;
  // A negative firstVisible starts the loop one past lastVisible, so it then runs only if last is
  // raised by one below.
  const int32_t first = s->firstVisible >= 0 ? s->firstVisible : s->lastVisible + 1;
  int32_t last = s->lastVisible < count - 1 ? s->lastVisible : count - 1;
  // Takes in one more row when there are groups or autosized rows, provided it lies on the same
  // page. The last + 1 < count test must come before level_of.
  if ((in->groups || in->detail_band->height_autosize) && last >= 0 && last + 1 < count &&
      level_of(in, last + 1)->page == level_of(in, last)->page)
    ++last;
  const bool paged = p.preview || p.printing;
  const bool sparse = in->sparse_count > 0;
  auto client_y = [&](int32_t y) { return rzToClientY(in, in->detail_band, y, 1); };
  int page = 0;
  uint32_t previous_page = 0;
  int32_t last_separator = -1, end_y = 0;
  for (int32_t r = first; r <= last && r >= 0; ++r) {
    RZ_ROW_LEVEL* lv = level_of(in, r);
    const bool page_change = r != first && paged && lv->page != previous_page;
    previous_page = lv->page;
    if (page_change) {
      // Closes the page being left at its last separator, even where that row got only pieces per
      // column or lay outside the update region.
      if (last_separator >= 0) p.across(last_separator);
      ++page;
    }
    RZ_GROUP_BREAK* b = lv->groupBreak;
    RZ_GROUP* from = (r == first || page_change) ? in->groups : (b ? b->header : nullptr);
    // lv->top is the row's own top, so the headers above it are subtracted here and added back one
    // by one. With a top of 200 and headers of 30 and 20 pixels, y starts at 150 and the outer
    // header's line goes to client_y(180) - 1.
    int32_t y = lv->top - headers_height(in, from);
    // Only the first two pages have extents; rows on later pages still get their lines.
    Extent* extent = page < 2 ? &p.pages[page] : nullptr;
    if (extent && !extent->any) {
      extent->any = true;
      extent->top = client_y(y);
    }
    for (RZ_GROUP* g = from; g; g = g->next) {
      y += pixels(in, g->header);
      if (lined(g->header) && g == in->groups && (r != first || page_change)) p.across(client_y(y) - 1);
    }
    RECT rect = {};
    const bool shown = rzRowRect(in, &rect, r) != 0;
    if (shown) {
      const bool wanted = p.printing || sparse || !p.c->update_region || RectInRegion(p.c->update_region, &rect);
      if (wanted) {
        // The check on row r + 1 must precede the drawing, which skips columns flagged
        // RZ_OBJF_REPEAT_HIDDEN. The last row has no row after it and takes the undivided line.
        if (sparse && r != count - 1) {
          rzSuppressRepeatCheck(in, r + 1);
          rzGridRowLinePerColumn(in, r, &rect, p.c, p.xmin);
        } else {
          p.across(rect.bottom - 1);
        }
      }
      last_separator = rect.bottom - 1;
    }
    end_y = lv->top + (shown ? rect.bottom - rect.top : lv->height);
    if (b && b->trailer) {
      // Trailers stack from the innermost group outwards, so the walk goes to the end of the list
      // and then back to b->trailer. For a row ending at 300 with trailers of 20 and 30 pixels,
      // the lines go to client_y(320) - 1 and client_y(350) - 1.
      RZ_GROUP* innermost = b->trailer;
      while (innermost->next) innermost = innermost->next;
      for (RZ_GROUP* g = innermost;; g = g->previous) {
        end_y += pixels(in, g->trailer);
        if (lined(g->trailer)) {
          p.across(client_y(end_y) - 1);
          last_separator = client_y(end_y) - 1;
        }
        if (g == b->trailer || !g->previous) break;
      }
    }
    // UNFINISHED: the crosstab's lines under the objects of group bands
    // over suppressed columns come with the crosstab presentation.
    if (r == count - 1 && in->summary_band && in->summary_band->first_object) {
      end_y += pixels(in, in->summary_band);
      p.across(client_y(end_y) - 1);
    }
    // Each row overwrites this, so the page keeps the end of its last row, trailers and summary
    // included.
    if (extent) extent->bottom = client_y(end_y);
  }
}

}  // namespace rzlines

// Uses the repeat flags as they stand, so the caller runs the check for the following row first.
extern "C" void rzGridRowLinePerColumn(RZ_INSTANCE* in, int32_t row, const RECT* rect, RZ_PAINT_CONTEXT* c,
                                       int32_t min_x) {
  auto* t = static_cast<RZ_GRID_COLUMNS*>(in->grid_columns);
  if (!t) return;
  (void)row;
  rzlines::Pass p{in, c, t, rzlines::line_color(in), (in->state1 & RZ_SF1_PRINTER_DC) != 0};
  const int32_t lead = rzGridLineLead(in);
  for (int16_t i = 0; i < t->visible_count; ++i) {
    if (t->entries[i].object->flags & RZ_OBJF_REPEAT_HIDDEN) continue;
    const int32_t left = p.column_left(i), right = left + p.column_width(i);
    if (right <= left || right <= 0) continue;
    // Starts lead pixels before the column, but not left of min_x: with left 100 and lead 2 that
    // is 98, or 99 if min_x is 99.
    const int32_t start = left - lead < min_x ? min_x : left - lead;
    p.line(start, rect->bottom - 1, right, rect->bottom - 1);
  }
}
