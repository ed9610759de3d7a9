// Regions of shapes, made by the scan converter the figures are drawn by:
// CreatePolygonRgn, CreatePolyPolygonRgn, CreateEllipticRgn(Indirect) and
// CreateRoundRectRgn.
#include <pixman.h>

#include "errhandlingapi.h"
#include "region.h"
#include "spans.h"
#include "winerror.h"

using namespace kvgdi;

namespace {

// Shape regions are made within 65536 pixels of the origin each way, far
// beyond any surface, so that a shape of absurd size costs no more.
constexpr RECT kRegionLimit{-65536, -65536, 65536, 65536};

HRGN region_of(const Spans& s) {
  std::vector<pixman_box32_t> boxes;
  s.each([&](int y, int x0, int x1) { boxes.push_back(pixman_box32_t{x0, y, x1, y + 1}); });
  pixman_region32_t made;
  if (!pixman_region32_init_rects(&made, boxes.data(), (int)boxes.size())) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  Lock lock(gdi_mutex());
  RegionObj* r = new RegionObj;
  pixman_region32_copy(r->rgn.raw(), &made);
  pixman_region32_fini(&made);
  return (HRGN)open_handle(r);
}

RECT ordered(int x1, int y1, int x2, int y2) {
  return RECT{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

}  // namespace

HRGN WINAPI CreatePolyPolygonRgn(const POINT* pptl, const INT* pc, int cPoly, int iMode) {
  if (!pptl || !pc || cPoly < 1 || (iMode != ALTERNATE && iMode != WINDING)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  for (int i = 0; i < cPoly; ++i)
    if (pc[i] < 2) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
  return region_of(polygon_spans(pptl, pc, cPoly, iMode, kRegionLimit));
}

HRGN WINAPI CreatePolygonRgn(const POINT* pptl, int cPoint, int iMode) {
  return CreatePolyPolygonRgn(pptl, &cPoint, 1, iMode);
}

HRGN WINAPI CreateEllipticRgn(int x1, int y1, int x2, int y2) {
  return region_of(ellipse_spans(ordered(x1, y1, x2, y2), kRegionLimit));
}

HRGN WINAPI CreateEllipticRgnIndirect(const RECT* lprect) {
  if (!lprect) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return CreateEllipticRgn(lprect->left, lprect->top, lprect->right, lprect->bottom);
}

HRGN WINAPI CreateRoundRectRgn(int x1, int y1, int x2, int y2, int w, int h) {
  return region_of(round_rect_spans(ordered(x1, y1, x2, y2), abs(w), abs(h), kRegionLimit));
}
