// The bands' places on the preview's page: each band's rectangle in the
// client area, where the page shows it, and its clip regions cut at the
// right margin (and at the split, with the right pane's strip beside it).
#include "core/api/rzgeometry.h"
#include "core/api/rzunits.h"
#include "present/api/rzpresent.h"
#include "present/api/rzpreview.h"
#include "preview_local.h"

using namespace rzpreview;

namespace {

void replace(HRGN* slot, HRGN region) {
  if (*slot) DeleteObject(*slot);
  *slot = region;
}

// For its lifetime the instance converts as its preview shows, also while
// the layout has it draw for the printer.
class AsPreview {
 public:
  explicit AsPreview(RZ_INSTANCE* in) : in_(in), state1_(in->state1) {
    in->state1 = (in->state1 & ~RZ_SF1_PRINTER_DC) | RZ_SF1_PRINT_PREVIEW;
  }
  ~AsPreview() { in_->state1 = state1_; }
  AsPreview(const AsPreview&) = delete;
  AsPreview& operator=(const AsPreview&) = delete;

 private:
  RZ_INSTANCE* in_;
  uint32_t state1_;
};

}  // namespace

extern "C" void rzClipRegionCreate(RZ_INSTANCE* in, int area, RZ_BAND* band) {
  if (!band) return;
  AsPreview as_preview(in);
  const int32_t h = pane_offset_x(in, 0), v = page_offset_y(in);
  const int32_t page_h = in->page_height, top_m = in->preview_margin_top, bottom_m = in->preview_margin_bottom;
  const int32_t headers = rzBandListHeight(in, in->header_bands);
  const int32_t footer = in->footer_band ? rzUnitsToPixelsY(in, in->footer_band->height) : 0;
  const int32_t inside = page_h - bottom_m - top_m;
  int32_t top = 0, bottom = page_h - bottom_m;
  switch (area) {
    case RZ_AREA_HEADER:
      top = rzBandListOffset(in, in->header_bands, band);
      bottom = top + rzUnitsToPixelsY(in, band->height);
      break;
    case RZ_AREA_FOOTER:
      top = inside - footer;
      bottom = inside;
      break;
    case RZ_AREA_DETAIL:
      top = headers;
      bottom = inside - footer;
      break;
    default:
      break;
  }
  const int32_t shift = top_m - v;
  band->area = RECT{in->preview_margin_left - h + (area == RZ_AREA_HEADER), top + shift, in->usable_width, bottom + shift};
  const int32_t split = in->split_position;
  int32_t right = in->page_width - in->preview_margin_right - h;
  if (right > in->usable_width) right = in->usable_width;
  if (split > 0) right = split;
  replace(&band->clip[0], CreateRectRgn(band->area.left, band->area.top - 1, right, band->area.bottom));
  if (split > 0) {
    const int32_t left = split + 5 * GetSystemMetrics(SM_CXFRAME) / 4 - 1;
    replace(&band->clip[1], CreateRectRgn(left, band->area.top - 1, in->usable_width, band->area.bottom));
  }
}
