// The rows shown and the group bands stacked between them, as the hit
// tests and the row layout read them.
#include "core/api/rzunits.h"
#include "hittest_local.h"
#include "rows/api/rzrowstore.h"

int32_t rz_hit_row_count(const RZ_INSTANCE* in) { return in->row_store ? in->row_store->primaryCount : 0; }

namespace {

// Clamps to the existing rows: of ten rows, -1 becomes 0 and 12 becomes 9; -1 comes back only when
// there are none.
int32_t within_rows(const RZ_INSTANCE* in, int32_t row) {
  const int32_t count = rz_hit_row_count(in);
  if (!count) return -1;
  if (row < 0) return 0;
  return row < count ? row : count - 1;
}

}  // namespace

int32_t rz_hit_first_shown(const RZ_INSTANCE* in) {
  return within_rows(in, in->row_store ? in->row_store->firstVisible : -1);
}

// Never less than the first row shown, so a loop from last down to first runs at least once when
// there are rows.
int32_t rz_hit_last_shown(const RZ_INSTANCE* in) {
  const int32_t first = rz_hit_first_shown(in);
  const int32_t last = within_rows(in, in->row_store ? in->row_store->lastVisible : -1);
  return last < first ? first : last;
}

// The row is not checked here: it must lie within the row count, and the row store must exist.
RZ_ROW_LEVEL* rz_hit_level(const RZ_INSTANCE* in, int32_t row) {
  const RZ_ROW_STORE* store = in->row_store;
  return rzRowTrailer(store->primaryRows[row])->levels[store->levelIndex];
}

// Null outside the rows, which lets a caller ask for the row after the last.
RZ_GROUP_BREAK* rz_hit_break(const RZ_INSTANCE* in, int32_t row) {
  if (row < 0 || row >= rz_hit_row_count(in)) return nullptr;
  return rz_hit_level(in, row)->groupBreak;
}

bool rz_hit_own_heights(const RZ_INSTANCE* in) {
  return in->detail_band->height_autosize || (in->state2 & RZ_SF2_ROW_HEIGHTS);
}

int32_t rz_hit_row_height(const RZ_INSTANCE* in, const RZ_ROW_LEVEL* level) {
  return rz_hit_own_heights(in) ? level->height : rz_hit_band_height(in, in->detail_band);
}

int32_t rz_hit_band_height(const RZ_INSTANCE* in, const RZ_BAND* band) {
  return band ? rzUnitsToPixelsY(in, band->height) : 0;
}

// Each band is converted to pixels by itself and then added, as stack() does, so that rounding
// agrees between the two.
int32_t rz_hit_groups_height(const RZ_INSTANCE* in, const RZ_GROUP* first, bool headers) {
  int32_t sum = 0;
  for (const RZ_GROUP* g = first; g; g = g->next) sum += rz_hit_band_height(in, headers ? g->header : g->trailer);
  return sum;
}

// A split position of 0 means a single pane; a point exactly on the split belongs to pane 0.
int rz_hit_pane(const RZ_INSTANCE* in, int32_t x) { return in->split_position && x > in->split_position ? 1 : 0; }

bool rz_hit_in_client(const RZ_INSTANCE* in, int32_t x, int32_t y) {
  return x >= 0 && x <= in->client_width && y >= 0 && y <= in->client_height;
}

RZ_INSTANCE* rz_hit_reference(RZ_INSTANCE* in) {
  if ((in->state2 & RZ_SF2_NESTED) && in->nested_child && in->nested_child->outer) return in->nested_child->outer;
  return in;
}

namespace {

// Adds the band below the stack; true when y lies within it.
bool stack(const RZ_INSTANCE* in, RZ_BAND* band, int32_t y, int32_t* bottom, RzRowHit* hit) {
  if (!band) return false;
  // The bottom moves down even on a miss, so the next band starts where this one ended. From 152,
  // a band of 10 takes y up to and including 162. Only the lower edge is tested: y must already be
  // below the old bottom.
  const int32_t top = *bottom;
  *bottom += rz_hit_band_height(in, band);
  if (y > *bottom) return false;
  hit->band = band;
  hit->band_top = top;
  return true;
}

// The trailers that end at the row, innermost (the last group) first.
bool trailers(const RZ_INSTANCE* in, const RZ_GROUP_BREAK* b, int32_t y, int32_t* bottom, RzRowHit* hit) {
  if (!b || !b->trailer) return false;
  const RZ_GROUP* innermost = b->trailer;
  while (innermost->next) innermost = innermost->next;
  for (const RZ_GROUP* g = innermost; g; g = g->previous) {
    if (stack(in, g->trailer, y, bottom, hit)) return true;
    // The break names the outermost group that ends here; the groups before it go on, so their
    // trailers are not stacked.
    if (g == b->trailer) break;
  }
  return false;
}

// The headers that start at the row, outermost first.
bool headers(const RZ_INSTANCE* in, const RZ_GROUP_BREAK* b, int32_t y, int32_t* bottom, RzRowHit* hit) {
  if (!b) return false;
  for (const RZ_GROUP* g = b->header; g; g = g->next)
    if (stack(in, g->header, y, bottom, hit)) return true;
  return false;
}

}  // namespace

RzRowHit rz_hit_rows(RZ_INSTANCE* in, int32_t y) {
  RzRowHit hit{RzRowPlace::kAbove, -1, 0, 0, nullptr, 0};
  const int32_t first = rz_hit_first_shown(in);
  if (first < 0) return hit;
  RZ_BAND* detail = in->detail_band;
  // Going upwards from the last row, the first top at or above y wins, so an edge shared by two
  // rows belongs to the lower one.
  for (int32_t r = rz_hit_last_shown(in); r >= first; --r) {
    const RZ_ROW_LEVEL* level = rz_hit_level(in, r);
    const int32_t top = rzToClientY(in, detail, level->top, 1);
    if (top > y) continue;
    hit.row = r;
    hit.top = top;
    hit.bottom = rzToClientY(in, detail, level->top + rz_hit_row_height(in, level), 1);
    break;
  }
  if (hit.row < 0) return hit;
  if (y <= hit.bottom) {
    hit.place = RzRowPlace::kRow;
    return hit;
  }
  int32_t bottom = hit.bottom;
  // The order is that of the bands on the page, and each failed try leaves the bottom lowered for
  // the next. After the last row there is no break to ask for headers, so the summary follows its
  // trailers.
  const int32_t last = rz_hit_row_count(in) - 1;
  if (trailers(in, rz_hit_break(in, hit.row), y, &bottom, &hit))
    hit.place = RzRowPlace::kTrailer;
  else if (headers(in, rz_hit_break(in, hit.row + 1), y, &bottom, &hit))
    hit.place = RzRowPlace::kHeader;
  else if (hit.row == last && stack(in, in->summary_band, y, &bottom, &hit))
    hit.place = RzRowPlace::kSummary;
  else
    hit.place = RzRowPlace::kBelow;
  return hit;
}
