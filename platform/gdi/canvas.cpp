// The canvas of a DC, the pixels of brushes and the span writer that every
// primitive writes through.
#include "canvas.h"

#include "syscolor.h"
#include "winsurface.h"

namespace kvgdi {

bool dc_surface(const Dc* dc, Surface& s, POINT& origin) {
  origin = POINT{0, 0};
  // The screen's surface is composed afresh before it is drawn on or read.
  if (dc->win && dc->win->refresh) dc->win->refresh(*dc->win);
  if (dc->win) {
    s = dc->win->surface();
    origin = dc->origin;
  } else if (dc->st.bitmap) {
    s = dc->st.bitmap->surface;
  } else {
    return false;
  }
  return true;
}

bool open_canvas(Dc* dc, Canvas& c) {
  c.dc = dc;
  POINT o;
  if (!dc_surface(dc, c.s, o)) return false;
  c.ox = o.x;
  c.oy = o.y;
  c.clip.set_rect(RECT{0, 0, c.s.width, c.s.height});
  if (dc->win) c.clip.intersect(dc->win_clip);
  if (dc->st.has_clip) {
    Region user = dc->st.clip;
    user.offset(c.ox, c.oy);
    c.clip.intersect(user);
  }
  return !c.clip.empty();
}

namespace {

int wrap(int v, int n) {
  int r = v % n;
  return r < 0 ? r + n : r;
}

}  // namespace

bool Paint::fetch(const Surface& s, int x, int y, int n, uint32_t* out, uint8_t* keep) const {
  if (!brush) {
    std::fill(out, out + n, colour);
    return false;
  }
  const int w = brush->cell_w;
  const uint32_t* cells = brush->cells.data() + (size_t)wrap(y - org_y, brush->cell_h) * w;
  int cx = wrap(x - org_x, w);
  bool hatch = brush->lb.lbStyle == BS_HATCHED, holes = hatch && clear_back;
  // The cell row from cx on, again and again, each kind of brush its own
  // loop.
  for (int i = 0; i < n; cx = 0) {
    int k = std::min(w - cx, n - i);
    const uint32_t* v = cells + cx;
    uint32_t* o = out + i;
    if (hatch) {
      for (int j = 0; j < k; ++j) o[j] = v[j] ? colour : back;
      if (keep)
        for (int j = 0; j < k; ++j) keep[i + j] = v[j] || !clear_back;
    } else if (brush->mono_cells) {
      for (int j = 0; j < k; ++j) o[j] = v[j] ? back : colour;
    } else if (s.mono) {
      for (int j = 0; j < k; ++j) o[j] = to_mono(v[j]);
    } else {
      for (int j = 0; j < k; ++j) o[j] = v[j] & 0xFFFFFF;
    }
    i += k;
  }
  if (keep && !holes) std::fill(keep, keep + n, 1);
  return holes;
}

Paint paint_of(const Canvas& c, const Brush* b) {
  Paint p;
  if (!b || b->lb.lbStyle == BS_NULL) {
    p.none = true;
    return p;
  }
  const DcState& st = c.dc->st;
  p.org_x = st.brush_org.x + c.ox;
  p.org_y = st.brush_org.y + c.oy;
  if (b->lb.lbStyle == BS_SOLID) {
    p.colour = pixel_for(c.s, b->lb.lbColor);
    return p;
  }
  p.brush = b;
  if (b->lb.lbStyle == BS_HATCHED) {
    p.colour = pixel_for(c.s, b->lb.lbColor);
    p.back = pixel_for(c.s, st.bk);
    p.clear_back = st.bk_mode == TRANSPARENT;
  } else {
    p.colour = pixel_for(c.s, st.text);
    p.back = pixel_for(c.s, st.bk);
  }
  return p;
}

Paint solid_paint(const Surface& s, COLORREF colour) {
  Paint p;
  p.colour = pixel_for(s, colour);
  return p;
}

namespace {

constexpr uint32_t kMask = 0xFFFFFF;

// d = op(p, s, d) over n pixels, the pattern from p or pc, the source from s
// when the operation reads it.
template <bool kSource, class Op>
void apply(uint32_t* __restrict d, const uint32_t* __restrict s, const uint32_t* __restrict p, uint32_t pc, int n,
           Op op) {
  if (p) {
#pragma GCC unroll 4
    for (int i = 0; i < n; ++i) d[i] = op(p[i], kSource ? s[i] : 0, d[i]) & kMask;
  } else {
#pragma GCC unroll 4
    for (int i = 0; i < n; ++i) d[i] = op(pc, kSource ? s[i] : 0, d[i]) & kMask;
  }
}

}  // namespace

SolidOp::SolidOp(unsigned code, uint32_t p) {
  // The pattern copy that fills and edges use stores the colour itself.
  if ((code & 0xFF) == 0xF0) {
    keep = p & kMask;
    flip = 0;
    return;
  }
  Rop3 r(code & 0xFF);
  keep = r(p, 0, 0);
  flip = keep ^ r(p, 0, kMask);
}

void SolidOp::run(uint32_t* __restrict d, int n) const {
  if (!flip) {
#pragma GCC unroll 4
    for (int i = 0; i < n; ++i) d[i] = keep;
  } else if (flip == kMask && !keep) {
    for (int i = 0; i < n; ++i) d[i] &= kMask;
  } else {
    for (int i = 0; i < n; ++i) d[i] = (keep ^ (d[i] & flip)) & kMask;
  }
}

void rop_row_generic(unsigned code, uint32_t* d, const uint32_t* s, const uint32_t* p, uint32_t pconst, int n) {
  Rop3 r(code & 0xFF);
  if (s)
    apply<true>(d, s, p, pconst, n, r);
  else
    apply<false>(d, s, p, pconst, n, r);
}

void rop_row(unsigned code, uint32_t* d, const uint32_t* s, const uint32_t* p, uint32_t pconst, int n) {
  using U = uint32_t;
  code &= 0xFF;
  if (!p && !(s && rop_uses_source(code))) {
    // The pattern is one colour and the source is not read.
    SolidOp(code, pconst).run(d, n);
    return;
  }
  if (s) {
    switch (code) {
      case 0xCC: apply<true>(d, s, p, pconst, n, [](U, U sv, U) { return sv; }); return;
      case 0x33: apply<true>(d, s, p, pconst, n, [](U, U sv, U) { return ~sv; }); return;
      case 0x88: apply<true>(d, s, p, pconst, n, [](U, U sv, U dv) { return sv & dv; }); return;
      case 0xEE: apply<true>(d, s, p, pconst, n, [](U, U sv, U dv) { return sv | dv; }); return;
      case 0x66: apply<true>(d, s, p, pconst, n, [](U, U sv, U dv) { return sv ^ dv; }); return;
      case 0x44: apply<true>(d, s, p, pconst, n, [](U, U sv, U dv) { return sv & ~dv; }); return;
      case 0x22: apply<true>(d, s, p, pconst, n, [](U, U sv, U dv) { return ~sv & dv; }); return;
      case 0xBB: apply<true>(d, s, p, pconst, n, [](U, U sv, U dv) { return ~sv | dv; }); return;
      case 0x11: apply<true>(d, s, p, pconst, n, [](U, U sv, U dv) { return ~(sv | dv); }); return;
      case 0xC0: apply<true>(d, s, p, pconst, n, [](U pv, U sv, U) { return pv & sv; }); return;
      case 0xB8: apply<true>(d, s, p, pconst, n, [](U pv, U sv, U dv) { return pv ^ (sv & (pv ^ dv)); }); return;
      case 0xE2: apply<true>(d, s, p, pconst, n, [](U pv, U sv, U dv) { return dv ^ (sv & (pv ^ dv)); }); return;
    }
  }
  switch (code) {
    case 0xF0: apply<false>(d, s, p, pconst, n, [](U pv, U, U) { return pv; }); return;
    case 0x5A: apply<false>(d, s, p, pconst, n, [](U pv, U, U dv) { return pv ^ dv; }); return;
    case 0xA0: apply<false>(d, s, p, pconst, n, [](U pv, U, U dv) { return pv & dv; }); return;
    case 0xFA: apply<false>(d, s, p, pconst, n, [](U pv, U, U dv) { return pv | dv; }); return;
    case 0x0A: apply<false>(d, s, p, pconst, n, [](U pv, U, U dv) { return ~pv & dv; }); return;
  }
  rop_row_generic(code, d, s, p, pconst, n);
}

void write_span(const Canvas& c, int y, int x0, int x1, const Paint& p, unsigned code) {
  if (p.none || y < 0 || y >= c.s.height) return;
  int n = 0;
  const pixman_box32_t* b = c.clip.boxes(&n);
  uint32_t* row = c.s.row(y);
  uint32_t pat[256], tmp[256];
  uint8_t keep[256];
  for (int i = 0; i < n; ++i) {
    if (y < b[i].y1 || y >= b[i].y2) continue;
    int a = std::max<int>(x0, b[i].x1), e = std::min<int>(x1, b[i].x2);
    if (!p.brush) {
      if (a < e) SolidOp(code, p.colour).run(row + a, e - a);
      continue;
    }
    for (; a < e; a += 256) {
      int len = std::min(e - a, 256);
      if (!p.fetch(c.s, a, y, len, pat, keep)) {
        rop_row(code, row + a, nullptr, pat, 0, len);
        continue;
      }
      std::copy(row + a, row + a + len, tmp);
      rop_row(code, tmp, nullptr, pat, 0, len);
      for (int k = 0; k < len; ++k)
        if (keep[k]) row[a + k] = tmp[k];
    }
  }
}

void draw_spans(const Canvas& c, const Spans& set, const Paint& p, unsigned code) {
  set.each([&](int y, int x0, int x1) { write_span(c, y + c.oy, x0 + c.ox, x1 + c.ox, p, code); });
}

void fill_rect(const Canvas& c, const RECT& r, const Paint& p, unsigned code) {
  if (p.none) return;
  RECT sr = on_surface(c, r);
  if (!p.brush) {
    SolidOp op(code, p.colour);
    // A column of one colour (the sides of frames and edges) stores its
    // pixels here, without a call a row.
    if (!op.flip && sr.right - sr.left == 1) {
      for_spans(c, sr, [&](uint32_t* row, int, int x0, int) { row[x0] = op.keep; });
      return;
    }
    for_spans(c, sr, [&](uint32_t* row, int, int x0, int x1) { op.run(row + x0, x1 - x0); });
    return;
  }
  int y0 = std::max<int>(sr.top, 0), y1 = std::min<int>(sr.bottom, c.s.height);
  for (int y = y0; y < y1; ++y) write_span(c, y, sr.left, sr.right, p, code);
}

void frame_rect(const Canvas& c, const RECT& r, const Paint& p, unsigned code) {
  if (r.left >= r.right || r.top >= r.bottom) return;
  fill_rect(c, RECT{r.left, r.top, r.right, r.top + 1}, p, code);
  if (r.bottom - r.top == 1) return;
  fill_rect(c, RECT{r.left, r.bottom - 1, r.right, r.bottom}, p, code);
  fill_rect(c, RECT{r.left, r.top + 1, r.left + 1, r.bottom - 1}, p, code);
  if (r.right - r.left > 1) fill_rect(c, RECT{r.right - 1, r.top + 1, r.right, r.bottom - 1}, p, code);
}

void plot(const Canvas& c, int x, int y, uint32_t pen, unsigned code) {
  if (!c.clip.contains(x, y)) return;
  uint32_t* px = c.s.row(y) + x;
  *px = rop3(code, pen, 0, *px);
}

Brush* brush_arg(HBRUSH hbr) {
  uintptr_t v = (uintptr_t)hbr;
  if (v >= 1 && v <= KV_SYSCOLOR_COUNT) return syscolor_brush((int)v - 1);
  return find_as<Brush>(hbr);
}

}  // namespace kvgdi
