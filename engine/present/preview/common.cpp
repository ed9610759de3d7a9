// The helpers the preview's files share.
#include "preview_local.h"

namespace rzpreview {

// The result is above zero, 96 standing in for an unset value, so callers can divide by it.
int32_t screen_dpi(const RZ_INSTANCE* in, bool x) {
  const int32_t dpi = x ? in->screen_dpi_x : in->screen_dpi_y;
  return dpi > 0 ? dpi : 96;
}

// Without a device resolution the screen's is used, which makes the printer-to-screen ratio 1.
int32_t printer_dpi(const RZ_INSTANCE* in, bool x) {
  const int32_t dpi = x ? in->device_dpi_x : in->device_dpi_y;
  return dpi > 0 ? dpi : screen_dpi(in, x);
}

int32_t pane_offset_x(const RZ_INSTANCE* in, int pane) { return in->hscroll[pane ? 1 : 0]; }

int32_t page_offset_y(const RZ_INSTANCE* in) { return in->vscroll[2]; }

// Both zooms and the whole state word are saved before the change, so the destructor undoes
// everything at scope end.
PlainPixels::PlainPixels(RZ_INSTANCE* in, bool screen)
    : in_(in), state1_(in->state1), zoom_(in->zoom), preview_zoom_(in->preview_zoom) {
  in->state1 &= ~(RZ_SF1_PRINT_PREVIEW | RZ_SF1_PRINTER_DC);
  if (!screen) in->state1 |= RZ_SF1_PRINTER_DC;
  in->zoom = 0;
  in->preview_zoom = 0;
}

PlainPixels::~PlainPixels() {
  in_->state1 = state1_;
  in_->zoom = zoom_;
  in_->preview_zoom = preview_zoom_;
}

}  // namespace rzpreview
