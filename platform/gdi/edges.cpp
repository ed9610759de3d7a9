// DrawEdge and DrawFocusRect.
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

}  // namespace

Paint sys_paint(const Canvas& c, int index) { return solid_paint(c.s, GetSysColor(index)); }

void edge_rect(const Canvas* c, RECT& d, UINT edge, UINT flags) {
  if (edge & BDR_OUTER) ring(c, d, ring_colours(true, edge & BDR_RAISEDOUTER, flags), flags);
  if (edge & BDR_INNER) ring(c, d, ring_colours(false, edge & BDR_RAISEDINNER, flags), flags);
  if (c && (flags & BF_MIDDLE))
    fill_rect(*c, d, sys_paint(*c, flags & (BF_MONO | BF_FLAT) ? COLOR_WINDOW : COLOR_BTNFACE), 0xF0);
}

}  // namespace kvgdi

using namespace kvgdi;

BOOL WINAPI DrawEdge(HDC hdc, LPRECT qrc, UINT edge, UINT grfFlags) {
  Lock lock(gdi_mutex());
  Dc* dc = find_dc(hdc);
  if (!dc || !qrc) return FALSE;
  // UNFINISHED: BF_DIAGONAL edges.
  Canvas c;
  RECT d = to_device(dc, *qrc), inside = d;
  edge_rect(open_canvas(dc, c) ? &c : nullptr, inside, edge, grfFlags);
  if (grfFlags & BF_ADJUST)
    *qrc = RECT{qrc->left + inside.left - d.left, qrc->top + inside.top - d.top, qrc->right + inside.right - d.right,
                qrc->bottom + inside.bottom - d.bottom};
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
