// Region objects: rectangles and their unions, intersections and differences.
#include "region.h"

#include <math.h>
#include <string.h>

#include <vector>

#include "canvas.h"
#include "metafile.h"
#include "stock.h"
#include "errhandlingapi.h"
#include "winerror.h"

namespace kvgdi {

Region::Region(const RECT& rc) {
  pixman_region32_init(&r_);
  set_rect(rc);
}

namespace {

// The box of a rectangle with its corners in order (Windows orders them
// itself); false for an empty one.
bool box_of(const RECT& rc, pixman_box32_t* box) {
  *box = pixman_box32_t{std::min(rc.left, rc.right), std::min(rc.top, rc.bottom), std::max(rc.left, rc.right),
                        std::max(rc.top, rc.bottom)};
  return box->x1 < box->x2 && box->y1 < box->y2;
}

}  // namespace

void Region::set_rect(const RECT& rc) { set_rects(&rc, 1); }

void Region::set_rects(const RECT* rc, int count) {
  pixman_region32_fini(&r_);
  pixman_box32_t one;
  if (count == 1) {
    // Most clips are one rectangle: no list of boxes for it.
    if (box_of(*rc, &one)) pixman_region32_init_rect(&r_, one.x1, one.y1, (unsigned)(one.x2 - one.x1), (unsigned)(one.y2 - one.y1));
    else pixman_region32_init(&r_);
    return;
  }
  std::vector<pixman_box32_t> boxes;
  boxes.reserve(count > 0 ? (size_t)count : 0);
  for (int i = 0; i < count; ++i)
    if (box_of(rc[i], &one)) boxes.push_back(one);
  // One pass over all of them (overlaps allowed), not one union a rectangle:
  // regions made of scan lines have thousands.
  if (boxes.empty()) pixman_region32_init(&r_);
  else pixman_region32_init_rects(&r_, boxes.data(), (int)boxes.size());
}

RECT Region::box() const {
  if (empty()) return RECT{0, 0, 0, 0};
  const pixman_box32_t* b = pixman_region32_extents(&r_);
  return RECT{b->x1, b->y1, b->x2, b->y2};
}

void Region::combine(const Region& o, int mode) {
  switch (mode) {
    case RGN_AND: intersect(o); break;
    case RGN_OR: unite(o); break;
    case RGN_DIFF: subtract(o); break;
    case RGN_XOR: {
      Region both = *this;
      both.intersect(o);
      unite(o);
      subtract(both);
      break;
    }
  }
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
  if (iMode != RGN_COPY) out.combine(b->rgn, iMode);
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

namespace {

// The ROP3 index that stands for "the DC's binary raster operation".
constexpr int kDcRop2 = -1;

// Draws a region (logical units) with a brush through a ROP3 index; with a
// frame size (logical units) only the frame inside the region's edges.
BOOL draw_region(HDC hdc, HRGN hrgn, Brush* (*brush)(Dc*, HBRUSH), HBRUSH hbr, int code, int frame_w = 0,
                 int frame_h = 0) {
  Lock lock(gdi_mutex());
  Dc* dc = find_dc(hdc);
  RegionObj* r = find_rgn(hrgn);
  Brush* b = dc ? brush(dc, hbr) : nullptr;
  if (!dc || !r || !b) return FALSE;
  Canvas c;
  if (!open_canvas(dc, c)) return TRUE;
  Region area = to_device(dc, r->rgn);
  if (frame_w > 0) {
    // The frame is what the region loses when it shrinks by the frame's
    // width from the left and the right and by its height from above and below.
    int w = std::max(1, width_to_device(dc, frame_w)), h = std::max(1, height_to_device(dc, frame_h));
    Region inner = area;
    for (POINT d : {POINT{w, 0}, POINT{-w, 0}, POINT{0, h}, POINT{0, -h}}) {
      Region moved = area;
      moved.offset(d.x, d.y);
      inner.intersect(moved);
    }
    area.subtract(inner);
  }
  Paint p = paint_of(c, b);
  unsigned rop = code == kDcRop2 ? rop3_of_rop2(dc->st.rop2) : (unsigned)code;
  int n = 0;
  const pixman_box32_t* boxes = area.boxes(&n);
  for (int i = 0; i < n; ++i) fill_rect(c, RECT{boxes[i].x1, boxes[i].y1, boxes[i].x2, boxes[i].y2}, p, rop);
  return TRUE;
}

Brush* given_brush(Dc*, HBRUSH hbr) { return brush_arg(hbr); }
Brush* selected_brush(Dc* dc, HBRUSH) { return dc->st.brush; }
// Inverting takes no brush: any paint does for a code without the pattern.
Brush* any_brush(Dc*, HBRUSH) { return static_cast<Brush*>(stock_object(BLACK_BRUSH)); }

constexpr int kPatCopy = 0xF0, kDstInvert = 0x55;

}  // namespace

BOOL WINAPI FillRgn(HDC hdc, HRGN hrgn, HBRUSH hbr) {
  if (MetaDc* m = find_meta(hdc)) return meta_region(m, META_FILLREGION, hrgn, hbr, 0, 0);
  return draw_region(hdc, hrgn, given_brush, hbr, kPatCopy);
}
BOOL WINAPI PaintRgn(HDC hdc, HRGN hrgn) {
  if (MetaDc* m = find_meta(hdc)) return meta_region(m, META_PAINTREGION, hrgn, nullptr, 0, 0);
  return draw_region(hdc, hrgn, selected_brush, nullptr, kDcRop2);
}
BOOL WINAPI InvertRgn(HDC hdc, HRGN hrgn) {
  if (MetaDc* m = find_meta(hdc)) return meta_region(m, META_INVERTREGION, hrgn, nullptr, 0, 0);
  return draw_region(hdc, hrgn, any_brush, nullptr, kDstInvert);
}

BOOL WINAPI FrameRgn(HDC hdc, HRGN hrgn, HBRUSH hbr, int w, int h) {
  if (w <= 0 || h <= 0) return FALSE;
  if (MetaDc* m = find_meta(hdc)) return meta_region(m, META_FRAMEREGION, hrgn, hbr, w, h);
  return draw_region(hdc, hrgn, given_brush, hbr, kPatCopy, w, h);
}

DWORD WINAPI GetRegionData(HRGN hrgn, DWORD nCount, LPRGNDATA lpRgnData) {
  Lock lock(gdi_mutex());
  RegionObj* r = find_rgn(hrgn);
  if (!r) return 0;
  int n = 0;
  const pixman_box32_t* boxes = r->rgn.boxes(&n);
  DWORD need = sizeof(RGNDATAHEADER) + (DWORD)n * sizeof(RECT);
  if (!lpRgnData) return need;
  if (nCount < need) return 0;
  RGNDATAHEADER& h = lpRgnData->rdh;
  h.dwSize = sizeof(RGNDATAHEADER);
  h.iType = RDH_RECTANGLES;
  h.nCount = (DWORD)n;
  h.nRgnSize = (DWORD)n * sizeof(RECT);
  h.rcBound = r->rgn.box();
  RECT* out = (RECT*)lpRgnData->Buffer;
  for (int i = 0; i < n; ++i) out[i] = RECT{boxes[i].x1, boxes[i].y1, boxes[i].x2, boxes[i].y2};
  return nCount;
}

HRGN WINAPI ExtCreateRegion(const XFORM* lpx, DWORD nCount, const RGNDATA* lpData) {
  // Region data comes from outside: the header and every rectangle must
  // lie inside the nCount bytes given.
  const RGNDATAHEADER* h = lpData ? &lpData->rdh : nullptr;
  bool ok = h && nCount >= sizeof(RGNDATAHEADER) && h->iType == RDH_RECTANGLES &&
            h->dwSize >= sizeof(RGNDATAHEADER) && h->dwSize <= nCount &&
            h->nCount <= (nCount - h->dwSize) / sizeof(RECT);
  // UNFINISHED: rotated and sheared transforms, which make polygon regions.
  ok = ok && (!lpx || (lpx->eM12 == 0 && lpx->eM21 == 0));
  if (!ok) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::vector<RECT> rects(h->nCount);
  if (!rects.empty()) memcpy(rects.data(), (const char*)lpData + h->dwSize, rects.size() * sizeof(RECT));
  if (lpx)
    for (RECT& rc : rects) {
      auto x = [&](LONG v) { return (LONG)lround(v * (double)lpx->eM11 + lpx->eDx); };
      auto y = [&](LONG v) { return (LONG)lround(v * (double)lpx->eM22 + lpx->eDy); };
      rc = RECT{x(rc.left), y(rc.top), x(rc.right), y(rc.bottom)};
    }
  Lock lock(gdi_mutex());
  RegionObj* r = new RegionObj;
  r->rgn.set_rects(rects.data(), (int)rects.size());
  return (HRGN)open_handle(r);
}
