// Least forms of the border extents and print scales of the layout: the
// extents of each border style at the screen's scale, with the zoom.
#include "pending.h"

namespace {

// Zoom values of 0 and 100 both count as unscaled. The two zooms multiply, so a zoom of 50
// previewed at 200 gives 0.5 * 2 = 1.0.
double zoom_factor(const RZ_INSTANCE* in) {
  double f = in->zoom && in->zoom != 100 ? in->zoom / 100.0 : 1.0;
  if ((in->state1 & RZ_SF1_PRINT_PREVIEW) && in->preview_zoom && in->preview_zoom != 100) f *= in->preview_zoom / 100.0;
  return f;
}

// Cuts the fraction off rather than rounding, and keeps a floor of 1 so that a thin side doesn't
// vanish when zoomed out: 4 at 0.5 gives 2, while 4 at 0.2 is 0.8 and gives 1.
int32_t at_least_one(int32_t length, double factor) {
  const double v = length * factor;
  return v <= 1 ? 1 : static_cast<int32_t>(v);
}

// Printer dots per inch over the screen's while drawing for a printer.
double printer_ratio(const RZ_INSTANCE* in, bool across) {
  if (!(in->state1 & RZ_SF1_PRINTER_DC)) return 1.0;
  const int device = across ? in->device_dpi_x : in->device_dpi_y, screen = across ? in->screen_dpi_x : in->screen_dpi_y;
  // A resolution not above 0 on either side falls back to 1.0, which also keeps the division from
  // meeting a zero.
  return screen > 0 && device > 0 ? static_cast<double>(device) / screen : 1.0;
}

}  // namespace

// PENDING: layout
extern "C" double rzPrintScaleMin(RZ_INSTANCE* in) {
  const double x = printer_ratio(in, true), y = printer_ratio(in, false);
  return x < y ? x : y;
}

// PENDING: layout
extern "C" void rzBorderExtents(RZ_INSTANCE* in, int32_t style, RECT* e, POINT* point) {
  const double fx = zoom_factor(in) * printer_ratio(in, true), fy = zoom_factor(in) * printer_ratio(in, false);
  *e = {0, 0, 0, 0};
  switch (style) {
    case 1: *e = {1, 1, at_least_one(4, fx), at_least_one(4, fy)}; break;
    case 2: *e = {1, 1, 1, 1}; break;
    case 3: {
      const int32_t a = at_least_one(GetSystemMetrics(SM_CXFRAME), fx), b = at_least_one(GetSystemMetrics(SM_CYFRAME), fy);
      // The smaller axis serves all four sides, so the frame stays equally thick when the
      // horizontal and vertical scales differ.
      const int32_t m = a < b ? a : b;
      *e = {m, m, m, m};
      break;
    }
    case 4: e->bottom = 1; break;
    case 5:
    case 6:
    case 7:
    case 8: {
      const int32_t a = at_least_one(2, fy), b = at_least_one(2, fx);
      const int32_t n = a < b ? a : b;
      *e = {n, n, n, n};
      break;
    }
    default: break;
  }
  // The point is scaled in place, so the caller must fill it first; a coordinate of 0 comes back
  // as 1.
  if (point) {
    point->x = at_least_one(point->x, fx);
    point->y = at_least_one(point->y, fy);
  }
}

// PENDING: layout
extern "C" void rzObjectRectClamp(RZ_INSTANCE* in, int32_t style, const RECT* rect, RECT* out) {
  RECT e;
  rzBorderExtents(in, style, &e, nullptr);
  // The sums are made in 64 bits and only then held to the signed 16-bit range, so they can't
  // overflow on the way: a right edge of 32766 with an extent of 4 ends at 32767.
  auto clamp = [](int64_t v) -> LONG { return v < -32768 ? -32768 : v > 32767 ? 32767 : static_cast<LONG>(v); };
  out->left = clamp(static_cast<int64_t>(rect->left) - e.left);
  out->top = clamp(static_cast<int64_t>(rect->top) - e.top);
  out->right = clamp(static_cast<int64_t>(rect->right) + e.right);
  out->bottom = clamp(static_cast<int64_t>(rect->bottom) + e.bottom);
}
