// Least forms of what other parts of the control window provide: row
// tops from the present row layout, and band clipping regions made from
// the bands' places.
#include "pending.h"

#include "core/api/rzunits.h"
#include "rows/api/rzrowstore.h"

namespace {

RZ_ROW_LEVEL* level_of(RZ_INSTANCE* in, int32_t row) {
  RZ_ROW_STORE* s = in->row_store;
  if (!s || row < 0 || row >= s->primaryCount) return nullptr;
  return rzRowTrailer(s->primaryRows[row])->levels[s->levelIndex];
}

int32_t band_pixels(RZ_INSTANCE* in, RZ_BAND* band) { return band ? rzUnitsToPixelsY(in, band->height) : 0; }

}  // namespace

// PENDING: control
extern "C" int32_t rzRowTop(RZ_INSTANCE* in, int32_t row, struct RZ_LINE_INFO*) {
  RZ_ROW_LEVEL* level = level_of(in, row);
  return level ? level->top : -1;
}

namespace {

HRGN& region(RZ_BAND* band, int pane) { return reinterpret_cast<HRGN&>(band->presentation_b[pane]); }

void build(RZ_INSTANCE* in, RZ_BAND* band, int32_t top, int32_t bottom) {
  if (!band) return;
  for (int pane = 0; pane < 2; ++pane)
    if (region(band, pane)) DeleteObject(region(band, pane)), region(band, pane) = nullptr;
  const int32_t right = in->split_position ? in->split_position : in->client_width;
  region(band, 0) = CreateRectRgn(0, top - 1, right, bottom);
  if (in->split_position)
    region(band, 1) = CreateRectRgn(in->split_position + 5 * GetSystemMetrics(SM_CXFRAME) / 4 - 1, top - 1,
                                    in->client_width, bottom);
}

}  // namespace

// PENDING: control
extern "C" void rzBandClipBuildAll(RZ_INSTANCE* in) {
  for (RZ_BAND* b = in->header_bands; b; b = b->next) build(in, b, b->top, b->top + band_pixels(in, b));
  if (RZ_BAND* f = in->footer_band) build(in, f, f->top, f->top + band_pixels(in, f));
  if (RZ_BAND* d = in->detail_band) build(in, d, d->top, d->top + in->detail_area_height);
  build(in, in->background_band, 0, in->client_height);
  build(in, in->foreground_band, 0, in->client_height);
}

// PENDING: control
extern "C" void rzBandClipFreeAll(RZ_INSTANCE* in) {
  RZ_BAND* bands[] = {in->footer_band, in->detail_band, in->background_band, in->foreground_band};
  auto free_band = [](RZ_BAND* b) {
    for (int pane = 0; b && pane < 2; ++pane)
      if (region(b, pane)) DeleteObject(region(b, pane)), region(b, pane) = nullptr;
  };
  for (RZ_BAND* b = in->header_bands; b; b = b->next) free_band(b);
  for (RZ_BAND* b : bands) free_band(b);
}
