// Document positions in pixels to positions in the control's client window:
// nesting, horizontal scrolling and the split view across, the band's top
// and the vertical scroll positions down, then the print-preview page.
#include "core/api/rzunits.h"
#include "windows.h"

namespace {

constexpr int64_t kClientLimit = 32767;

int32_t clamped(int64_t v, int clamp) {
  if (clamp) {
    if (v > kClientLimit) v = kClientLimit;
    if (v < -kClientLimit) v = -kClientLimit;
  }
  return static_cast<int32_t>(v);
}

bool nested(const RZ_INSTANCE* in) { return (in->state2 & RZ_SF2_NESTED) && in->nested_child; }

}  // namespace

extern "C" int32_t rzToClientX(const RZ_INSTANCE* in, int pane, int32_t x, int clamp) {
  int64_t v = x;
  if (nested(in)) v += in->nested_child->x;
  if (pane)
    // The right pane starts after the split bar, five quarters of a frame wide.
    v = v - in->hscroll[1] + in->split_position + GetSystemMetrics(SM_CXFRAME) * 5 / 4;
  else
    v -= in->hscroll[0];
  v += in->preview_margin_left - static_cast<int64_t>(in->preview_offset_x);
  return clamped(v, clamp);
}

extern "C" int32_t rzToClientY(const RZ_INSTANCE* in, const RZ_BAND* band, int32_t y, int clamp) {
  int64_t base = nested(in) && band == in->detail_band ? in->nested_child->y : band->top;
  int64_t v = base + y;
  if (band->scrolling) v -= static_cast<int64_t>(in->vscroll[0]) + in->vscroll[1] + in->vscroll[2];
  v += in->preview_margin_top - static_cast<int64_t>(in->preview_offset_y);
  return clamped(v, clamp);
}
