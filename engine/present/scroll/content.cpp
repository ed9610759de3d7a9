// Moving the pixels after a scroll: band by band the window's pixels move
// with ScrollDC and only what was uncovered is repainted, widened by two
// pixels; the host hears of the new positions.
#include "core/api/rzattrs.h"
#include "core/api/rzdrawing.h"
#include "core/api/rzunits.h"
#include "present/api/rzlayout.h"
#include "present/api/rznotify.h"
#include "present/api/rzpresent.h"
#include "scroll_local.h"

using namespace rzscroll;

namespace {

constexpr int32_t kMargin = 2;

// Invalidates the uncovered region, widened along the scroll.
void invalidate_uncovered(RZ_INSTANCE* in, HRGN uncovered, const RECT& band, bool vertical) {
  RECT box{};
  if (GetRgnBox(uncovered, &box) == NULLREGION) return;
  if (vertical)
    InflateRect(&box, 0, kMargin);
  else
    InflateRect(&box, kMargin, 0);
  RECT cut{};
  if (IntersectRect(&cut, &box, &band)) InvalidateRect(in->window, &cut, FALSE);
}

struct LayerTest {
  RECT band;
  bool hit;
};

int overlaps_band(RZ_INSTANCE* in, RZ_OBJECT* object, void* argument) {
  auto* t = static_cast<LayerTest*>(argument);
  if (object->band != in->foreground_band && object->band != in->background_band) return 0;
  RECT r{}, cut{};
  rzBandObjectRect(in, object, &r);
  if (IntersectRect(&cut, &r, &t->band)) t->hit = true;
  return t->hit ? 1 : 0;
}

// Objects of the foreground and background layers stay where they are
// while the band's pixels move: a band under one is repainted whole.
bool under_layer(RZ_INSTANCE* in, const RECT& band) {
  if (!in->foreground_band && !in->background_band) return false;
  LayerTest t{band, false};
  rzForEachObject(in, &t, overlaps_band, 0);
  return t.hit;
}

// The part of a band's rectangle in a pane: the right pane starts after
// the split box, the left one ends at the split.
RECT pane_part(const RZ_INSTANCE* in, RECT band, int pane) {
  const int32_t split = in->split_position;
  if (split > 0) {
    if (pane)
      band.left = split + rzSplitBoxWidth();
    else
      band.right = split;
  }
  if (band.right > in->usable_width && in->usable_width > 0) band.right = in->usable_width;
  return band;
}

void scroll_rect(RZ_INSTANCE* in, HDC dc, const RECT& r, int32_t dx, int32_t dy) {
  if (r.right <= r.left || r.bottom <= r.top) return;
  if ((dx && (dx >= r.right - r.left || -dx >= r.right - r.left)) ||
      (dy && (dy >= r.bottom - r.top || -dy >= r.bottom - r.top)) || under_layer(in, r)) {
    InvalidateRect(in->window, &r, FALSE);
    return;
  }
  HRGN uncovered = CreateRectRgn(0, 0, 0, 0);
  ScrollDC(dc, dx, dy, &r, &r, uncovered, nullptr);
  invalidate_uncovered(in, uncovered, r, dy != 0);
  DeleteObject(uncovered);
}

// One band: rows' bands move down and up, every band moves across in the
// pane that scrolled.
void band_scroll(RZ_INSTANCE* in, HDC dc, RZ_BAND* band, int32_t dx, int32_t dy, int pane) {
  if (!band) return;
  // A band draws on the line above its area too (its clip region's).
  RECT area = band->area;
  area.top -= 1;
  if (preview(in)) area = RECT{0, 0, in->client_width, in->client_height};
  if (area.right > in->usable_width && in->usable_width > 0) area.right = in->usable_width;
  if (dy && (band->scrolling || preview(in))) {
    RECT whole = area;
    if (band == in->detail_band && !preview(in)) whole.bottom = band->area.top + in->detail_area_height;
    scroll_rect(in, dc, whole, 0, dy);
  }
  if (dx) {
    RECT part = pane_part(in, area, pane);
    if (band == in->detail_band && !preview(in)) part.bottom = band->area.top + in->detail_area_height;
    scroll_rect(in, dc, part, dx, 0);
  }
}

// The current row's rectangle when something is drawn around it that
// must not smear (the focus indicator), else an empty one.
RECT current_row_rect(RZ_INSTANCE* in) {
  RECT r{};
  const RZ_ROW_STORE* store = in->row_store;
  if (!store || store->currentRow < 0 || in->row_indicator.kind == RZ_ROW_INDICATOR_NONE) return r;
  if (!rzRowRect(in, &r, store->currentRow)) r = RECT{};
  return r;
}

void invalidate_row(RZ_INSTANCE* in, int32_t row) {
  RECT r{};
  if (rzRowRect(in, &r, row)) InvalidateRect(in->window, &r, FALSE);
}

}  // namespace

extern "C" void rzScrollContent(RZ_INSTANCE* in, int32_t hposition, int32_t vposition, int32_t dx, int32_t dy,
                                int right_pane, int32_t previous_first, int32_t previous_last) {
  if (in->state1 & RZ_SF1_REDRAW_OFF) {
    if (dy) rzVisibleRowsCompute(in);
    return;
  }
  const RECT before = current_row_rect(in);
  if (dy) rzVisibleRowsCompute(in);
  if (HDC dc = GetDC(in->window)) {
    rzSetMapModeText(in, dc);
    if (preview(in)) {
      band_scroll(in, dc, in->header_bands, dx, dy, right_pane);
    } else {
      for (RZ_BAND* b = in->header_bands; b; b = b->next) band_scroll(in, dc, b, dx, dy, right_pane);
    }
    band_scroll(in, dc, in->detail_band, dx, dy, right_pane);
    if (!preview(in)) band_scroll(in, dc, in->footer_band, dx, dy, right_pane);
    ReleaseDC(in->window, dc);
  }
  if (before.right > before.left) {
    RECT moved = before;
    OffsetRect(&moved, 0, dy);
    InvalidateRect(in->window, &before, FALSE);
    InvalidateRect(in->window, &moved, FALSE);
  }
  const RECT after = current_row_rect(in);
  if (after.right > after.left) InvalidateRect(in->window, &after, FALSE);
  // Suppressed repeating values depend on the row above: what scrolls
  // changes what the first rows show. The grid repaints all of it; a form
  // repaints a line step at the top after a move down, the rows down to
  // the one that was first after a move up.
  if (in->sparse_count > 0 && grid_like(in)) {
    InvalidateRect(in->window, nullptr, FALSE);
  } else if (in->sparse_count > 0 && dy && in->detail_band && in->row_store) {
    if (dy < 0) {
      const RECT& d = in->detail_band->area;
      const RECT top{d.left, d.top, d.right, d.top + (in->vline_step > 0 ? in->vline_step : 10) + kMargin};
      InvalidateRect(in->window, &top, FALSE);
    } else {
      // The row that was first shows its value no more when it repeats
      // the row that came in above it.
      for (int32_t r = in->row_store->firstVisible; r >= 0 && r <= previous_first; ++r) invalidate_row(in, r);
    }
  }
  // UNFINISHED: in the grid and crosstab presentations the current last
  // row is not given a line step more, and the rows of a selected block at
  // the scrolled edge are not noted for repainting (only the current row's
  // indicator is).

  const RZ_ROW_STORE* store = in->row_store;
  if (dy && store && !in->groups && own_heights(in)) {
    for (int32_t r = store->firstVisible; r >= 0 && r <= store->lastVisible; ++r)
      if (r < previous_first || r > previous_last) invalidate_row(in, r);
    for (int32_t r = previous_first; r >= 0 && r <= previous_last; ++r)
      if (r < store->firstVisible || r > store->lastVisible) invalidate_row(in, r);
  }
  if (dx && rzNotifyWanted(in, 0x90D)) {
    in->notify_args.words[0] = rzPixelsToUnitsX(in, hposition);
    in->notify_args.words[1] = right_pane ? 2 : 1;
    rzNotifyHost(in, 0x90D);
  }
  if (dy && rzNotifyWanted(in, 0x90E)) {
    in->notify_args.words[0] = rzPixelsToUnitsY(in, vposition);
    rzNotifyHost(in, 0x90E);
  }
}
