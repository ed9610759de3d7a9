// The two clip regions of a band: the band itself (up to the split when
// the view is split), and with a split the right pane's strip.
#include "present/api/rzcontrol.h"

namespace {

void free_clips(RZ_BAND* band) {
  if (!band) return;
  for (HRGN& r : band->clip) {
    if (r) DeleteObject(r);
    r = nullptr;
  }
}

template <class Each>
void each_band(RZ_INSTANCE* in, Each each) {
  for (RZ_BAND* b = in->header_bands; b; b = b->next) each(b);
  RZ_BAND* singles[] = {in->footer_band, in->detail_band, in->background_band, in->foreground_band};
  for (RZ_BAND* b : singles)
    if (b) each(b);
}

}  // namespace

extern "C" void rzBandClipBuild(RZ_INSTANCE* in, RZ_BAND* band) {
  // A print job's bands lie below its top margin.
  const int32_t offset = (in->state1 & RZ_SF1_PRINTER_DC) ? in->preview_margin_top : 0;
  const RECT& a = band->area;
  const int32_t split = in->split_position;
  if (band->clip[0]) DeleteObject(band->clip[0]);
  band->clip[0] = CreateRectRgn(a.left, a.top + offset - 1, split > 0 ? split : in->client_width, a.bottom + offset);
  if (split > 0) {
    if (band->clip[1]) DeleteObject(band->clip[1]);
    const int32_t left = split + 5 * GetSystemMetrics(SM_CXFRAME) / 4 - 1;
    band->clip[1] = CreateRectRgn(left, a.top + offset - 1, in->client_width, a.bottom + offset);
  }
}

extern "C" void rzBandClipFree(RZ_BAND* band) { free_clips(band); }

extern "C" void rzBandClipFreeAll(RZ_INSTANCE* in) { each_band(in, free_clips); }

extern "C" void rzBandClipBuildAll(RZ_INSTANCE* in) {
  rzBandClipFreeAll(in);
  each_band(in, [in](RZ_BAND* b) { rzBandClipBuild(in, b); });
}
