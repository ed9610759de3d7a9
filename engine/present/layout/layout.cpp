// The row layout: every row of the primary buffer is stacked under the one
// before, with the group headers that start at it above and the trailers
// that end at it below; rows that do not fit on the rest of a page start
// the next one. While drawing for a printer (or previewing) the pages are
// recorded in the page table.
// Rendering to a metafile lays out without page breaks. Printing and
// previewing, the children of the detail band are laid out in the
// parent's own pages (newspaper columns being pages in a row, and a
// child's children in the same pages): a child starts where its row
// stands and breaks where the parent's page does, so a child taller than
// a sheet goes on over the pages after it.
// UNFINISHED: the row's absolute page is not kept (its layout record has
// no field for it yet).
#include "core/api/rzgeometry.h"
#include "core/api/rzunits.h"
#include "kvstg.h"
#include "layout_local.h"
#include "core/api/rzattrs.h"
#include "present/api/rzmetafile.h"
#include "present/api/rznested.h"
#include "present/api/rzpaint.h"
#include "present/api/rzpresent.h"
#include "rows/api/rzrowstore.h"

namespace {

using rzlayout::band_height;
using rzlayout::level;
using rzlayout::printing;

// Clip region areas rebuilt at printer resolution in preview.
enum { kAreaHeaders = 1, kAreaFooter = 2, kAreaDetail = 3, kAreaForeground = 4, kAreaBackground = 5 };

// Print preview lays out at printer resolution: for the layout's run the
// instance draws for a printer, and the clipping regions follow.
class PreviewAsPrinter {
 public:
  explicit PreviewAsPrinter(RZ_INSTANCE* in) : in_(in), on_((in->state1 & RZ_SF1_PRINT_PREVIEW) != 0) {
    if (!on_) return;
    in->state1 = (in->state1 & ~RZ_SF1_PRINT_PREVIEW) | RZ_SF1_PRINTER_DC;
    if (in->state2 & RZ_SF2_NESTED) return;
    for (RZ_BAND* b = in->header_bands; b; b = b->next) rzClipRegionCreate(in, kAreaHeaders, b);
    rzClipRegionCreate(in, kAreaFooter, in->footer_band);
    rzClipRegionCreate(in, kAreaDetail, in->detail_band);
    rzClipRegionCreate(in, kAreaBackground, in->background_band);
    rzClipRegionCreate(in, kAreaForeground, in->foreground_band);
  }
  ~PreviewAsPrinter() {
    if (on_) in_->state1 = (in_->state1 & ~RZ_SF1_PRINTER_DC) | RZ_SF1_PRINT_PREVIEW;
  }
  bool on() const { return on_; }
  PreviewAsPrinter(const PreviewAsPrinter&) = delete;
  PreviewAsPrinter& operator=(const PreviewAsPrinter&) = delete;

 private:
  RZ_INSTANCE* in_;
  bool on_;
};

// A device context for measuring autosized rows, taken when none was
// given and released at the end.
class MeasureDc {
 public:
  MeasureDc(RZ_INSTANCE* in, HDC given) : in_(in), dc_(given) {
    if (dc_ || !in->detail_band || !in->detail_band->height_autosize) return;
    // Print preview measures on the printer's information context.
    if (in->state1 & RZ_SF1_PRINT_PREVIEW) {
      dc_ = rzPrinterInfo(in, 0);
      printer_ = dc_ != nullptr;
    }
    if (!dc_) {
      dc_ = GetDC(in->window);
      window_ = true;
    }
  }
  ~MeasureDc() {
    if (printer_) DeleteDC(dc_);
    if (window_) ReleaseDC(in_->window, dc_);
  }
  HDC dc() const { return dc_; }
  MeasureDc(const MeasureDc&) = delete;
  MeasureDc& operator=(const MeasureDc&) = delete;

 private:
  RZ_INSTANCE* in_;
  HDC dc_;
  bool printer_ = false;
  bool window_ = false;
};

// Lengths stored in rows while previewing: printer pixels at screen scale
// and preview zoom.
struct Scale {
  bool on;
  double s;
  int32_t operator()(int32_t v) const { return on ? static_cast<int32_t>(v * s) : v; }
};

Scale preview_scale(const RZ_INSTANCE* in, bool preview) {
  if (!preview || in->device_dpi_y <= 0) return {false, 1};
  double s = static_cast<double>(in->screen_dpi_y) / in->device_dpi_y;
  if (in->preview_zoom) s *= in->preview_zoom / 100.0;
  return {true, s};
}

// A group from the first on resets the page count.
bool resets_page_count(const RZ_GROUP* first) {
  for (const RZ_GROUP* g = first; g; g = g->next)
    if (g->reset_page_count) return true;
  return false;
}

// Prepares and releases the slide caches of the bands of the groups from
// the first on, so that the bands measure their objects afresh.
void refresh_sliding(RZ_INSTANCE* in, RZ_GROUP* first, bool headers) {
  for (RZ_GROUP* g = first; g; g = g->next) {
    RZ_BAND* band = headers ? g->header : g->trailer;
    if (!band) continue;
    rzBandHasSliding(in, band, 1);
    rzBandHasSliding(in, band, 0);
  }
}

// The content width of the graph presentation: the drawable width.
void graph_width(RZ_INSTANCE* in) {
  const int32_t left = rzUnitsToPixelsX(in, in->print.margin_left);
  const int32_t right = rzUnitsToPixelsX(in, in->print.margin_right);
  int32_t width;
  if (in->state1 & RZ_SF1_PRINTER_DC)
    width = in->page_width - left;
  else if (in->state1 & RZ_SF1_PRINT_PREVIEW)
    width = in->page_width - left - right;
  else if (in->client_width >= 1)
    width = in->client_width;
  else
    return;
  in->widest_right_edge = rzPixelsToUnitsX(in, width);
}


// The height of a row of a control whose detail children are laid out
// in its pages, the row standing on the 0-based page at the offset
// within it: its children measured afresh there.
int32_t measure_in_page(RZ_INSTANCE* in, RZ_NESTED_CHILD* own, int32_t row, int32_t page, int32_t offset,
                        RZ_DRAW_CONTEXT* context) {
  own->running[0] = page;
  own->running[1] = offset;
  own->flags |= RZ_NCX_PAGED;
  own->state |= RZ_NCS_REMEASURE;
  const int32_t h = rzAutoSizeRowHeight(in, row, context);
  own->flags &= static_cast<uint16_t>(~RZ_NCX_PAGED);
  return h;
}

// The running state of the row loop.
struct Run {
  int32_t y = 0;       // document y
  int32_t t = 0;       // offset of y within the page
  int32_t t0 = 0;      // top-of-page offset
  int32_t index = 0;   // 0-based page index
  int32_t number = 1;  // page number
  bool scroll_update = false;
};

Run lay_out_rows(RZ_INSTANCE* in, HDC dc, bool preview) {
  const int32_t count = rzlayout::row_count(in);
  RZ_BAND* detail = in->detail_band;
  const bool print = printing(in);
  const bool pixel_mode = (in->state1 & RZ_SF1_PIXEL_MODE) != 0;
  const bool own_heights = (in->state2 & RZ_SF2_ROW_HEIGHTS) != 0;
  const bool autosize = detail->height_autosize != 0;
  const int32_t band_h = band_height(in, detail);
  const int32_t g = rzUnitsToPixelsY(in, in->group_header_height);
  // Print preview pages by the printable page height, the page height
  // for the layout's run (restored afterwards).
  if (preview) in->page_height = in->printable_page_height;
  // A nested report fills the page its report object gives it, its
  // newspaper columns side by side on that page.
  RZ_NESTED_LAYOUT_START nested{0, 1, 0, -1, 0};
  const bool is_nested = (in->state2 & RZ_SF2_NESTED) && rzNestedLayoutStart(in, &nested);
  int32_t p = (in->state3 & RZ_SF3_METAFILE) ? INT32_MAX : in->page_height;
  if (is_nested && !(in->state3 & RZ_SF3_METAFILE)) p = nested.page_height;
  int32_t h0 = band_h;
  if (print && p >= 1 && h0 > p) h0 = p;
  if (in->presentation_style == RZ_STYLE_LABEL && !print && !preview && p >= 1 && h0 > p) h0 = p;
  const int32_t columns = is_nested ? nested.columns : 1;
  const bool paginate = (in->groups || print || columns > 1) && p >= 1;
  int32_t column = 0, column_bottom = 0;
  const bool with_children = (in->state2 & RZ_SF2_HAS_NESTED) != 0;
  RZ_NESTED_CHILD* own = with_children ? rzNestedContext(in) : nullptr;
  if (own) own->layout_dc = dc;
  // A child in its parent's pages starts on the parent's page, below the
  // rest of it.
  const bool in_parent_pages = is_nested && nested.page_index >= 0 && !(in->state3 & RZ_SF3_METAFILE);
  // Printed or previewed, a top control measures the children of its
  // detail band at their rows' places in its pages (its newspaper columns
  // are pages in a row); a child laid out in those pages measures its own
  // children there in turn.
  const bool output = is_nested ? in_parent_pages : (own && ((own->flags & RZ_NCX_PRINTING) || preview));
  const bool paged_children = own && print && autosize && output && p >= 1 && p != INT32_MAX;
  const RZ_BAND* summary = in->summary_band;
  const int32_t summary_h = summary && summary->first_object ? band_height(in, summary) : 0;
  const int32_t across = in->rows_per_detail > 1 ? in->rows_per_detail : 1;
  const Scale scale = preview_scale(in, preview);
  RZ_DRAW_CONTEXT context{};
  context.dc = context.screen_dc = dc;
  context.band = detail;

  RZ_PAGE_TABLE table{nullptr, 0, -1};
  Run run;
  if (in_parent_pages) {
    run.t = run.t0 = nested.offset;
    run.index = nested.page_index;
    run.y = nested.lead;
  }
  RZ_PAGE_RECORD* current = rzPageAdd(in, &table, 0, run.index, run.y);
  if (current) current->absolute_base = run.index;
  uint32_t line = 0;
  const bool fit_check = print && !(in->state2 & (RZ_SF2_NESTED | RZ_SF2_HAS_NESTED));
  int32_t checked_height = -1;
  for (int32_t r = 0; r < count; ++r) {
    RZ_ROW_LEVEL* lv = level(in, r);
    RZ_GROUP_BREAK* b = lv->groupBreak;
    int32_t a = run.t <= run.t0 ? g : 0;
    lv->top = scale(run.y);

    int32_t u = r == count - 1 ? summary_h : 0;
    if (b) {
      refresh_sliding(in, b->header, true);
      refresh_sliding(in, b->trailer, false);
      if (!a) a = rzGroupBandsHeight(in, b->header, 1);
      u += rzGroupBandsHeight(in, b->trailer, 0);
    }

    int32_t h = h0;
    if (autosize) {
      h = paged_children ? measure_in_page(in, own, r, run.index, run.t + a, &context)
                         : rzAutoSizeRowHeight(in, r, &context);
      // A row taller than the screen's page moves the scroll ranges.
      if (p >= 1 && h > p && !print && !pixel_mode) run.scroll_update = true;
    } else if (own_heights) {
      h = (lv->layout[5] & RZ_LEVEL_FIXED_HEIGHT) ? rzUnitsToPixelsY(in, lv->fixedHeight) : band_h;
    }
    // The check depends on the row's height alone: rows of one height are
    // checked once.
    if (fit_check && h != checked_height) {
      rzPageFitCheck(in, p, h);
      checked_height = h;
    }

    bool breaks = false;
    if (run.t > run.t0) {
      if (b) {
        breaks = paginate && ((b->header && b->header->new_page) || u + a + run.t + h > p);
      } else if (p >= 1 && u + run.t + h > p) {
        if (paginate) {
          breaks = true;
        } else {
          // Without pagination the row only starts a counted page.
          run.t = run.t0 = 0;
          a = g;
          ++run.number;
        }
      }
    }
    bool opened = false;
    if (breaks) {
      if (columns > 1 && column < columns - 1 && current) {
        // The next newspaper column starts at the top of the same page.
        ++column;
        if (run.y > column_bottom) column_bottom = run.y;
        run.y = current->top;
      } else {
        column = 0;
        run.y += p - run.t;
      }
      if (r == 0) {
        if (current) {
          current->top = run.y;
          ++current->sequence;
        }
        // A child whose first row does not fit on the rest of its parent's
        // page starts on the parent's next page.
        if (in_parent_pages && columns <= 1) {
          ++run.index;
          if (current) current->absolute_base = current->page_count = run.index;
        }
      } else {
        RZ_PAGE_RECORD* rec = rzPageAdd(in, &table, r, run.index, run.y);
        if (rec) {
          current = rec;
          current->page_break = 1;
          opened = true;
        }
        ++run.index;
      }
      run.t = run.t0 = 0;
      ++run.number;
      a = g;
      if (b && resets_page_count(b->header)) {
        run.number = 1;
        if (current) current->reset = 1;
      }
    } else if (b && resets_page_count(b->header) && run.t == 0 && paginate) {
      run.number = 1;
      if (current) current->reset = 1;
    }

    if (b) b->header_y = scale(run.y);
    run.y += a;
    run.t += a;
    // A row moved to a new page has its children measured there.
    if (paged_children && breaks) h = measure_in_page(in, own, r, run.index, run.t, &context);
    if (current && !opened) current->last_row = r;
    lv->top = scale(run.y);
    lv->height = scale(h);
    lv->page = static_cast<uint32_t>(run.number);
    lv->line = line;
    if (with_children) {
      // The report objects' children that belong at this row are laid out.
      RZ_NESTED_STEP step{r, static_cast<uint16_t>(breaks), 0};
      const int32_t eval = in->eval_row;
      in->eval_row = r;
      rzForEachObject(in, &step, rzNestedLayoutBreak, RZ_OBJ_REPORT);
      in->eval_row = eval;
    }

    if (across <= 1 || (r + 1) % across == 0 || r == count - 1 || b) {
      run.y += h;
      run.t += h;
      ++line;
    }
    if (print && p >= 1 && run.t > p) {
      // A row taller than the page fills whole pages; an exact multiple
      // ends on its last page, not on an empty one after it.
      run.index += run.t / p;
      run.t %= p;
      if (run.t == 0) {
        --run.index;
        run.t = p;
      }
    }
    if (b) {
      b->trailer_y = scale(run.y);
      run.y += u;
      run.t += u;
    }
  }

  if (column_bottom > run.y) run.y = column_bottom;
  if (own) own->layout_dc = nullptr;
  if (table.last >= 0) {
    RZ_PAGE_RECORD* last = &table.records[table.last];
    last->page_count = run.index - last->page_count + 1;
    if (last->reset) last->page_base = 0;
    if (in->pages) kvstg_fee(in->pool, in->pages);
    in->pages = table.records;
    in->page_last = table.last;
  }
  return run;
}

}  // namespace

extern "C" int32_t rzLayout(RZ_INSTANCE* in, HDC dc) {
  if (!(in->state1 & RZ_SF1_PRINTER_DC)) {
    // While redraw is off the layout waits: the document reads 0 high until
    // it runs again.
    if (in->state1 & RZ_SF1_REDRAW_OFF) {
      in->state1 |= RZ_SF1_LAYOUT_PENDING;
      if (!(in->state2 & RZ_SF2_NESTED)) in->document_height = 0;
      return 0;
    }
    in->state1 &= ~RZ_SF1_LAYOUT_PENDING;
  }
  // Each layout of pages finds anew whether a page can hold a row; the
  // screen's layouts after a print job keep what the job found.
  if (in->state1 & (RZ_SF1_PRINTER_DC | RZ_SF1_PRINT_PREVIEW)) in->state2 &= ~RZ_SF2_PAGE_TOO_SMALL;
  if (in->row_store) in->row_store->rowShape.height = band_height(in, in->detail_band);
  if (rzlayout::row_count(in) <= 0 || !in->detail_band) {
    if (!(in->state2 & RZ_SF2_NESTED)) in->document_height = 0;
    return 0;
  }
  in->autosize_margin = -1;
  const int32_t saved_page_height = in->page_height;
  Run run;
  {
    MeasureDc measure(in, dc);
    PreviewAsPrinter preview(in);
    run = lay_out_rows(in, measure.dc(), preview.on());
    if (preview.on()) {
      // The fonts and cached pixels made at printer resolution go; the
      // screen's fonts stay.
      rzGdiCacheFree(in, 1);
      rzBandsFreeGdi(in);
    }
  }
  in->page_height = saved_page_height;
  if (in->presentation_style == RZ_STYLE_GRAPH) graph_width(in);
  if (!(in->state2 & RZ_SF2_NESTED)) in->document_height = run.y;
  if (run.scroll_update) rzScrollBarsUpdate(in);
  return run.y;
}
