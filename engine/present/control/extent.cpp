// The client extent and the bands' places in it: the headers from the
// top, the footer at the bottom, the detail band between them (whole rows
// only when every row has the same height), background and foreground over
// the whole client area.
#include "core/api/rzunits.h"
#include "present/api/rzcontrol.h"

namespace {

int32_t band_pixels(const RZ_INSTANCE* in, const RZ_BAND* band) {
  return band ? rzUnitsToPixelsY(in, band->height) : 0;
}

void place(RZ_BAND* band, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (!band) return;
  band->area = RECT{left, top, right, bottom};
  band->top = top;
}

}  // namespace

extern "C" void rzSetExtent(RZ_INSTANCE* in, int16_t width, int16_t height) {
  if (width < 0) width = 0;
  in->client_width = width;
  in->client_height = height;
  in->hline_step = width / 8 > 10 ? width / 8 : 10;
  // A print job draws from its left margin; the screen from 0.
  const int32_t x0 = (in->state1 & RZ_SF1_PRINTER_DC) ? in->preview_margin_left : 0;
  int32_t y = 0;
  for (RZ_BAND* b = in->header_bands; b; b = b->next) {
    const int32_t bottom = y + band_pixels(in, b);
    place(b, x0, y, width, bottom);
    y = bottom + 1;
  }
  const int32_t footer = band_pixels(in, in->footer_band);
  const int32_t footerTop = height - footer > y ? height - footer : y;
  place(in->footer_band, x0, footerTop, width, footerTop + footer);
  int32_t area = height;
  if (height > y) {
    area = height - y;
    if (area > footer) area -= footer;
  }
  const RZ_BAND* detail = in->detail_band;
  const int32_t h = band_pixels(in, detail);
  const bool sameHeights =
      !in->groups && !(detail && detail->height_autosize) && !(in->state2 & RZ_SF2_ROW_HEIGHTS);
  if (sameHeights && h > 0 && area > h) area -= area % h;
  in->detail_area_height = area;
  place(in->detail_band, x0, y, width, static_cast<int16_t>(y + area));
  place(in->background_band, x0, 0, width, height);
  place(in->foreground_band, x0, 0, width, height);
}
