// What the grid-line files share: one paint's settings (colour, extent
// across, header area) and the vertical extent of the rows painted, page
// by page.
#ifndef KV_PRESENT_GRIDLINES_LOCAL_H
#define KV_PRESENT_GRIDLINES_LOCAL_H

#include <stdint.h>

#include "present/api/rzgrid.h"
#include "present/api/rzlayout.h"

namespace rzlines {

// The client extent down of the rows of one page painted.
struct Extent {
  bool any = false;
  int32_t top = 0, bottom = 0;
};

struct Pass {
  RZ_INSTANCE* in = nullptr;
  RZ_PAINT_CONTEXT* c = nullptr;
  RZ_GRID_COLUMNS* t = nullptr;
  COLORREF color = 0;
  bool printing = false, preview = false, nested = false;
  int32_t lead = 0;
  int32_t xmin = 0, right = 0;                // the extent across, client pixels
  int32_t header_top = 0, header_height = 0;  // the header area
  int32_t page_right = 0;                     // the printable right edge (preview and printing)
  Extent pages[2] = {};                       // the first two pages of rows painted

  void line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const {
    rzDrawGridLine(in, c->dc, x1, y1, x2, y2, color, c->pattern_rects);
  }
  void across(int32_t y) const { line(xmin, y, right, y); }
  int32_t column_left(int16_t i) const;
  int32_t column_width(int16_t i) const;
};

// The colour of the lines: black when printing, else the button face, or
// the button shadow on a detail band of the button face's colour.
COLORREF line_color(RZ_INSTANCE* in);

// The horizontal lines along the rows painted, with their extents.
void row_lines(Pass& p);
// The vertical lines at the columns' right edges and the header area's
// lines.
void column_lines(Pass& p);

}  // namespace rzlines

#endif
