// The moves in print preview: by pages down and across, by sheets of
// newspaper columns, to the first and last page and to the page of a row.
// A page record chosen becomes the one shown, its rows the rows on screen.
#include "cellmove_local.h"
#include "core/api/rzhittest.h"
#include "core/api/rzunits.h"
#include "rows/api/rzaggr.h"
#include "rows/api/rzretrieve.h"

using namespace rzmove;

namespace {

// Never below 1, because the result is used as a divisor and as a loop count.
int32_t columns(const RZ_INSTANCE* in) { return in->print.columns > 1 ? in->print.columns : 1; }
int32_t spanned(const RZ_PAGE_RECORD& r) { return r.page_count > 0 ? r.page_count : 1; }

// A y of the printer's page becomes one of the preview.
int32_t preview_y(const RZ_INSTANCE* in, int32_t y) {
  // A y of 600 at 600 dpi becomes 96 on a 96 dpi screen, and 48 at a zoom of 50. A printer
  // resolution not yet known counts as 1 to avoid dividing by zero.
  double v = static_cast<double>(y) * in->screen_dpi_y / (in->device_dpi_y > 0 ? in->device_dpi_y : 1);
  if (in->preview_zoom > 0) v = v * in->preview_zoom / 100;
  return static_cast<int32_t>(v);
}

// How a printed page wider than the paper is split: the number of pages across, the full width,
// and the width that fits on one page, which is the step of each move sideways.
struct Across {
  int32_t pages;
  int32_t full;
  int32_t printable;
};

Across across_of(RZ_INSTANCE* in) {
  Across a{1, 0, 1};
  uint16_t pages = 1;
  rzPagesAcross(in, &a.full, &a.printable, &pages);
  a.pages = pages > 0 ? pages : 1;
  // The width and the page count are kept at 1 or more, so a sideways step is never 0.
  if (a.printable <= 0) a.printable = 1;
  return a;
}

// Sets the record, its sub-page, the matching offset and the scroll position together, since they
// must agree. The record must be inside the page table; painting is left to show.
void step_to_record(RZ_INSTANCE* in, int32_t record, int32_t sub_page) {
  in->preview_record = record;
  in->preview_sub_page = sub_page;
  in->preview_sub_page_offset = sub_page * in->page_height;
  in->vscroll[0] = preview_y(in, in->pages[record].top);
}

// The four values a step between sheets changes, kept so that a move that fails halfway can be
// undone as a whole.
struct Saved {
  int32_t record, sub_page, offset, position;
};

Saved save(const RZ_INSTANCE* in) {
  return {in->preview_record, in->preview_sub_page, in->preview_sub_page_offset, in->vscroll[0]};
}

void restore(RZ_INSTANCE* in, const Saved& s) {
  in->preview_record = s.record;
  in->preview_sub_page = s.sub_page;
  in->preview_sub_page_offset = s.offset;
  in->vscroll[0] = s.position;
}

bool table_empty(const RZ_INSTANCE* in) { return !in->pages || in->page_last < 0; }

// The shown record is brought into the range of the page table before it is used as an index. The
// table must not be empty.
int32_t record_index(const RZ_INSTANCE* in) {
  const int32_t r = in->preview_record;
  return r < 0 ? 0 : r > in->page_last ? in->page_last : r;
}

// The record chosen becomes the one shown.
void show(RZ_INSTANCE* in, int32_t record) {
  RZ_ROW_STORE* store = in->row_store;
  const RZ_PAGE_RECORD& rec = in->pages[record];
  // The old visible rows are kept to see at the end whether the page's aggregates need computing
  // again.
  const int32_t first = store ? store->firstVisible : -1, last = store ? store->lastVisible : -1;
  if (store) {
    store->firstVisible = rec.first_row;
    store->lastVisible = rec.last_row;
  }
  in->vscroll[0] = preview_y(in, rec.top);
  in->preview_record = record;
  in->preview_sheet_base = rec.absolute_base;
  // While the thumb is being dragged no repaint is asked for here.
  if (!(in->state3 & RZ_SF3_THUMB_TRACKING)) InvalidateRect(in->window, nullptr, FALSE);
  const int32_t shown = in->client_height < in->page_height ? in->client_height : in->page_height;
  const int32_t maximum = in->vscroll_max > 0 ? in->vscroll_max : 1;
  const int32_t page = rzScrollPage(shown, maximum);
  const int32_t p = rzPreviewPosition(in);
  SCROLLINFO si = {sizeof si, SIF_POS, 0, 0, 0, rzScrollThumb(page, p, maximum), 0};
  if (in->own_bars[2])
    SetScrollInfo(in->own_bars[2], SB_CTL, &si, TRUE);
  else
    SetScrollInfo(in->window, SB_VERT, &si, TRUE);
  // Page aggregates depend on the visible rows, so they are computed again only when that range
  // changed.
  if (store && (store->firstVisible != first || store->lastVisible != last)) rzAggrRecalcPage(in);
}

}  // namespace

// Steps on by as many sub-pages as there are print columns, crossing into following records. With
// two columns and a record of three sub-pages, sub-page 0 leads to 2, and the next call to
// sub-page 1 of the following record.
extern "C" RZ_PAGE_RECORD* rzPreviewNextSheet(RZ_INSTANCE* in) {
  if (table_empty(in)) return nullptr;
  const Saved before = save(in);
  for (int32_t i = 0; i < columns(in); ++i) {
    const int32_t record = record_index(in);
    if (in->preview_sub_page >= spanned(in->pages[record]) - 1) {
      // A move that gives none leaves the sub-pages it passed undone.
      if (record >= in->page_last) {
        restore(in, before);
        return nullptr;
      }
      step_to_record(in, record + 1, 0);
    } else {
      ++in->preview_sub_page;
      in->preview_sub_page_offset = in->preview_sub_page * in->page_height;
    }
    const int32_t now = record_index(in);
    // Reaching the very last sub-page before all steps are done still counts as a move.
    if (now == in->page_last && in->preview_sub_page >= spanned(in->pages[now]) - 1) return &in->pages[now];
  }
  return &in->pages[record_index(in)];
}

// The same steps backwards, but without a partial result: if the start of the table comes before
// all steps are done, everything is restored and the answer is null.
extern "C" RZ_PAGE_RECORD* rzPreviewPriorSheet(RZ_INSTANCE* in) {
  if (table_empty(in)) return nullptr;
  const Saved before = save(in);
  for (int32_t i = 0; i < columns(in); ++i) {
    const int32_t record = record_index(in);
    if (in->preview_sub_page > 0 && spanned(in->pages[record]) > 1) {
      --in->preview_sub_page;
      in->preview_sub_page_offset = in->preview_sub_page * in->page_height;
    } else if (record == 0) {
      restore(in, before);
      return nullptr;
    } else {
      // A record entered from behind is shown at its last sub-page.
      step_to_record(in, record - 1, spanned(in->pages[record - 1]) - 1);
    }
  }
  return &in->pages[record_index(in)];
}

// Cases that only scroll or shift sideways return at once; the others choose a record, which show
// then displays. Edges answer 0 too, so no notification follows; 1 is kept for codes not handled
// here.
extern "C" int32_t rzPreviewNavigate(RZ_INSTANCE* in, int32_t code, int32_t argument) {
  if (table_empty(in)) return 0;
  const int32_t c = columns(in);
  const Across a = across_of(in);
  RZ_ROW_STORE* store = in->row_store;
  int32_t chosen = -1;
  switch (code) {
    case RZ_MOVE_PRIOR_ROW:
    case RZ_MOVE_NEXT_ROW:
      SendMessageA(in->window, WM_VSCROLL, code == RZ_MOVE_PRIOR_ROW ? SB_LINEUP : SB_LINEDOWN, 0);
      InvalidateRect(in->window, nullptr, FALSE);
      return 0;
    case RZ_MOVE_FIRST_COLUMN:
      SendMessageA(in->window, WM_HSCROLL, SB_TOP, 0);
      in->preview_across_offset = 0;
      in->preview_across_index = 0;
      return 0;
    case RZ_MOVE_LAST_COLUMN:
      SendMessageA(in->window, WM_HSCROLL, SB_BOTTOM, 0);
      in->preview_across_offset = (a.pages - 1) * a.printable;
      in->preview_across_index = static_cast<int16_t>(a.pages - 1);
      // Goes back to the first sub-page of the sheet: with two columns, sub-page 5 becomes 4.
      if (c >= 2) in->preview_sub_page = in->preview_sub_page / c * c;
      return 0;
    case RZ_MOVE_FIRST:
      in->vscroll[2] = 0;
      in->preview_sub_page = 0;
      in->preview_sub_page_offset = 0;
      in->preview_across_offset = 0;
      in->preview_across_index = 0;
      chosen = 0;
      break;
    case RZ_MOVE_LAST: {
      in->vscroll[2] = 0;
      in->preview_sub_page_offset = 0;
      in->preview_across_offset = 0;
      in->preview_across_index = 0;
      chosen = store && store->firstVisible >= 0 ? in->page_last : 0;
      const int32_t n = spanned(in->pages[chosen]);
      // The first sub-page of the record's last sheet: with two columns, 5 sub-pages give 4 and 4
      // give 2.
      in->preview_sub_page = c * (n % c == 0 ? n / c - 1 : n / c);
      break;
    }
    case RZ_MOVE_PRIOR_PAGE:
      // On a page wider than the paper, the part to the left comes first; only from the leftmost
      // part does the move go to the page before, entered at its rightmost part.
      if (a.pages >= 2 && in->preview_across_offset >= a.printable) {
        in->preview_across_offset -= a.printable;
        --in->preview_across_index;
        InvalidateRect(in->window, nullptr, FALSE);
        return 0;
      }
      in->preview_across_offset = (a.pages - 1) * a.printable;
      in->preview_across_index = static_cast<int16_t>(a.pages - 1);
      if (c >= 2) {
        if (!rzPreviewPriorSheet(in)) return 0;
      } else if (in->preview_sub_page > 0) {
        --in->preview_sub_page;
      } else if (record_index(in) > 0) {
        step_to_record(in, record_index(in) - 1, spanned(in->pages[record_index(in) - 1]) - 1);
      } else {
        in->vscroll[2] = 0;
      }
      chosen = record_index(in);
      break;
    case RZ_MOVE_NEXT_PAGE:
      // With a full width of 1500 and 600 printable, the offset goes 0, 600, 1200; then only 300
      // remain and the move goes on to the next page at offset 0.
      if (a.pages >= 2 && a.full - in->preview_across_offset > a.printable) {
        in->preview_across_offset += a.printable;
        ++in->preview_across_index;
        InvalidateRect(in->window, nullptr, FALSE);
        return 0;
      }
      in->preview_across_offset = 0;
      in->preview_across_index = 0;
      if (c >= 2) {
        if (!rzPreviewNextSheet(in)) return 0;
      } else if (in->preview_sub_page < spanned(in->pages[record_index(in)]) - 1) {
        ++in->preview_sub_page;
      } else {
        // When rows are still pending and the shown page is the last or next to last of those
        // fetched, more are fetched first, so the page table can grow before the end is tested.
        if (store && (store->flags & RZ_STORE_NEED_PENDING) && store->firstVisible >= 0 &&
            rzPhysicalPageOf(in, store->firstVisible) + 1 >= rzPhysicalPageOf(in, row_count(in) - 1)) {
          HWND window = in->window;
          rzRetrieveMore(in, 0);
          // The fetch can end the control or leave the page table empty, so both are checked
          // before a record is read.
          if (rzInstanceFromWindow(window) != in || table_empty(in)) return 0;
        }
        if (record_index(in) < in->page_last) step_to_record(in, record_index(in) + 1, 0);
      }
      chosen = record_index(in);
      break;
    case RZ_MOVE_ROW: {
      int32_t row = argument - 1 < 0 ? 0 : argument - 1;
      if (!fetch_for(in, row) || table_empty(in)) return 0;
      if (row > row_count(in) - 1) row = row_count(in) - 1;
      in->vscroll[2] = 0;
      in->preview_sub_page = 0;
      in->preview_sub_page_offset = 0;
      in->preview_across_offset = 0;
      in->preview_across_index = 0;
      if (c >= 2) {
        // The record found is turned into its index in the page table.
        chosen = static_cast<int32_t>(rzPageListFind(in, row) - in->pages);
      } else {
        for (int32_t i = 0; i <= in->page_last && chosen < 0; ++i)
          if (row >= in->pages[i].first_row && row <= in->pages[i].last_row) chosen = i;
        // A row that no record covers shows the last sub-page of the last record.
        if (chosen < 0) {
          chosen = in->page_last;
          in->preview_sub_page = spanned(in->pages[chosen]) - 1;
        }
      }
      break;
    }
    default:
      return 1;
  }
  show(in, chosen);
  return 0;
}
