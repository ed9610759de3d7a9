// The rendering both metafile kinds share: the view is set for the whole
// report (every row from the first, no split, no preview), painted by the
// ordinary frame into the metafile's device context, and put back as it
// was afterwards.
#include <limits.h>

#include "core/api/rzattrs.h"
#include "core/api/rzdrawing.h"
#include "core/api/rzgeometry.h"
#include "core/api/rzunits.h"
#include "metafile_local.h"
#include "present/api/rzcontrol.h"
#include "present/api/rzlayout.h"
#include "present/api/rzmetafile.h"
#include "present/api/rznested.h"
#include "present/api/rzpreview.h"
#include "present/api/rzpaint.h"
#include "present/api/rzpresent.h"
#include "rows/api/rzrowstore.h"

namespace {

// The description of an enhanced metafile: application, empty picture
// name, and the closing NUL.
const char kDescription[] = "Korvanthemis Rowscriber Enhanced Metafile\0";

// The largest picture side a metafile's 16-bit coordinates hold.
constexpr int32_t kLargestSide = 32767;

// The scroll and page state the rendering changes.
struct SavedView {
  int16_t client_width, client_height;
  int32_t pane_width[2];
  int32_t hscroll[2];
  int32_t vscroll[3];
  uint32_t state1;
  int32_t vline_step;
  int32_t vscroll_max;
  int32_t detail_area_height;
  int16_t split_position;
  int32_t detail_height;
  int32_t page_across;
  int16_t print_column;
};

SavedView save_view(const RZ_INSTANCE* in) {
  SavedView v{};
  v.client_width = in->client_width;
  v.client_height = in->client_height;
  for (int i = 0; i < 2; ++i) v.pane_width[i] = in->pane_width[i], v.hscroll[i] = in->hscroll[i];
  for (int i = 0; i < 3; ++i) v.vscroll[i] = in->vscroll[i];
  v.state1 = in->state1;
  v.vline_step = in->vline_step;
  v.vscroll_max = in->vscroll_max;
  v.detail_area_height = in->detail_area_height;
  v.split_position = in->split_position;
  v.detail_height = in->detail_band ? in->detail_band->height : 0;
  v.page_across = in->print_page_across;
  v.print_column = in->print_column;
  return v;
}

void restore_view(RZ_INSTANCE* in, const SavedView& v) {
  for (int i = 0; i < 2; ++i) in->pane_width[i] = v.pane_width[i], in->hscroll[i] = v.hscroll[i];
  for (int i = 0; i < 3; ++i) in->vscroll[i] = v.vscroll[i];
  in->state1 = v.state1;
  in->vline_step = v.vline_step;
  in->vscroll_max = v.vscroll_max;
  in->split_position = v.split_position;
  if (in->detail_band) in->detail_band->height = v.detail_height;
  in->print_page_across = v.page_across;
  in->print_column = v.print_column;
}

void drop_caches(RZ_INSTANCE* in) {
  rzGdiCacheFree(in, 0);
  rzBandsFreeGdi(in);
}

// The full view: no split, the top of the report, no preview, every row.
void set_full_view(RZ_INSTANCE* in) {
  in->split_position = 0;
  for (int i = 0; i < 3; ++i) in->vscroll[i] = 0;
  in->state1 &= ~RZ_SF1_PRINT_PREVIEW;
  // The preview's sheet is set up again afterwards.
  in->preview_margin_left = in->preview_margin_top = 0;
  in->vline_step = in->detail_band ? rzUnitsToPixelsY(in, in->detail_band->height) : 0;
  if (RZ_ROW_STORE* s = in->row_store) {
    s->firstVisible = s->primaryCount > 0 ? 0 : -1;
    s->lastVisible = s->primaryCount - 1;
    if (s->primaryCount <= 0) s->lastVisible = -1;
  }
}

int32_t band_pixels(const RZ_INSTANCE* in, const RZ_BAND* band) {
  return band ? rzUnitsToPixelsY(in, band->height) : 0;
}

// The picture's height: a graph sized to the window gives its own;
// otherwise the laid-out rows with every band around them.
int32_t picture_height(RZ_INSTANCE* in, HDC screen) {
  int32_t fitted = 0;
  if (rzForEachObject(in, &fitted, rzMetafileFitHeight, RZ_OBJ_GRAPH)) return fitted;
  int32_t h = rzLayout(in, screen);
  h += rzBandListHeight(in, in->header_bands);
  h += band_pixels(in, in->footer_band);
  if (in->summary_band && in->summary_band->first_object) h += band_pixels(in, in->summary_band);
  h += rzGroupBandsHeight(in, in->groups, 0);
  return h;
}

// Puts the control back as the rendering found it, laid out and shown.
void finish(RZ_INSTANCE* in, const SavedView& saved, bool preview) {
  in->print_page = 0;
  in->state3 &= ~RZ_SF3_METAFILE;
  drop_caches(in);
  restore_view(in, saved);
  in->device_dpi_x = in->screen_dpi_x;
  in->device_dpi_y = in->screen_dpi_y;
  in->preview_margin_left = in->preview_margin_top = 0;
  if (preview) in->state1 |= RZ_SF1_PRINT_PREVIEW;
  else in->state1 &= ~RZ_SF1_PRINT_PREVIEW;
  rzPageSetup(in);
  rzSetExtent(in, saved.client_width, saved.client_height);
  in->detail_area_height = saved.detail_area_height;
  in->state1 &= ~RZ_SF1_PRINTER_DC;
  rzNestedPrintMode(in, 0);
  rzLayout(in, nullptr);
  rzVisibleRowsCompute(in);
  if (in->window) {
    InvalidateRect(in->window, nullptr, FALSE);
    UpdateWindow(in->window);
  }
}

}  // namespace

bool rz_metafile_render(HWND window, bool enhanced, int32_t width, int32_t height, RZ_METAFILE_RESULT* out) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (!in) return false;
  const bool preview = (in->state1 & RZ_SF1_PRINT_PREVIEW) != 0;
  const SavedView saved = save_view(in);
  in->state3 |= RZ_SF3_METAFILE;
  drop_caches(in);

  HDC dc = enhanced ? CreateEnhMetaFileA(nullptr, nullptr, nullptr, kDescription) : CreateMetaFileA(nullptr);
  HDC screen = GetDC(nullptr);
  set_full_view(in);
  int32_t h = picture_height(in, screen);
  int32_t w = rzUnitsToPixelsX(in, in->widest_right_edge) + 8;
  if (width && height) w = width, h = height;
  if (!dc || (w > h ? w : h) > kLargestSide) {
    // Nothing of the unfinished picture is kept.
    ReleaseDC(nullptr, screen);
    if (dc && enhanced) DeleteEnhMetaFile(CloseEnhMetaFile(dc));
    else if (dc) DeleteMetaFile(CloseMetaFile(dc));
    finish(in, saved, preview);
    return false;
  }
  if (in->state2 & RZ_SF2_HAS_OLE) w = saved.client_width, h = saved.client_height;
  rzSetExtent(in, static_cast<int16_t>(w), static_cast<int16_t>(h));
  if (!enhanced) {
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, w, h, nullptr);
  }

  in->hscroll[0] = in->hscroll[1] = 0;
  in->vscroll[0] = in->vscroll[2] = 0;
  in->print_page_across = 0;
  in->print_column = 0;
  HRGN clip = CreateRectRgn(0, 0, INT_MAX, INT_MAX);
  // A control with nested reports draws as for a printer, its children in
  // print mode: each paints its laid-out page, not the screen's scroll.
  if (in->state2 & RZ_SF2_HAS_NESTED) {
    in->state1 |= RZ_SF1_PRINTER_DC;
    rzNestedPrintMode(in, 1);
  }
  RZ_PAINT_CONTEXT context{};
  context.dc = dc;
  context.screen_dc = screen;
  context.update_region = clip;
  RECT all = {0, 0, w, h};
  context.paint_rect = &all;
  rzPaintControl(in, &context);

  ReleaseDC(nullptr, screen);
  DeleteObject(clip);
  finish(in, saved, preview);
  out->width = w;
  out->height = h;
  if (enhanced) out->enhanced = CloseEnhMetaFile(dc);
  else out->metafile = CloseMetaFile(dc);
  return enhanced ? out->enhanced != nullptr : out->metafile != nullptr;
}

extern "C" HENHMETAFILE rzMetafileRender(HWND window, int32_t, int32_t width, int32_t height) {
  RZ_METAFILE_RESULT result{};
  return rz_metafile_render(window, true, width, height, &result) ? result.enhanced : nullptr;
}
