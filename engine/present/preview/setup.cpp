// The preview's sheet: its size in preview pixels from the printer's page
// (a Letter sheet on the screen without a printer), the margins measured
// from the sheet's edge, the rulers around it and the zoom that fits it
// into the window.
#include "core/api/rzgeometry.h"
#include "core/api/rzunits.h"
#include "present/api/rzpreview.h"
#include "present/api/rzprint.h"
#include "preview_local.h"

using namespace rzpreview;

namespace {

// The printer's context, or the window's when there is no printer.
struct SetupDc {
  RZ_INSTANCE* in;
  // Members are initialized in the order declared, and dc reads printer, so printer must stand
  // first. With a printer both hold the same context.
  HDC printer, dc;
  explicit SetupDc(RZ_INSTANCE* i) : in(i), printer(rzPrinterInfo(i, 0)), dc(printer ? printer : GetDC(i->window)) {}
  ~SetupDc() {
    // A created context is deleted and a window's is released; as dc may equal printer, just one
    // of the two calls is made.
    if (printer) DeleteDC(printer);
    else if (dc) ReleaseDC(in->window, dc);
  }
  int caps(int index) const { return printer ? GetDeviceCaps(dc, index) : 0; }
  SetupDc(const SetupDc&) = delete;
  SetupDc& operator=(const SetupDc&) = delete;
};

int64_t at_least_0(int64_t v) { return v < 0 ? 0 : v; }

}  // namespace

extern "C" int32_t rzRulerThickness(const RZ_INSTANCE* in, int x) {
  if (!(in->state1 & RZ_SF1_PREVIEW_RULERS) || (in->style & kNoMarginsOrRulers)) return 0;
  // At 96 dpi: 96 / 4 = 24, and 24 * 12 / 16 = 18 pixels.
  return (screen_dpi(in, x != 0) / 4) * 12 / 16;
}

namespace {

// The zoom that shrinks an axis's sheet into the room, its rulers (which
// keep their thickness) beside it; 0 when it fits unshrunk.
int32_t axis_fit(int32_t physical, int32_t rulers, int32_t room) {
  if (physical <= 0 || physical + rulers <= room) return 0;
  // The rulers come off the room first because they aren't scaled. A sheet of 816 with rulers of
  // 36 in a room of 420 gives 100 * 384 / 816 = 47.
  const int32_t zoom = 100 * (room - rulers) / physical;
  // At least 1, even when the rulers alone fill the room, since 0 would mean that no shrinking is
  // needed.
  return zoom > 1 ? zoom : 1;
}

}  // namespace

extern "C" void rzPreviewZoomFit(RZ_INSTANCE* in) {
  if (!(in->state1 & RZ_SF1_PREVIEW_FITS)) return;
  const int32_t across = axis_fit(in->physical_page_width, 2 * rzRulerThickness(in, 1), in->usable_width);
  const int32_t down = axis_fit(in->physical_page_height, 2 * rzRulerThickness(in, 0), in->client_height);
  // An axis that fits has no say; if both must shrink the smaller zoom wins, and if both fit the
  // zoom is 0, full size.
  in->preview_zoom = static_cast<int16_t>(!across ? down : !down ? across : across < down ? across : down);
}

extern "C" void rzPageSetup(RZ_INSTANCE* in) {
  if (!(in->state1 & RZ_SF1_PRINT_PREVIEW)) return;
  in->preview_margin_left = in->preview_margin_top = in->preview_margin_right = in->preview_margin_bottom = 0;
  in->split_position = 0;
  SetupDc setup(in);
  if (!setup.dc) return;
  const int64_t sx = screen_dpi(in, true), sy = screen_dpi(in, false);
  // With the screen's resolution standing in for the printer's, the scalings by sx / px below
  // change nothing.
  const int64_t px = setup.printer ? GetDeviceCaps(setup.dc, LOGPIXELSX) : sx;
  const int64_t py = setup.printer ? GetDeviceCaps(setup.dc, LOGPIXELSY) : sy;
  if (px <= 0 || py <= 0) return;
  in->device_dpi_x = static_cast<int16_t>(px);
  in->device_dpi_y = static_cast<int16_t>(py);
  const int64_t off_x = sx * setup.caps(PHYSICALOFFSETX) / px, off_y = sy * setup.caps(PHYSICALOFFSETY) / py;
  int64_t page_w, printable, horzres;
  if (setup.printer) {
    horzres = GetDeviceCaps(setup.dc, HORZRES);
    printable = GetDeviceCaps(setup.dc, VERTRES);
    page_w = horzres * sx / px;
  } else {
    // Letter is 8.5 by 11 inches; at 96 dpi that is 816 by 1056 pixels.
    page_w = sx * 17 / 2;
    printable = sy * 11;
    horzres = page_w;
  }
  // Taken before the block below reduces printable, as the sheet's height must include the bands
  // and margins.
  const int64_t page_h = printable * sy / py;
  {
    // Margins and band heights are needed in printer pixels, like printable. The block closes
    // before the zoom is worked out and applied.
    PlainPixels plain(in, false);
    rzPrintMargins(in, setup.dc, static_cast<int32_t>(printable), static_cast<int32_t>(horzres));
    printable -= rzBandListHeight(in, in->header_bands);
    if (in->footer_band) printable -= rzUnitsToPixelsY(in, in->footer_band->height);
    printable -= in->preview_margin_top + in->preview_margin_bottom;
  }
  // The clamp covers a missing printer, where 0 less the page width is negative, and rounding in
  // the separate divisions.
  const int64_t off_r = at_least_0(setup.caps(PHYSICALWIDTH) * sx / px - (off_x + page_w));
  const int64_t off_b = at_least_0(setup.caps(PHYSICALHEIGHT) * sy / py - (off_y + page_h));
  // The sheet without zoom or rulers, which rzPreviewZoomFit measures against the window, so it
  // must be stored before that call.
  in->physical_page_width = static_cast<int16_t>(off_r + off_x + page_w);
  in->physical_page_height = static_cast<int16_t>(off_b + off_y + page_h);
  rzPreviewZoomFit(in);
  const int64_t z = in->preview_zoom > 0 ? in->preview_zoom : 100;
  const int64_t rx = rzRulerThickness(in, 1), ry = rzRulerThickness(in, 0);
  in->page_width = static_cast<int32_t>((page_w + off_r + off_x) * z / 100 + 2 * rx);
  in->page_height = static_cast<int32_t>((page_h + off_b + off_y) * z / 100 + 2 * ry);
  // Converts the field in place from printer to preview pixels, so it must follow the subtraction
  // from printable. At 300 dpi on a 96 dpi screen, a margin of 75 becomes 24; an offset of 24
  // makes 48, zoom 50 halves it to 24, and an 18-pixel ruler gives 42.
  in->preview_margin_left = static_cast<int16_t>(rx + (in->preview_margin_left * sx / px + off_x) * z / 100);
  in->preview_margin_top = static_cast<int16_t>(ry + (in->preview_margin_top * sy / py + off_y) * z / 100);
  in->preview_margin_right = static_cast<int16_t>(rx + (in->preview_margin_right * sx / px + off_r) * z / 100);
  in->preview_margin_bottom = static_cast<int16_t>(ry + (in->preview_margin_bottom * sy / py + off_b) * z / 100);
  // Unlike the page size, this stays in printer pixels and ignores the zoom.
  in->printable_page_height = static_cast<int32_t>(printable);
}
