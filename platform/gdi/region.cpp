// Region objects: rectangles and their unions, intersections and differences.
#include "region.h"

#include "canvas.h"
#include "errhandlingapi.h"
#include "winerror.h"

namespace kvgdi {

Region::Region(const RECT& rc) {
  pixman_region32_init(&r_);
  set_rect(rc);
}

void Region::set_rect(const RECT& rc) { set_rects(&rc, 1); }

void Region::set_rects(const RECT* rc, int count) {
  pixman_region32_clear(&r_);
  for (int i = 0; i < count; ++i) {
    // Windows orders the corners itself.
    int x0 = std::min(rc[i].left, rc[i].right), x1 = std::max(rc[i].left, rc[i].right);
    int y0 = std::min(rc[i].top, rc[i].bottom), y1 = std::max(rc[i].top, rc[i].bottom);
    if (x0 < x1 && y0 < y1) pixman_region32_union_rect(&r_, &r_, x0, y0, x1 - x0, y1 - y0);
  }
}

RECT Region::box() const {
  if (empty()) return RECT{0, 0, 0, 0};
  const pixman_box32_t* b = pixman_region32_extents(&r_);
  return RECT{b->x1, b->y1, b->x2, b->y2};
}

int Region::kind() const {
  int n = pixman_region32_n_rects(&r_);
  return n == 0 ? NULLREGION : n == 1 ? SIMPLEREGION : COMPLEXREGION;
}

}  // namespace kvgdi

using namespace kvgdi;

namespace {

RegionObj* find_rgn(HRGN h) { return find_as<RegionObj>(h); }

}  // namespace

HRGN WINAPI CreateRectRgn(int x1, int y1, int x2, int y2) {
  Lock lock(gdi_mutex());
  RegionObj* r = new RegionObj;
  r->rgn.set_rect(RECT{x1, y1, x2, y2});
  return (HRGN)open_handle(r);
}

HRGN WINAPI CreateRectRgnIndirect(const RECT* lprect) {
  if (!lprect) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return CreateRectRgn(lprect->left, lprect->top, lprect->right, lprect->bottom);
}

BOOL WINAPI SetRectRgn(HRGN hrgn, int left, int top, int right, int bottom) {
  Lock lock(gdi_mutex());
  RegionObj* r = find_rgn(hrgn);
  if (!r) return FALSE;
  r->rgn.set_rect(RECT{left, top, right, bottom});
  return TRUE;
}

int WINAPI CombineRgn(HRGN hrgnDst, HRGN hrgnSrc1, HRGN hrgnSrc2, int iMode) {
  Lock lock(gdi_mutex());
  RegionObj* d = find_rgn(hrgnDst);
  RegionObj* a = find_rgn(hrgnSrc1);
  RegionObj* b = iMode == RGN_COPY ? a : find_rgn(hrgnSrc2);
  if (!d || !a || !b || iMode < RGN_AND || iMode > RGN_COPY) return ERROR;
  Region out = a->rgn;
  switch (iMode) {
    case RGN_AND: out.intersect(b->rgn); break;
    case RGN_OR: out.unite(b->rgn); break;
    case RGN_DIFF: out.subtract(b->rgn); break;
    case RGN_XOR: {
      Region both = a->rgn;
      both.intersect(b->rgn);
      out.unite(b->rgn);
      out.subtract(both);
      break;
    }
  }
  d->rgn = out;
  return d->rgn.kind();
}

BOOL WINAPI EqualRgn(HRGN hrgn1, HRGN hrgn2) {
  Lock lock(gdi_mutex());
  RegionObj* a = find_rgn(hrgn1);
  RegionObj* b = find_rgn(hrgn2);
  if (!a || !b) return ERROR;
  return pixman_region32_equal(a->rgn.raw(), b->rgn.raw()) ? TRUE : FALSE;
}

int WINAPI OffsetRgn(HRGN hrgn, int x, int y) {
  Lock lock(gdi_mutex());
  RegionObj* r = find_rgn(hrgn);
  if (!r) return ERROR;
  r->rgn.offset(x, y);
  return r->rgn.kind();
}

int WINAPI GetRgnBox(HRGN hrgn, LPRECT lprc) {
  Lock lock(gdi_mutex());
  RegionObj* r = find_rgn(hrgn);
  if (!r || !lprc) return ERROR;
  *lprc = r->rgn.box();
  return r->rgn.kind();
}

BOOL WINAPI PtInRegion(HRGN hrgn, int x, int y) {
  Lock lock(gdi_mutex());
  RegionObj* r = find_rgn(hrgn);
  return r && r->rgn.contains(x, y);
}

BOOL WINAPI RectInRegion(HRGN hrgn, const RECT* lprect) {
  Lock lock(gdi_mutex());
  RegionObj* r = find_rgn(hrgn);
  if (!r || !lprect) return FALSE;
  Region part(*lprect);
  part.intersect(r->rgn);
  return !part.empty();
}

BOOL WINAPI FillRgn(HDC hdc, HRGN hrgn, HBRUSH hbr) {
  Lock lock(gdi_mutex());
  Dc* dc = find_dc(hdc);
  RegionObj* r = find_rgn(hrgn);
  Brush* b = brush_arg(hbr);
  if (!dc || !r || !b) return FALSE;
  Canvas c;
  if (!open_canvas(dc, c)) return TRUE;
  Paint p = paint_of(c, b);
  int n = 0;
  const pixman_box32_t* boxes = r->rgn.boxes(&n);
  for (int i = 0; i < n; ++i)
    fill_rect(c, to_device(dc, RECT{boxes[i].x1, boxes[i].y1, boxes[i].x2, boxes[i].y2}), p, 0xF0);
  return TRUE;
}
