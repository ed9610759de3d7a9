// The vertical grid lines at the right edge of every column, down the
// header area and the rows of at most two pages painted, with their
// pieces in the upper header bands, and the lines of the header area.
#include "core/api/rzgeometry.h"
#include "core/api/rzunits.h"
#include "gridlines_local.h"

namespace {

int32_t pixels(RZ_INSTANCE* in, const RZ_BAND* band) { return band ? rzUnitsToPixelsY(in, band->height) : 0; }

bool is_compute(const RZ_OBJECT* o) { return o && o->kind == RZ_OBJ_COMPUTE; }

RZ_BAND* last_header_band(RZ_INSTANCE* in) {
  RZ_BAND* b = in->header_bands;
  while (b && b->next) b = b->next;
  return b;
}

// Whether the update region meets the column line's neighbourhood.
bool meets(const rzlines::Pass& p, int32_t x, int32_t top, int32_t bottom) {
  if (p.printing || !p.c->update_region) return true;
  const RECT near{x - 1, top, x + 2, bottom};
  return RectInRegion(p.c->update_region, &near) != 0;
}

}  // namespace

namespace rzlines {

void column_lines(Pass& p) {
  RZ_INSTANCE* in = p.in;
  RZ_GRID_COLUMNS* t = p.t;
  const bool several = in->header_bands && in->header_bands->next;
  const int32_t header_bottom = p.header_top + p.header_height;
  if (!p.pages[0].any) {
    p.pages[0].any = true;
    p.pages[0].top = p.pages[0].bottom = header_bottom;
  }
  const int32_t rows_bottom = p.pages[1].any ? p.pages[1].bottom : p.pages[0].bottom;
  RZ_BAND* last_band = last_header_band(in);
  const int32_t last_band_top = p.header_top + (last_band ? rzBandListOffset(in, in->header_bands, last_band) : 0);
  // UNFINISHED: the crosstab's row-header columns and its header values
  // of the upper levels come with the crosstab presentation; its columns
  // are lined as a grid's.
  for (int16_t i = 0; i < t->visible_count; ++i) {
    const int32_t width = p.column_width(i);
    if (width <= 0) continue;
    const int32_t x = p.column_left(i) + width;
    const bool last = i == t->visible_count - 1;
    if (!meets(p, x, p.header_top, rows_bottom)) continue;
    if (p.preview && x > p.page_right) continue;
    if (p.printing && x < p.xmin) continue;
    const int32_t start = last ? p.header_top : last_band_top + 1;
    p.line(x, start, x, p.pages[0].bottom);
    if (p.pages[1].any) p.line(x, p.pages[1].top, x, p.pages[1].bottom);
    if (!several || last) continue;
    // The upper header bands, band by band: always in the first, in the
    // others only where the header changes.
    const bool next_compute = i + 1 < t->visible_count && is_compute(t->entries[i + 1].object);
    const bool fits_last =
        (p.preview || p.printing) && (i + 1 >= t->visible_count || p.column_left(i + 1) + p.column_width(i + 1) > p.page_right);
    int32_t y = p.header_top;
    for (RZ_BAND* b = in->header_bands; b && b != last_band; b = b->next) {
      const int32_t end = y + pixels(in, b) + 2;
      if (b == in->header_bands || is_compute(t->entries[i].object) || next_compute || fits_last) p.line(x, y, x, end);
      y = end;
    }
  }
  if (p.preview || p.printing || p.nested) {
    int32_t left = rzUnitsToPixelsX(in, in->print.margin_left) + (p.nested ? in->nested_child->x : 0);
    if (!p.printing) left -= in->hscroll[0];
    p.line(left, p.header_top, left, rows_bottom);
  }
  p.across(header_bottom - 1);
  if (p.printing || p.preview || p.nested || several) p.across(p.header_top);
  for (RZ_BAND* b = in->header_bands ? in->header_bands->next : nullptr; b; b = b->next) {
    const int32_t y = p.header_top + rzBandListOffset(in, in->header_bands, b);
    for (int16_t i = 0; i < t->visible_count; ++i) {
      if (is_compute(t->entries[i].object) && b->header_index != 1) continue;
      const int32_t left = p.column_left(i), right_edge = left + p.column_width(i);
      const int32_t from = left - p.lead < p.xmin ? p.xmin : left - p.lead;
      p.line(from, y, right_edge < p.right ? right_edge : p.right, y);
    }
  }
}

}  // namespace rzlines
