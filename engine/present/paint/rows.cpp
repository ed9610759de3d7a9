// The detail area: the rows shown, each with the group headers that open
// it and the trailers that close it, the page separators on screen, the
// row colours and the current-row indicator, then the summary below the
// last row.
#include "core/api/rzattrs.h"
#include "core/api/rzunits.h"
#include "core/api/rznup.h"
#include "paint_local.h"
#include "present/api/rzpresent.h"
#include "present/api/rzcontrol.h"
#include "present/api/rzedit.h"
#include "present/api/rzlayout.h"
#include "present/api/rzpaint.h"
#include "rows/api/rzgroups.h"
#include "rows/api/rzrowstore.h"

namespace {

RZ_ROW_LEVEL* level_of(RZ_INSTANCE* in, int32_t row) {
  RZ_ROW_STORE* s = in->row_store;
  return rzRowTrailer(s->primaryRows[row])->levels[s->levelIndex];
}

int32_t pixels(RZ_INSTANCE* in, RZ_BAND* band) { return band ? rzUnitsToPixelsY(in, band->height) : 0; }

int32_t headers_height(RZ_INSTANCE* in, RZ_GROUP* from) {
  int32_t sum = 0;
  for (RZ_GROUP* g = from; g; g = g->next) sum += pixels(in, g->header);
  return sum;
}

// The pane's extent across: the first pane up to the split bar, the
// second from the split bar and its frame.
void pane_extent(RZ_INSTANCE* in, const RZ_PAINT_CONTEXT* c, LONG* left, LONG* right) {
  if (c->pane) {
    *left = in->split_position + 5 * GetSystemMetrics(SM_CXFRAME) / 4;
    *right = in->client_width;
  } else {
    *left = 0;
    *right = in->split_position ? in->split_position : in->client_width;
  }
}

// The clip of a band instance: the rectangle within the detail region.
// The region made is the context's until the next one replaces it.
struct Clip {
  HRGN region = nullptr;
  ~Clip() {
    if (region) DeleteObject(region);
  }
  void set(RZ_PAINT_CONTEXT* c, const RECT& r, HRGN detail) {
    HRGN made = CreateRectRgnIndirect(&r);
    if (detail) CombineRgn(made, made, detail, RGN_AND);
    rz_paint_clip(c, made);
    if (region) DeleteObject(region);
    region = made;
  }
};

struct RowsPass {
  RZ_INSTANCE* in;
  RZ_PAINT_CONTEXT* c;
  HRGN detail;  // the detail band's region of the pane
  Clip clip;
  COLORREF detail_color;
  bool on_screen;

  // A group or summary band at the document y for the row; the band's
  // height, 0 when it has none.
  int32_t band_at(RZ_BAND* band, int32_t y, int32_t row, bool colour_area) {
    const int32_t h = pixels(in, band);
    if (!band || h <= 0) return h;
    RECT r;
    pane_extent(in, c, &r.left, &r.right);
    r.top = rzToClientY(in, in->detail_band, y, 1);
    r.bottom = r.top + h;
    if (c->update_region && !RectInRegion(c->update_region, &r)) return h;
    clip.set(c, r, detail);
    // A group or summary band lies among the rows: its band top is a
    // document y of the detail area, and it scrolls with them.
    band->top = in->detail_band->top;
    band->scrolling = in->detail_band->scrolling;
    c->band = band;
    c->band_offset = y;
    COLORREF color;
    if (colour_area) {
      rzPaintSummaryColor(in, c);
    } else if (rz_paint_on_screen(in) && rz_paint_band_color(in, band, &color)) {
      rz_paint_fill_clip(c, color);
    }
    rzPaintBandObjects(in, c, row, band->first_object);
    return h;
  }

  // Two lines two pixels above the top of the headers that open a page.
  void separator(int32_t y) {
    RECT r;
    pane_extent(in, c, &r.left, &r.right);
    const int32_t top = rzToClientY(in, in->detail_band, y, 1) - 2;
    const COLORREF light = detail_color == GetSysColor(COLOR_3DLIGHT) ? GetSysColor(COLOR_BTNHIGHLIGHT)
                                                                       : GetSysColor(COLOR_3DLIGHT);
    const COLORREF dark = detail_color == GetSysColor(COLOR_BTNSHADOW) ? GetSysColor(COLOR_3DDKSHADOW)
                                                                        : GetSysColor(COLOR_BTNSHADOW);
    rz_paint_clip(c, detail);
    const COLORREF colors[] = {light, dark};
    for (int i = 0; i < 2; ++i) {
      RECT line = {r.left, top + i, r.right, top + i + 1};
      HBRUSH b = CreateSolidBrush(colors[i]);
      FillRect(c->dc, &line, b);
      DeleteObject(b);
    }
  }

  void row(int32_t r, const RECT& rect, bool selected, int32_t across) {
    RECT area = rect;
    area.top -= 1;
    if (on_screen && in->split_position && !c->pane && area.right > in->split_position)
      area.right = in->split_position;
    clip.set(c, area, detail);
    c->band = in->detail_band;
    c->band_offset = level_of(in, r)->top;
    const bool own_window = !(in->state2 & (RZ_SF2_NESTED | RZ_SF2_HAS_NESTED));
    if (own_window && on_screen && across == 1) rz_paint_fill_clip(c, selected ? GetSysColor(COLOR_HIGHLIGHT) : detail_color);
    rzPaintBandObjects(in, c, r, in->detail_band->first_object);
    if (own_window && in->row_indicator.kind && r == in->row_store->currentRow &&
        (in->row_indicator.kind != RZ_ROW_INDICATOR_FOCUS || !rzGridLinesShown(in)))
      rzPaintRowIndicator(in, c);
    if (in->presentation_style == RZ_STYLE_LABEL && (in->state1 & RZ_SF1_PRINT_PREVIEW)) rzDrawLabelOutlines(in, r, c);
  }
};

}  // namespace

extern "C" void rzPaintSummaryColor(RZ_INSTANCE* in, RZ_PAINT_CONTEXT* c) {
  COLORREF color;
  if (rz_paint_on_screen(in) && rz_paint_band_color(in, in->summary_band, &color)) rz_paint_fill_clip(c, color);
}

extern "C" void rzPaintRows(RZ_INSTANCE* in, RZ_PAINT_CONTEXT* c) {
  RZ_ROW_STORE* s = in->row_store;
  if (!s || s->primaryCount == 0 || s->firstVisible < 0 || !in->detail_band) return;
  const int32_t count = s->primaryCount;
  const bool on_screen = rz_paint_on_screen(in);
  int32_t last = s->lastVisible < count - 1 ? s->lastVisible : count - 1;
  if (last + 1 < count) {
    // One row further when it starts on the same page, or on screen above
    // the client area's bottom.
    const bool same_page = level_of(in, last + 1)->page == level_of(in, last)->page;
    const int32_t next_top = rzToClientY(in, in->detail_band, rzRowTop(in, last + 1, nullptr), 1);
    if (same_page || (on_screen && next_top < in->client_height)) ++last;
  }
  if ((in->state1 & RZ_SF1_PRINT_PREVIEW) && rz_paint_top_level(in))
    rzClipRegionCreate(in, RZ_AREA_DETAIL, in->detail_band);
  RowsPass p{in, c, rz_paint_band_region(in->detail_band, c->pane), {}, 0, on_screen};
  if (on_screen && c->update_region) {
    RECT area = {0, in->detail_band->top, in->client_width, in->detail_band->top + in->detail_area_height};
    if (!RectInRegion(c->update_region, &area)) return;
  }
  if (!rz_paint_band_color(in, in->detail_band, &p.detail_color)) {
    const auto control = static_cast<uint32_t>(in->background_color);
    p.detail_color = control & RZ_COLOR_TRANSPARENT ? GetSysColor(COLOR_WINDOW) : rzResolveColor(control);
  }
  const int32_t across = in->rows_per_detail > 1 ? in->rows_per_detail : 1;
  const int32_t saved = in->eval_row;
  int32_t end_y = 0;  // below the last row painted and its trailers
  uint32_t previous_page = 0;
  int32_t r = s->firstVisible;
  for (; r <= last; r += across) {
    if (rz_paint_printing(in) && rzPumpMessages(in)) break;
    in->eval_row = r;
    rzSuppressRepeatCheck(in, r);
    RZ_ROW_LEVEL* level = level_of(in, r);
    const bool opens_page = on_screen && r != s->firstVisible && level->page != previous_page;
    previous_page = level->page;
    RZ_GROUP_BREAK* b = level->groupBreak;
    RZ_GROUP* from = (r == s->firstVisible || opens_page) ? in->groups : (b ? b->header : nullptr);
    int32_t y = level->top - headers_height(in, from);
    if (from && opens_page && !in->hide_gray_line) p.separator(y);
    for (RZ_GROUP* g = from; g; g = g->next) y += p.band_at(g->header, y, r, false);
    RECT rect = {};
    const bool shown = rzRowRect(in, &rect, r) != 0;
    if (shown && rect.bottom > rect.top &&
        (!c->update_region || RectInRegion(c->update_region, &rect)) && !rz_paint_print_cancelled(in)) {
      const bool selected = on_screen && (rzLevelFlags(level) & RZ_LEVEL_SELECTED);
      p.row(r, rect, selected, across);
    }
    end_y = level->top + (shown ? rect.bottom - rect.top : level->height);
    if (b && b->trailer) {
      RZ_GROUP* innermost = b->trailer;
      while (innermost->next) innermost = innermost->next;
      for (RZ_GROUP* g = innermost;; g = g->previous) {
        end_y += p.band_at(g->trailer, end_y, r, false);
        if (g == b->trailer || !g->previous) break;
      }
    }
  }
  if (r - across == count - 1 && in->summary_band && in->summary_band->first_object)
    p.band_at(in->summary_band, end_y, count - 1, true);
  if (on_screen) rzCurrentCellFocusDraw(in, c->dc);
  rz_paint_clip(c, p.detail);
  in->eval_row = saved;
}
