// The drawing core: a DC's surface with its effective clip, spans clipped
// to it, the raster operations and the pixels of brushes.
#pragma once
#include <algorithm>

#include "dc.h"

namespace kvgdi {

struct Canvas {
  Surface s;
  Region clip;  // surface coordinates, inside the surface
  int ox = 0, oy = 0;  // device point (0,0) on the surface
  Dc* dc = nullptr;
};

// The canvas of a DC; false when it draws nothing at all.
bool open_canvas(Dc* dc, Canvas& c);
// A device rectangle on the surface.
inline RECT on_surface(const Canvas& c, const RECT& r) {
  return RECT{r.left + c.ox, r.top + c.oy, r.right + c.ox, r.bottom + c.oy};
}

// Calls f(row, y, x0, x1) for every span of the surface rectangle r inside
// the clip (x1 excluded).
template <class F>
void for_spans(const Canvas& c, const RECT& r, F f) {
  int n = 0;
  const pixman_box32_t* b = c.clip.boxes(&n);
  for (int i = 0; i < n; ++i) {
    int x0 = std::max<int>(b[i].x1, r.left), x1 = std::min<int>(b[i].x2, r.right);
    int y0 = std::max<int>(b[i].y1, r.top), y1 = std::min<int>(b[i].y2, r.bottom);
    if (x0 >= x1) continue;
    for (int y = y0; y < y1; ++y) f(c.s.row(y), y, x0, x1);
  }
}

// The ternary raster operation of index code (bits 16-23 of a ROP3): the
// result bit is bit P*4 + S*2 + D of the code, for all 24 bits at once.
inline uint32_t rop3(unsigned code, uint32_t p, uint32_t s, uint32_t d) {
  uint32_t r = 0;
  for (int i = 0; i < 8; ++i)
    if (code >> i & 1) r |= (i & 4 ? p : ~p) & (i & 2 ? s : ~s) & (i & 1 ? d : ~d);
  return r & 0xFFFFFF;
}
// The ROP3 index that does what binary raster operation r2 (R2_*) does
// with the pattern as the pen, whatever the source.
inline unsigned rop3_of_rop2(int r2) {
  unsigned t = (unsigned)(r2 - 1) & 15, code = 0;  // bit P*2 + D of t
  for (int i = 0; i < 8; ++i)
    if (t >> ((i >> 2) << 1 | (i & 1)) & 1) code |= 1u << i;
  return code;
}

// What a brush puts at each pixel.
struct Paint {
  bool none = false;  // the null brush
  const Brush* brush = nullptr;  // nullptr: solid colour
  uint32_t colour = 0;  // solid colour; hatch lines; monochrome pattern 0 bits
  uint32_t back = 0;    // hatch background; monochrome pattern 1 bits
  bool clear_back = false;  // hatch background left as it is
  int org_x = 0, org_y = 0;  // the brush origin on the surface
  // The pixel at surface point (x, y); false where nothing is drawn.
  bool at(const Surface& s, int x, int y, uint32_t& out) const;
};
Paint paint_of(const Canvas& c, const Brush* b);
Paint solid_paint(const Surface& s, COLORREF colour);

// Fills the device rectangle r with the paint through a ROP3 index.
void fill_rect(const Canvas& c, const RECT& r, const Paint& p, unsigned code);
// The one-pixel outline of the device rectangle r, each pixel once.
void frame_rect(const Canvas& c, const RECT& r, const Paint& p, unsigned code);
// One pixel at a surface point inside the clip, through a ROP3 index.
void plot(const Canvas& c, int x, int y, uint32_t pen, unsigned code);

// The brush for a FillRect argument: a handle, or a system colour index + 1.
Brush* brush_arg(HBRUSH hbr);

}  // namespace kvgdi
