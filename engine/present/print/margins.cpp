// The print margins in printer pixels. The settings are measured from the
// sheet's edge and the device's pixels from the printable area's: each
// margin loses the printer's unprintable border on its side. A negative
// right (bottom) margin is the printed width (height) from the left (top)
// margin, so it is measured from the left margin as the device places it.
// Margins that leave nothing to print are dropped on their axis.
#include "core/api/rzunits.h"
#include "present/api/rzprint.h"
#include "winspool.h"

namespace {

constexpr uint32_t kNoMarginsStyle = 0x0100;

int32_t at_least_0(int32_t v) { return v < 0 ? 0 : v; }

// One axis: the near margin, the far one (negative: the extent from the
// near one), the device's extent and its borders, in pixels.
void axis(int32_t near_px, int32_t far_setting, int32_t far_px, int32_t extent, int32_t near_border,
          int32_t far_border, int16_t* near_out, int16_t* far_out) {
  const int32_t near = at_least_0(near_px - near_border);
  int32_t far = 0;
  if (far_setting > 0) far = at_least_0(far_px - far_border);
  else if (far_setting < 0) far = at_least_0(extent - near - far_px);
  if (near + far >= extent) {
    *near_out = *far_out = 0;
    return;
  }
  *near_out = static_cast<int16_t>(near);
  *far_out = static_cast<int16_t>(far);
}

}  // namespace

extern "C" void rzPrintMargins(RZ_INSTANCE* in, HDC printer, int32_t vertres, int32_t horzres) {
  in->preview_margin_left = in->preview_margin_top = 0;
  in->preview_margin_right = in->preview_margin_bottom = 0;
  if (in->style & kNoMarginsStyle) return;
  const int16_t zoom = in->zoom;
  in->zoom = 0;
  const RZ_PRINT_SETTINGS& p = in->print;
  const int32_t left = rzUnitsToPixelsX(in, p.margin_left);
  const int32_t top = rzUnitsToPixelsY(in, p.margin_top);
  const int32_t right = rzUnitsToPixelsX(in, p.margin_right < 0 ? -p.margin_right : p.margin_right);
  const int32_t bottom = rzUnitsToPixelsY(in, p.margin_bottom < 0 ? -p.margin_bottom : p.margin_bottom);
  in->zoom = zoom;
  const int32_t off_x = at_least_0(GetDeviceCaps(printer, PHYSICALOFFSETX));
  const int32_t off_y = at_least_0(GetDeviceCaps(printer, PHYSICALOFFSETY));
  const int32_t off_r = at_least_0(GetDeviceCaps(printer, PHYSICALWIDTH) - off_x - horzres);
  const int32_t off_b = at_least_0(GetDeviceCaps(printer, PHYSICALHEIGHT) - off_y - vertres);
  axis(left, p.margin_right, right, horzres, off_x, off_r, &in->preview_margin_left, &in->preview_margin_right);
  axis(top, p.margin_bottom, bottom, vertres, off_y, off_b, &in->preview_margin_top, &in->preview_margin_bottom);
}
