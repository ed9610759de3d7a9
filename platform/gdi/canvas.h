// The drawing core: a DC's surface with its effective clip, spans clipped
// to it and written through the raster operations, the pixels of brushes,
// and the block transfer under BitBlt, MaskBlt and the stretching calls.
#pragma once
#include <algorithm>

#include "dc.h"
#include "spans.h"

namespace kvgdi {

struct Canvas {
  Surface s;
  Region clip;  // surface coordinates, inside the surface
  int ox = 0, oy = 0;  // device point (0,0) on the surface
  Dc* dc = nullptr;
};

// The surface a DC draws on and where its device point (0,0) lies there;
// false without one.
bool dc_surface(const Dc* dc, Surface& s, POINT& origin);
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

// A ternary raster operation by index (bits 16-23 of a ROP3 code): the
// result bit is bit P*4 + S*2 + D of the index, for all 24 bits at once.
// Expanded by pattern and source into, for each of their four bit pairs,
// the destination's function: keep ^ (D & flip).
struct Rop3 {
  explicit Rop3(unsigned code) {
    for (int ps = 0; ps < 4; ++ps) {
      keep[ps] = code >> (ps * 2) & 1 ? ~0u : 0u;
      flip[ps] = keep[ps] ^ (code >> (ps * 2 + 1) & 1 ? ~0u : 0u);
    }
  }
  uint32_t operator()(uint32_t p, uint32_t s, uint32_t d) const {
    uint32_t g0 = keep[0] ^ (d & flip[0]), g1 = keep[1] ^ (d & flip[1]);
    uint32_t g2 = keep[2] ^ (d & flip[2]), g3 = keep[3] ^ (d & flip[3]);
    return ((p & ((s & g3) | (~s & g2))) | (~p & ((s & g1) | (~s & g0)))) & 0xFFFFFF;
  }
  uint32_t keep[4], flip[4];
};
inline uint32_t rop3(unsigned code, uint32_t p, uint32_t s, uint32_t d) { return Rop3(code)(p, s, d); }
// The ROP3 index that does what binary raster operation r2 (R2_*) does
// with the pattern as the pen, whatever the source.
inline unsigned rop3_of_rop2(int r2) {
  unsigned t = (unsigned)(r2 - 1) & 15, code = 0;  // bit P*2 + D of t
  for (int i = 0; i < 8; ++i)
    if (t >> ((i >> 2) << 1 | (i & 1)) & 1) code |= 1u << i;
  return code;
}
inline bool rop_uses_source(unsigned code) { return (code >> 2 & 0x33) != (code & 0x33); }
inline bool rop_uses_pattern(unsigned code) { return (code >> 4 & 0x0F) != (code & 0x0F); }

// A code with a one-colour pattern p and no source, as a function of the
// destination alone: keep ^ (D & flip).
struct SolidOp {
  SolidOp(unsigned code, uint32_t p);
  void run(uint32_t* d, int n) const;
  uint32_t keep, flip;
};

// n destination pixels d through index code with the source pixels s
// (nullptr: all 0) and the pattern pixels p (nullptr: pconst for all).
// rop_row takes the fast path of a code that has one; both give the same.
void rop_row(unsigned code, uint32_t* d, const uint32_t* s, const uint32_t* p, uint32_t pconst, int n);
void rop_row_generic(unsigned code, uint32_t* d, const uint32_t* s, const uint32_t* p, uint32_t pconst, int n);

// What a brush puts at each pixel.
struct Paint {
  bool none = false;  // the null brush
  const Brush* brush = nullptr;  // nullptr: solid colour
  uint32_t colour = 0;  // solid colour; hatch lines; monochrome pattern 0 bits
  uint32_t back = 0;    // hatch background; monochrome pattern 1 bits
  bool clear_back = false;  // hatch background left as it is
  int org_x = 0, org_y = 0;  // the brush origin on the surface
  // The n pixels from surface point (x, y) rightwards; keep[i] (when given)
  // is 0 where nothing is drawn. False when every pixel is drawn.
  bool fetch(const Surface& s, int x, int y, int n, uint32_t* out, uint8_t* keep) const;
};
Paint paint_of(const Canvas& c, const Brush* b);
Paint solid_paint(const Surface& s, COLORREF colour);

// The span writer: pixels [x0, x1) of surface row y that lie inside the
// clip, through a ROP3 index with the paint as the pattern.
void write_span(const Canvas& c, int y, int x0, int x1, const Paint& p, unsigned code);
// Every pixel of the set (device units) once.
void draw_spans(const Canvas& c, const Spans& set, const Paint& p, unsigned code);
// Fills the device rectangle r with the paint through a ROP3 index.
void fill_rect(const Canvas& c, const RECT& r, const Paint& p, unsigned code);
// The one-pixel outline of the device rectangle r, each pixel once.
void frame_rect(const Canvas& c, const RECT& r, const Paint& p, unsigned code);
// One pixel at a surface point inside the clip, through a ROP3 index.
void plot(const Canvas& c, int x, int y, uint32_t pen, unsigned code);

// The BitBlt core. Writes the w x h block of src whose top left is surface
// point (sx, sy) to device point (x, y) of the canvas through the ternary
// raster operation rop (bits 16-23 its index), the DC's brush being the
// pattern. Only pixels inside the clip and taken from inside src change.
// src_back is the source DC's background colour: a colour source drawn on
// a monochrome canvas is white where it equals it, black elsewhere; a
// monochrome source on a colour canvas draws 0 in the DC's text colour and
// 1 in its background colour. src may be the canvas's own surface.
void blit_surface(const Canvas& c, int x, int y, int w, int h, const Surface& src, int sx, int sy, COLORREF src_back,
                  DWORD rop);
// The same through a monochrome mask whose point (mx, my) goes with the
// block's top left: its 1 (white) pixels take index fore, its 0 pixels and
// those outside it index back.
void blit_masked(const Canvas& c, int x, int y, int w, int h, const Surface* src, int sx, int sy, COLORREF src_back,
                 const Surface& mask, int mx, int my, unsigned fore, unsigned back);

// A pixel of a picture that has nothing to draw.
constexpr uint32_t kAbsent = 0xFF000000u;
// The stretching core: fills pic with what the pixels of a w x h block show,
// from its point (ox, oy) on, of the block (sx, sy, sw, sh) of src (sizes
// positive), mirrored by flip_x and flip_y; the source pixels a block pixel
// covers are merged by the stretch mode, kAbsent where none lies in src.
void stretch_sample(const Surface& src, long long sx, long long sy, long long sw, long long sh, bool flip_x,
                    bool flip_y, long long w, long long h, long long ox, long long oy, int mode, const Surface& pic);

// The brush for a FillRect argument: a handle, or a system colour index + 1.
Brush* brush_arg(HBRUSH hbr);

}  // namespace kvgdi
