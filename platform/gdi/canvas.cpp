// The canvas of a DC and the pixel operations every primitive writes through.
#include "canvas.h"

#include "syscolor.h"
#include "winsurface.h"

namespace kvgdi {

bool open_canvas(Dc* dc, Canvas& c) {
  c.dc = dc;
  if (dc->win && dc->win->refresh) dc->win->refresh(*dc->win);
  if (dc->win) {
    c.s = dc->win->surface();
    c.ox = dc->origin.x;
    c.oy = dc->origin.y;
  } else if (dc->st.bitmap) {
    c.s = dc->st.bitmap->surface;
  } else {
    return false;
  }
  c.clip.set_rect(RECT{0, 0, c.s.width, c.s.height});
  if (dc->win) c.clip.intersect(dc->win_clip);
  if (dc->st.has_clip) {
    Region user = dc->st.clip;
    user.offset(c.ox, c.oy);
    c.clip.intersect(user);
  }
  return !c.clip.empty();
}

bool Paint::at(const Surface& s, int x, int y, uint32_t& out) const {
  if (!brush) {
    out = colour;
    return true;
  }
  int cx = (x - org_x) % brush->cell_w, cy = (y - org_y) % brush->cell_h;
  if (cx < 0) cx += brush->cell_w;
  if (cy < 0) cy += brush->cell_h;
  uint32_t v = brush->cells[cy * brush->cell_w + cx];
  if (brush->lb.lbStyle == BS_HATCHED) {
    if (!v && clear_back) return false;
    out = v ? colour : back;
  } else if (brush->mono_cells) {
    out = v ? back : colour;
  } else {
    out = s.mono ? to_mono(v) : v;
  }
  return true;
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

void fill_rect(const Canvas& c, const RECT& r, const Paint& p, unsigned code) {
  if (p.none) return;
  RECT sr = on_surface(c, r);
  if (!p.brush && (code == 0xF0 || code == 0x00 || code == 0xFF)) {
    uint32_t v = code == 0xF0 ? p.colour : code ? kWhite : 0;
    for_spans(c, sr, [&](uint32_t* row, int, int x0, int x1) { std::fill(row + x0, row + x1, v); });
    return;
  }
  for_spans(c, sr, [&](uint32_t* row, int y, int x0, int x1) {
    for (int x = x0; x < x1; ++x) {
      uint32_t pv;
      if (p.at(c.s, x, y, pv)) row[x] = rop3(code, pv, 0, row[x]);
    }
  });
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
