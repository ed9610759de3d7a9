// The band, row and object under a client point: the header bands from the
// top of the header area, the footer below its line, the rows shown and the
// group and summary bands stacked between them, then the objects of the
// foreground, of the band found and of the background. In preview the
// point lies on the page shown, a later page of a record running over
// several pages included.
#include "core/api/rzgeometry.h"
#include "core/api/rzhittest.h"
#include "core/api/rzobjects.h"
#include "present/api/rzpresent.h"
#include "core/api/rzunits.h"
#include "hittest_local.h"

namespace {

// The clipping areas print preview rebuilds before it hit-tests.
enum { kAreaHeaders = 1, kAreaFooter = 2, kAreaDetail = 3, kAreaForeground = 4, kAreaBackground = 5 };

// What the band search found: the band, the row, where the band's objects
// sit and how they are positioned.
struct Found {
  RZ_BAND* band = nullptr;
  int32_t row = -1;
  int32_t band_top = 0;        // client top of a group or summary band
  int32_t offset = 0;          // the objects' document offset (a detail row's top)
  bool by_detail = false;      // positioned by the detail band
  bool resize_zone = false;    // on a detail row's bottom edge
};

// A group or summary band at a client top, positioned by the detail band at
// the document offset that lands there.
void stacked(RZ_INSTANCE* in, RZ_BAND* band, int32_t row, int32_t client_top, Found* f) {
  f->band = band;
  f->row = row;
  f->band_top = client_top;
  f->offset = client_top - rzToClientY(in, in->detail_band, 0, 0);
  f->by_detail = true;
}

// The detail area: the rows shown and the bands stacked between them, or
// the instance's group headers above the first row shown.
void detail_area(RZ_INSTANCE* in, int32_t y, int32_t header_end, Found* f) {
  const RzRowHit hit = rz_hit_rows(in, y);
  switch (hit.place) {
    case RzRowPlace::kRow: {
      f->band = in->detail_band;
      f->row = hit.row;
      f->offset = rz_hit_level(in, hit.row)->top;
      f->resize_zone = in->row_resize && y + GetSystemMetrics(SM_CYFRAME) >= hit.bottom;
      return;
    }
    case RzRowPlace::kTrailer:
      return stacked(in, hit.band, hit.row, hit.band_top, f);
    case RzRowPlace::kHeader:
      return stacked(in, hit.band, hit.row + 1, hit.band_top, f);
    case RzRowPlace::kSummary:
      return stacked(in, hit.band, rz_hit_row_count(in) - 1, hit.band_top, f);
    case RzRowPlace::kBelow:
      return;
    case RzRowPlace::kAbove:
      break;
  }
  if (rz_hit_first_shown(in) < 0) return;
  int32_t bottom = header_end;
  for (RZ_GROUP* g = in->groups; g; g = g->next) {
    if (!g->header) continue;
    const int32_t top = bottom;
    bottom += rz_hit_band_height(in, g->header);
    if (y <= bottom) return stacked(in, g->header, rz_hit_first_shown(in), top, f);
  }
}

// Steps 1 to 4 of the search: the band and row under the point.
Found find_band(RZ_INSTANCE* in, int32_t x, int32_t y) {
  Found f;
  const int32_t footer_height = rz_hit_band_height(in, in->footer_band);
  int32_t header_start = 0;
  int32_t footer_line = in->client_height - footer_height;
  if (in->state1 & RZ_SF1_PRINT_PREVIEW) {
    header_start = in->preview_margin_top - in->preview_offset_y;
    footer_line = in->page_height - rzUnitsToPixelsY(in, in->print.margin_bottom) - in->preview_offset_y -
                  footer_height;
    for (RZ_BAND* b = in->header_bands; b; b = b->next) rzClipRegionCreate(in, kAreaHeaders, b);
    rzClipRegionCreate(in, kAreaFooter, in->footer_band);
    rzClipRegionCreate(in, kAreaDetail, in->detail_band);
    rzClipRegionCreate(in, kAreaBackground, in->background_band);
    rzClipRegionCreate(in, kAreaForeground, in->foreground_band);
  }
  int32_t bottom = header_start;
  for (RZ_BAND* b = in->header_bands; b; b = b->next) {
    bottom += rz_hit_band_height(in, b);
    if (y <= bottom) {
      f.band = b;
      f.row = rz_hit_first_shown(in);
      return f;
    }
  }
  if (!rz_hit_in_client(in, x, y)) return f;
  if (y > footer_line) {
    f.band = in->footer_band;
    f.row = rz_hit_last_shown(in);
    return f;
  }
  // The header area ends below the line under each header band, where the
  // detail band starts.
  detail_area(in, y, header_start + rzBandListHeight(in, in->header_bands), &f);
  return f;
}

// A layer band (foreground, background) over the whole control.
RZ_OBJECT* layer(RZ_INSTANCE* in, RZ_BAND* band, int32_t x, int32_t y, int pane, int32_t row) {
  return band ? rzHitTestBand(in, band, band->last_object, x, y, pane, 0, row) : nullptr;
}

// The row of a column's cell on an n-up line: the scan finds the line's
// last row (or the last row of a short last line). A cell of a short last
// line lies beyond the last row.
int32_t nup_row(const RZ_INSTANCE* in, const RZ_OBJECT* object, int32_t row) {
  const int32_t n = in->rows_per_detail;
  if (n <= 1 || row < 0 || object->kind != RZ_OBJ_COLUMN) return row;
  const int32_t k = (row + 1) % n;
  const int32_t short_by = k == 0 ? 0 : n - k;
  return row + 1 + (reinterpret_cast<const RZ_COLUMN_OBJ*>(object)->row_in_detail + short_by - n);
}

}  // namespace

extern "C" int rzHitTest(RZ_INSTANCE* in, int32_t x, int32_t y, RZ_OBJECT** object_out, int32_t* row_out,
                         RZ_BAND** band_out, int16_t* top_out) {
  const int pane = rz_hit_pane(in, x);
  RzShownPage shown(in);
  Found f = find_band(in, x, y);
  in->eval_row = f.row;
  RZ_OBJECT* hit = layer(in, in->foreground_band, x, y, pane, f.row);
  if (hit) {
    f.band = in->foreground_band;
    f.band_top = 0;
  } else if (f.band) {
    RZ_BAND* positioning = f.by_detail ? in->detail_band : f.band;
    hit = rzHitTestBand(in, positioning, f.band->last_object, x, y, pane, f.offset, f.row);
  }
  if (!hit && (hit = layer(in, in->background_band, x, y, pane, f.row))) {
    f.band = in->background_band;
    f.band_top = 0;
  }
  if (hit) {
    // An empty cell beside the last row holds nothing: the line's row stays.
    const int32_t cell_row = nup_row(in, hit, f.row);
    if (cell_row < rz_hit_row_count(in))
      f.row = cell_row;
    else
      hit = nullptr;
  }
  if (object_out) *object_out = hit;
  if (row_out) *row_out = f.row;
  if (band_out) *band_out = f.band;
  if (top_out) *top_out = static_cast<int16_t>(f.band_top);
  if (hit) return 1;
  return f.resize_zone ? -1 : 0;
}
