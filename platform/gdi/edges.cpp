// DrawEdge and DrawFocusRect.
#include <stdint.h>

#include <algorithm>
#include <vector>

#include "canvas.h"
#include "edges.h"
#include "syscolor.h"

namespace kvgdi {
namespace {

struct EdgeColours {
  int lt, rb;  // system colour indices of the top-left and bottom-right lines
};

// The colours of one ring: outer or inner, raised or sunken, by the style flags.
EdgeColours ring_colours(bool outer, bool raised, UINT flags) {
  if (flags & BF_MONO) return outer ? EdgeColours{COLOR_WINDOWFRAME, COLOR_WINDOWFRAME} : EdgeColours{COLOR_WINDOW, COLOR_WINDOW};
  if (flags & BF_FLAT) return outer ? EdgeColours{COLOR_BTNSHADOW, COLOR_BTNSHADOW} : EdgeColours{COLOR_BTNFACE, COLOR_BTNFACE};
  bool soft = flags & BF_SOFT;
  if (raised)
    return outer ? EdgeColours{soft ? COLOR_BTNHIGHLIGHT : COLOR_3DLIGHT, COLOR_3DDKSHADOW}
                 : EdgeColours{soft ? COLOR_3DLIGHT : COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW};
  return outer ? EdgeColours{soft ? COLOR_3DDKSHADOW : COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT}
               : EdgeColours{soft ? COLOR_BTNSHADOW : COLOR_3DDKSHADOW, COLOR_3DLIGHT};
}

// One ring of lines on the sides of flags (drawn when c is given),
// shrinking r by the sides. The bottom-right lines run the whole side; the
// top-left ones stop before the corners those take.
void ring(const Canvas* c, RECT& r, EdgeColours col, UINT flags) {
  if (r.left >= r.right || r.top >= r.bottom) return;
  if (c) {
    Paint lt = sys_paint(*c, col.lt), rb = sys_paint(*c, col.rb);
    if (flags & BF_TOP) fill_rect(*c, RECT{r.left, r.top, r.right - 1, r.top + 1}, lt, 0xF0);
    if (flags & BF_LEFT) fill_rect(*c, RECT{r.left, r.top, r.left + 1, r.bottom - 1}, lt, 0xF0);
    if (flags & BF_BOTTOM) fill_rect(*c, RECT{r.left, r.bottom - 1, r.right, r.bottom}, rb, 0xF0);
    if (flags & BF_RIGHT) fill_rect(*c, RECT{r.right - 1, r.top, r.right, r.bottom}, rb, 0xF0);
  }
  if (flags & BF_TOP) ++r.top;
  if (flags & BF_LEFT) ++r.left;
  if (flags & BF_BOTTOM) --r.bottom;
  if (flags & BF_RIGHT) --r.right;
}

int middle_colour(UINT flags) { return flags & (BF_MONO | BF_FLAT) ? COLOR_WINDOW : COLOR_BTNFACE; }

// Whole rings with the middle filled (a button's face), when the rectangle
// lies inside one box of the clip and leaves room inside every ring: each
// pixel is written once, row by row, with the colour the rings' lines and
// the middle drawn one by one give it, without a clipped fill for each line.
// False, drawing nothing, when that does not hold.
bool face_by_rows(const Canvas& c, RECT& d, const EdgeColours* rings, int count, UINT flags) {
  const RECT s = on_surface(c, d);
  if (s.right - s.left <= 2 * count || s.bottom - s.top <= 2 * count) return false;
  int boxes = 0;
  const pixman_box32_t* b = c.clip.boxes(&boxes);
  if (boxes != 1 || b->x1 > s.left || b->y1 > s.top || b->x2 < s.right || b->y2 < s.bottom) return false;
  uint32_t lt[2], rb[2];
  for (int k = 0; k < count; ++k) {
    lt[k] = SolidOp(0xF0, sys_paint(c, rings[k].lt).colour).keep;
    rb[k] = SolidOp(0xF0, sys_paint(c, rings[k].rb).colour).keep;
  }
  const int width = s.right - s.left;
  // The rings' top and bottom lines, each with the sides of the rings
  // outside it. A top line stops before the corner its ring's right side
  // takes.
  for (int k = 0; k < count; ++k) {
    uint32_t* top = c.s.row(s.top + k) + s.left;
    uint32_t* bottom = c.s.row(s.bottom - 1 - k) + s.left;
    for (int j = 0; j < k; ++j) {
      top[j] = bottom[j] = lt[j];
      top[width - 1 - j] = bottom[width - 1 - j] = rb[j];
    }
    SolidOp(0xF0, lt[k]).run(top + k, width - 2 * k - 1);
    top[width - 1 - k] = rb[k];
    SolidOp(0xF0, rb[k]).run(bottom + k, width - 2 * k);
  }
  // The rows of the middle, between every ring's sides.
  const SolidOp middle(0xF0, sys_paint(c, middle_colour(flags)).colour);
  uint32_t* row = c.s.row(s.top + count) + s.left;
  for (int y = s.top + count; y < s.bottom - count; ++y, row += c.s.stride) {
    if (count) {
      row[0] = lt[0];
      row[width - 1] = rb[0];
    }
    if (count == 2) {
      row[1] = lt[1];
      row[width - 2] = rb[1];
    }
    middle.run(row + count, width - 2 * count);
  }
  d = RECT{d.left + count, d.top + count, d.right - count, d.bottom - count};
  return true;
}

// A diagonal edge across d from one corner to the corner its flags name:
// BF_TOP or else the bottom, BF_RIGHT or else the left. Like the outline of
// a rectangle run clockwise, where the lines going up take the top-left
// colours and those going down the bottom-right ones, a diagonal ending at
// the top takes the top-left colours, one ending at the bottom the
// bottom-right ones, and the shape lies on its right-hand side: right of
// the line when it ends at the top, left of it when it ends at the bottom.
// The inner ring runs one pixel further in; BF_MIDDLE fills the shape beyond.
void diagonal(const Canvas& c, const RECT& d, UINT edge, UINT flags) {
  int w = d.right - d.left, h = d.bottom - d.top;
  if (w <= 0 || h <= 0) return;
  bool top = flags & BF_TOP, right = flags & BF_RIGHT;
  int x0 = right ? d.left : d.right - 1, x1 = right ? d.right - 1 : d.left;
  int y0 = top ? d.bottom - 1 : d.top, y1 = top ? d.top : d.bottom - 1;
  int steps = std::max(w, h) - 1, in = top ? 1 : -1;
  // Row by row, the pixel of the outer line furthest into the shape.
  std::vector<int> edge_x((size_t)h, in > 0 ? INT32_MIN : INT32_MAX);
  auto along = [&](int i, int from, int to) {
    return steps ? from + (int)((2LL * i * (to - from) + (to > from ? steps : -steps)) / (2LL * steps)) : from;
  };
  for (int i = 0; i <= steps; ++i) {
    int x = along(i, x0, x1), y = along(i, y0, y1);
    int& e = edge_x[(size_t)(y - d.top)];
    e = in > 0 ? std::max(e, x) : std::min(e, x);
  }
  int rings = 0;
  for (bool outer : {true, false}) {
    UINT part = edge & (outer ? BDR_OUTER : BDR_INNER);
    if (!part) continue;
    EdgeColours col = ring_colours(outer, part & (BDR_RAISEDOUTER | BDR_RAISEDINNER), flags);
    Paint p = sys_paint(c, top ? col.lt : col.rb);
    for (int i = 0; i <= steps; ++i) {
      int x = along(i, x0, x1) + rings * in, y = along(i, y0, y1);
      if (x >= d.left && x < d.right) fill_rect(c, RECT{x, y, x + 1, y + 1}, p, 0xF0);
    }
    ++rings;
  }
  if (!(flags & BF_MIDDLE)) return;
  Paint mid = sys_paint(c, middle_colour(flags));
  for (int y = d.top; y < d.bottom; ++y) {
    int e = edge_x[(size_t)(y - d.top)] + rings * in;
    RECT span = in > 0 ? RECT{std::max<LONG>(e, d.left), y, d.right, y + 1} : RECT{d.left, y, std::min<LONG>(e + 1, d.right), y + 1};
    fill_rect(c, span, mid, 0xF0);
  }
}

}  // namespace

Paint sys_paint(const Canvas& c, int index) { return solid_paint(c.s, GetSysColor(index)); }

void edge_rect(const Canvas* c, RECT& d, UINT edge, UINT flags) {
  if (flags & BF_DIAGONAL) {
    if (c) diagonal(*c, d, edge, flags);
    return;
  }
  if (c && (flags & (BF_RECT | BF_MIDDLE)) == (BF_RECT | BF_MIDDLE)) {
    EdgeColours rings[2];
    int count = 0;
    if (edge & BDR_OUTER) rings[count++] = ring_colours(true, edge & BDR_RAISEDOUTER, flags);
    if (edge & BDR_INNER) rings[count++] = ring_colours(false, edge & BDR_RAISEDINNER, flags);
    if (face_by_rows(*c, d, rings, count, flags)) return;
  }
  if (edge & BDR_OUTER) ring(c, d, ring_colours(true, edge & BDR_RAISEDOUTER, flags), flags);
  if (edge & BDR_INNER) ring(c, d, ring_colours(false, edge & BDR_RAISEDINNER, flags), flags);
  if (c && (flags & BF_MIDDLE)) fill_rect(*c, d, sys_paint(*c, middle_colour(flags)), 0xF0);
}

}  // namespace kvgdi

using namespace kvgdi;

BOOL WINAPI DrawEdge(HDC hdc, LPRECT qrc, UINT edge, UINT grfFlags) {
  Lock lock(gdi_mutex());
  Dc* dc = find_dc(hdc);
  if (!dc || !qrc) return FALSE;
  Canvas c;
  RECT d = to_device(dc, *qrc), inside = d;
  edge_rect(open_canvas(dc, c) ? &c : nullptr, inside, edge, grfFlags);
  if (grfFlags & BF_ADJUST) *qrc = to_logical(dc, inside, *qrc);
  return TRUE;
}

BOOL WINAPI DrawFocusRect(HDC hDC, const RECT* lprc) {
  Lock lock(gdi_mutex());
  Dc* dc = find_dc(hDC);
  if (!dc || !lprc) return FALSE;
  Canvas c;
  if (!open_canvas(dc, c)) return TRUE;
  // Every other pixel of the device grid, inverted by XOR.
  static Brush dots = [] {
    Brush b;
    b.lb.lbStyle = BS_PATTERN;
    b.cell_w = b.cell_h = 2;
    b.cells = {kWhite, 0, 0, kWhite};
    return b;
  }();
  Paint p;
  p.brush = &dots;
  p.org_x = c.ox;
  p.org_y = c.oy;
  frame_rect(c, to_device(dc, *lprc), p, 0x5A);
  return TRUE;
}
