// The preview's newspaper columns: each column of the sheet shows the
// next page (or the next part of a page taller than the sheet) beside the
// one before, one column width to the right; every page shown, with or
// without columns, its own part of a record running over several pages.
#include "core/api/rzhittest.h"
#include "core/api/rzunits.h"
#include "present/api/rzpreview.h"
#include "preview_local.h"
#include "rows/api/rzrowstore.h"

using namespace rzpreview;

namespace {

// A y of the printer's page as the preview shows it.
int32_t preview_y(const RZ_INSTANCE* in, int32_t y) {
  int64_t v = static_cast<int64_t>(y) * screen_dpi(in, false) / printer_dpi(in, false);
  if (in->preview_zoom > 0) v = v * in->preview_zoom / 100;
  return static_cast<int32_t>(v);
}

// What the columns change and put back afterwards.
struct View {
  int32_t position, in_page, record, sub_page, sub_page_offset, first, last;
  int16_t origin;
};

View save(const RZ_INSTANCE* in) {
  const RZ_ROW_STORE* s = in->row_store;
  return {in->vscroll[0], in->vscroll[2], in->preview_record, in->preview_sub_page, in->preview_sub_page_offset,
          s ? s->firstVisible : -1, s ? s->lastVisible : -1, in->preview_margin_left};
}

void restore(RZ_INSTANCE* in, const View& v) {
  in->vscroll[0] = v.position;
  in->vscroll[2] = v.in_page;
  in->preview_record = v.record;
  in->preview_sub_page = v.sub_page;
  in->preview_sub_page_offset = v.sub_page_offset;
  if (RZ_ROW_STORE* s = in->row_store) {
    s->firstVisible = v.first;
    s->lastVisible = v.last;
  }
  in->preview_margin_left = v.origin;
  in->print_column = 0;
}

// The next page after the one shown: its next part, else the next
// record; false after the last one or past the document's end.
bool next_page(RZ_INSTANCE* in) {
  if (!in->pages || in->preview_record < 0 || in->preview_record > in->page_last) return false;
  const RZ_PAGE_RECORD& shown = in->pages[in->preview_record];
  if (in->preview_sub_page + 1 < (shown.page_count > 0 ? shown.page_count : 1)) {
    ++in->preview_sub_page;
    in->preview_sub_page_offset = in->preview_sub_page * in->page_height;
    return true;
  }
  if (in->preview_record >= in->page_last) return false;
  const RZ_PAGE_RECORD& next = in->pages[++in->preview_record];
  in->preview_sub_page = in->preview_sub_page_offset = 0;
  if (RZ_ROW_STORE* s = in->row_store) {
    s->firstVisible = next.first_row;
    s->lastVisible = next.last_row;
  }
  in->vscroll[0] = preview_y(in, next.top);
  return next.top <= in->document_height;
}

// The page shown painted: a later page of a record whose rows run over
// several pages (a row taller than the page) shows its own part of them,
// the layout's pages being a printable page height apart.
void paint_shown(RZ_INSTANCE* in, void (*paint)(void* context), void* context) {
  const int32_t position = in->vscroll[0];
  in->vscroll[0] = rzPreviewShownPosition(in);
  paint(context);
  in->vscroll[0] = position;
}

}  // namespace

extern "C" void rzPreviewColumnsPaint(RZ_INSTANCE* in, void (*paint)(void* context), void* context) {
  const int32_t columns = in->print.columns;
  if (!(in->state1 & RZ_SF1_PRINT_PREVIEW) || columns < 2) {
    paint_shown(in, paint, context);
    return;
  }
  const View saved = save(in);
  const int32_t width = rzUnitsToPixelsX(in, in->print.columns_width);
  for (int32_t c = 0; c < columns; ++c) {
    if (c > 0 && !next_page(in)) break;
    in->print_column = static_cast<int16_t>(c + 1);
    in->preview_margin_left = static_cast<int16_t>(saved.origin + c * width);
    paint_shown(in, paint, context);
  }
  restore(in, saved);
}
