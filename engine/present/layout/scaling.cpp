// The factors that scale borders and fixed lengths with the printer's
// resolution and the zoom, how far each border style reaches outside an
// object's rectangle, and rectangles clamped to 16-bit coordinates.
#include "layout_local.h"
#include "present/api/rzlayout.h"

namespace {

// An unset resolution on either side gives a factor of 1, which also keeps the division away from
// zero. The cast comes before the division, so 300 over 96 is 3.125 and not 3.
double ratio(int16_t device, int16_t screen) { return screen > 0 && device > 0 ? double(device) / screen : 1; }

int32_t clamp16(int64_t v) {
  if (v > 32767) return 32767;
  if (v < -32768) return -32768;
  return static_cast<int32_t>(v);
}

}  // namespace

extern "C" double rzPrintScaleX(const RZ_INSTANCE* in) {
  return rzlayout::printing(in) ? ratio(in->device_dpi_x, in->screen_dpi_x) : 1;
}

extern "C" double rzPrintScaleY(const RZ_INSTANCE* in) {
  return rzlayout::printing(in) ? ratio(in->device_dpi_y, in->screen_dpi_y) : 1;
}

extern "C" double rzPrintScaleMin(const RZ_INSTANCE* in) {
  const double x = rzPrintScaleX(in), y = rzPrintScaleY(in);
  return x < y ? x : y;
}

// A zoom of 0 counts as unset, the same as 100. In print preview the two zooms multiply: 50 and
// 150 give 0.75.
extern "C" double rzZoomFactor(const RZ_INSTANCE* in) {
  double f = in->zoom && in->zoom != 100 ? in->zoom / 100.0 : 1;
  if ((in->state1 & RZ_SF1_PRINT_PREVIEW) && in->preview_zoom && in->preview_zoom != 100)
    f *= in->preview_zoom / 100.0;
  return f;
}

// The fraction is dropped and anything up to 1 becomes 1, so thin lines survive a small zoom; a
// length of 0 also comes back as 1.
extern "C" int32_t rzScaleAtLeastOne(int32_t length, double factor) {
  const double v = length * factor;
  return v <= 1 ? 1 : static_cast<int32_t>(v);
}

// The results are distances outward from each edge, not coordinates. Clearing them first lets
// style 4 set only the bottom and unknown styles reach nowhere.
extern "C" void rzBorderExtents(RZ_INSTANCE* in, int32_t border, RECT* e, POINT* point) {
  const double zoom = rzZoomFactor(in);
  const double fx = zoom * rzPrintScaleX(in), fy = zoom * rzPrintScaleY(in);
  *e = RECT{0, 0, 0, 0};
  switch (border) {
    case 1: *e = RECT{1, 1, rzScaleAtLeastOne(4, fx), rzScaleAtLeastOne(4, fy)}; break;
    case 2: *e = RECT{1, 1, 1, 1}; break;
    case 3: {
      const int32_t x = rzScaleAtLeastOne(GetSystemMetrics(SM_CXFRAME), fx);
      const int32_t y = rzScaleAtLeastOne(GetSystemMetrics(SM_CYFRAME), fy);
      // All four sides take the smaller of the two scaled widths, so the frame stays even when the
      // axes scale differently.
      const int32_t m = x < y ? x : y;
      *e = RECT{m, m, m, m};
      break;
    }
    case 4: e->bottom = 1; break;
    case 5:
    case 6:
    case 7:
    case 8: {
      const int32_t a = rzScaleAtLeastOne(2, fy), b = rzScaleAtLeastOne(2, fx);
      const int32_t n = a < b ? a : b;
      *e = RECT{n, n, n, n};
      break;
    }
    default: break;
  }
  // The point is scaled in place whatever the border style, so passing the same one twice scales
  // it twice.
  if (point) {
    point->x = rzScaleAtLeastOne(point->x, fx);
    point->y = rzScaleAtLeastOne(point->y, fy);
  }
}

extern "C" void rzObjectRectClamp(RZ_INSTANCE* in, int32_t border, const RECT* r, RECT* out) {
  RECT e;
  rzBorderExtents(in, border, &e, nullptr);
  // The copy lets r and out be the same rectangle. The sums are made in 64 bits so that edges near
  // the 32-bit limits reach the clamp without overflowing.
  const RECT src = *r;
  out->left = clamp16(static_cast<int64_t>(src.left) - e.left);
  out->top = clamp16(static_cast<int64_t>(src.top) - e.top);
  out->right = clamp16(static_cast<int64_t>(src.right) + e.right);
  out->bottom = clamp16(static_cast<int64_t>(src.bottom) + e.bottom);
}
