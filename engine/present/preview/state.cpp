// The preview's own control attributes: preview on and off, its rulers
// and its zoom. Turning preview on starts at the top of the first page
// with fresh drawing objects; every change sets the page up again.
#include "core/api/rzdrawing.h"
#include "present/api/rzedit.h"
#include "present/api/rzpaint.h"
#include "present/api/rznested.h"
#include "present/api/rzpreview.h"
#include "preview_local.h"

namespace {

void view_to_start(RZ_INSTANCE* in) {
  in->hscroll[0] = in->hscroll[1] = 0;
  in->vscroll[0] = in->vscroll[1] = in->vscroll[2] = 0;
  in->preview_offset_x = in->preview_offset_y = 0;
  in->preview_record = in->preview_sub_page = in->preview_sheet_base = 0;
  in->preview_across_offset = in->preview_sub_page_offset = in->page_counter = 0;
  in->preview_across_index = 0;
  rzGdiCacheFree(in, 0);
  rzBandsFreeGdi(in);
}

}  // namespace

extern "C" void rzPreviewSet(RZ_INSTANCE* in, int on) {
  view_to_start(in);
  if (on) {
    in->state1 |= RZ_SF1_PRINT_PREVIEW;
    rzEditHide(in);
    rzNestedPreviewMode(in, 1);
    rzPageSetup(in);
    return;
  }
  in->state1 &= ~RZ_SF1_PRINT_PREVIEW;
  rzNestedPreviewMode(in, 0);
  in->preview_margin_left = in->preview_margin_top = in->preview_margin_right = in->preview_margin_bottom = 0;
  in->device_dpi_x = in->screen_dpi_x;
  in->device_dpi_y = in->screen_dpi_y;
}

extern "C" void rzPreviewRulersSet(RZ_INSTANCE* in, int on) {
  if (on) in->state1 |= RZ_SF1_PREVIEW_RULERS;
  else in->state1 &= ~RZ_SF1_PREVIEW_RULERS;
  rzPageSetup(in);
}

extern "C" void rzPreviewZoomSet(RZ_INSTANCE* in, int32_t zoom) {
  in->preview_zoom = static_cast<int16_t>(zoom);
  if (zoom < 0) in->state1 |= RZ_SF1_PREVIEW_FITS;
  else in->state1 &= ~RZ_SF1_PREVIEW_FITS;
  if (!(in->state1 & RZ_SF1_PRINT_PREVIEW)) return;
  rzGdiCacheFree(in, 0);
  rzPageSetup(in);
}
