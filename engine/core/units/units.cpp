// The conversions between the object's units and pixels. Every division
// truncates toward zero; the rounding terms below are the only rounding.
// Products are taken in 64 bits, so a length near the 32-bit limit does not
// wrap before it is divided.
#include "core/api/rzunits.h"

namespace {

struct Axis {
  int64_t dev, scr;
  bool x;
};

Axis axis(const RZ_INSTANCE* in, bool x) {
  int64_t dev = x ? in->device_dpi_x : in->device_dpi_y;
  int64_t scr = x ? in->screen_dpi_x : in->screen_dpi_y;
  // A resolution of 0 (an instance never measured) counts as the usual 96.
  if (scr <= 0) scr = 96;
  if (dev <= 0) dev = scr;
  return {dev, scr, x};
}

bool printing(const RZ_INSTANCE* in) { return (in->state1 & RZ_SF1_PRINTER_DC) != 0; }

int32_t zoomed(const RZ_INSTANCE* in, int64_t p) {
  if (in->zoom) p = p * in->zoom / 100;
  if ((in->state1 & RZ_SF1_PRINT_PREVIEW) && in->preview_zoom) p = p * in->preview_zoom / 100;
  return static_cast<int32_t>(p);
}

int32_t unzoomed(const RZ_INSTANCE* in, int64_t v) {
  if (in->zoom) v = 100 * v / in->zoom;
  if ((in->state1 & RZ_SF1_PRINT_PREVIEW) && in->preview_zoom) v = 100 * v / in->preview_zoom;
  return static_cast<int32_t>(v);
}

int32_t to_pixels(const RZ_INSTANCE* in, int64_t v, bool x) {
  const Axis a = axis(in, x);
  const int64_t r = printing(in) ? a.dev : a.scr;
  int64_t p;
  switch (in->units) {
    case RZ_UNITS_PIXELS:
      p = printing(in) ? a.dev * v / a.scr : v;
      break;
    case RZ_UNITS_INCH:
      p = (v * r + 499) / 1000;
      break;
    case RZ_UNITS_CM:
      p = (v * r + 1269) / 2540;
      break;
    default:
      p = x ? (8 * v * a.scr + (v >= 0 ? 1536 : -1536)) / 3072 : (3 * v * a.scr + (v >= 0 ? 512 : -512)) / 1024;
      if (printing(in)) p = a.dev * p / a.scr;
      break;
  }
  return zoomed(in, p);
}

int32_t to_units(const RZ_INSTANCE* in, int64_t p, bool x) {
  const Axis a = axis(in, x);
  const int64_t r = printing(in) ? a.dev : a.scr;
  int64_t v;
  switch (in->units) {
    case RZ_UNITS_PIXELS:
      v = printing(in) ? a.scr * p / a.dev : p;
      break;
    case RZ_UNITS_INCH:
      v = 1000 * p / r;
      break;
    case RZ_UNITS_CM:
      v = 2540 * p / r;
      break;
    default:
      v = x ? 8 * (768 * p + (p >= 0 ? a.scr : -a.scr)) / (16 * a.scr)
            : (2048 * p + (p >= 0 ? 3 * a.scr : -3 * a.scr)) / (6 * a.scr);
      if (printing(in)) v = a.scr * v / a.dev;
      break;
  }
  return unzoomed(in, v);
}

}  // namespace

extern "C" {

int32_t rzUnitsToPixelsX(const RZ_INSTANCE* in, int32_t v) { return to_pixels(in, v, true); }
int32_t rzUnitsToPixelsY(const RZ_INSTANCE* in, int32_t v) { return to_pixels(in, v, false); }
int32_t rzPixelsToUnitsX(const RZ_INSTANCE* in, int32_t p) { return to_units(in, p, true); }
int32_t rzPixelsToUnitsY(const RZ_INSTANCE* in, int32_t p) { return to_units(in, p, false); }
}
