// The print job: the control laid out and painted page by page for the
// printer, into the engine's own document or the runtime's open job, with
// copies, page ranges and parity, newspaper columns, pages across, the
// cancel dialog and the print notifications; the screen put back after.
#include <string.h>

#include "core/api/rzattrs.h"
#include "core/api/rzdrawing.h"
#include "core/api/rzlibrary.h"
#include "core/api/rzmessage.h"
#include "core/api/rzunits.h"
#include "kvstg.h"
#include "present/api/rzcontrol.h"
#include "present/api/rzlayout.h"
#include "present/api/rznested.h"
#include "present/api/rznotify.h"
#include "present/api/rzpaint.h"
#include "present/api/rzpresent.h"
#include "present/api/rzpreview.h"
#include "present/api/rzprint.h"
#include "present/api/rzrecovery.h"
#include "present/api/rzscroll.h"
#include "print_local.h"
#include "prprint.h"
#include "rows/api/rzrowstore.h"
#include "shdt.h"
#include "winspool.h"

namespace {

using rzprint::JobState;

constexpr int16_t kPrintStart = 0x913, kPrintPage = 0x914, kPrintEnd = 0x915;
constexpr int kCancelDialog = 6, kCancelText = 132;
constexpr uint16_t kMsgPreparing = 132, kMsgCaption = 133, kMsgPreparingCopy = 148;
constexpr size_t kDocumentNameMax = 79;
constexpr int kEvenOnly = 1, kOddOnly = 2;

// Releases what the job holds outside the instance (the cancel dialog, the
// document and its device context, the caller's saved context state) and
// ends the process's running job, whichever way the job is left.
class JobHold {
 public:
  explicit JobHold(JobState& s) : s_(s) {}
  ~JobHold() {
    HWND dialog = s_.dialog.exchange(nullptr);
    if (dialog && IsWindow(dialog)) DestroyWindow(dialog);
    if (s_.dc) {
      if (s_.own) {
        // A document left unfinished leaves no output.
        if (s_.started) AbortDoc(s_.dc);
        DeleteDC(s_.dc);
      } else if (s_.saved) {
        RestoreDC(s_.dc, -1);
      }
    }
    s_.dc = nullptr;
    s_.own = s_.started = false;
    s_.saved = 0;
    s_.running.store(false);
  }
  JobHold(const JobHold&) = delete;
  JobHold& operator=(const JobHold&) = delete;

 private:
  JobState& s_;
};

// The screen geometry the job changes.
struct ScreenView {
  int16_t client_width, client_height, split_position, usable_width;
  int32_t hscroll[2], hscroll_max[2], vscroll[3], vscroll_max, pane_width[2];
  int32_t detail_area_height, vline_step, page_height, page_width;
  int32_t preview_offset_x, preview_offset_y;
  int16_t margins[4];
  int32_t page_across;
  int32_t detail_height;
};

ScreenView keep_view(const RZ_INSTANCE* in) {
  ScreenView v{};
  v.client_width = in->client_width;
  v.client_height = in->client_height;
  v.split_position = in->split_position;
  v.usable_width = in->usable_width;
  memcpy(v.hscroll, in->hscroll, sizeof v.hscroll);
  memcpy(v.hscroll_max, in->hscroll_max, sizeof v.hscroll_max);
  memcpy(v.vscroll, in->vscroll, sizeof v.vscroll);
  memcpy(v.pane_width, in->pane_width, sizeof v.pane_width);
  v.vscroll_max = in->vscroll_max;
  v.detail_area_height = in->detail_area_height;
  v.vline_step = in->vline_step;
  v.page_height = in->page_height;
  v.page_width = in->page_width;
  v.preview_offset_x = in->preview_offset_x;
  v.preview_offset_y = in->preview_offset_y;
  v.margins[0] = in->preview_margin_left;
  v.margins[1] = in->preview_margin_top;
  v.margins[2] = in->preview_margin_right;
  v.margins[3] = in->preview_margin_bottom;
  v.page_across = in->print_page_across;
  v.detail_height = in->detail_band ? in->detail_band->height : 0;
  return v;
}

void put_back_view(RZ_INSTANCE* in, const ScreenView& v) {
  memcpy(in->hscroll, v.hscroll, sizeof v.hscroll);
  memcpy(in->hscroll_max, v.hscroll_max, sizeof v.hscroll_max);
  memcpy(in->vscroll, v.vscroll, sizeof v.vscroll);
  memcpy(in->pane_width, v.pane_width, sizeof v.pane_width);
  in->vscroll_max = v.vscroll_max;
  in->usable_width = v.usable_width;
  in->vline_step = v.vline_step;
  in->page_height = v.page_height;
  in->page_width = v.page_width;
  in->preview_offset_x = v.preview_offset_x;
  in->preview_offset_y = v.preview_offset_y;
  in->print_page_across = v.page_across;
  if (in->detail_band) in->detail_band->height = v.detail_height;
}

// A copy of the window as it shows now, kept for the paints while the
// instance draws for the printer; null without a device context.
HBITMAP snapshot(RZ_INSTANCE* in, bool* no_dc) {
  HDC window_dc = GetDC(in->window);
  *no_dc = window_dc == nullptr;
  if (!window_dc) return nullptr;
  int32_t w = in->usable_width > 0 ? in->usable_width : in->client_width;
  int32_t h = in->client_height;
  if (w > GetDeviceCaps(window_dc, HORZRES)) w = GetDeviceCaps(window_dc, HORZRES);
  if (h > GetDeviceCaps(window_dc, VERTRES)) h = GetDeviceCaps(window_dc, VERTRES);
  ReleaseDC(in->window, window_dc);
  return rzWindowCopy(in->window, w, h);
}

int32_t band_pixels(RZ_INSTANCE* in, const RZ_BAND* band) { return band ? rzUnitsToPixelsY(in, band->height) : 0; }

int32_t ceil_div(int32_t a, int32_t b) { return b > 0 ? (a + b - 1) / b : 0; }

// The state of one run of the page loop.
struct Job {
  RZ_INSTANCE* in;
  HWND window;
  int32_t armed;
  JobState& s;
  HDC dc;
  int32_t horz = 0, vert = 0;
  int32_t P = 0;      // the visible detail height of a page
  int32_t total = 0;  // the document's height
  int32_t pages = 1;  // N
  int32_t columns = 1;
  int32_t column_width = 0;
  int32_t slice_width = 0, content_width = 0;
  int32_t sheet_step = 0;
  int32_t sheets = 0;
  bool pattern_rects = false;  // grid lines as the printer's pattern rectangles
  RZ_PAGE_RANGES ranges{0, nullptr};

  // False when the control was destroyed by what ran meanwhile; an armed
  // operation does not come back here (rzRecoveryCheck abandons it).
  bool alive() {
    if (in_gone()) return false;
    in->recovery_armed = armed;
    return true;
  }
  bool in_gone() { return window && !rzRecoveryCheck(window, in, armed); }

  // A notification with the caller's context in the state the job found it.
  bool notify(int16_t code, int32_t a, int32_t b, int32_t* answer) {
    *answer = 0;
    if (!rzNotifyWanted(in, code)) return true;
    if (s.saved) RestoreDC(dc, -1);
    in->notify_args.words[0] = a;
    in->notify_args.words[1] = b;
    *answer = rzNotifyHost(in, code);
    if (!alive()) return false;
    if (s.saved) s.saved = SaveDC(dc);
    return true;
  }

  bool pump() {
    rzprint::pump();
    return alive();
  }

  bool wanted(int32_t p) const {
    if (ranges.count > 0) {
      bool held = false;
      for (int16_t i = 0; i < ranges.count && !held; ++i) held = ranges.pairs[i].first <= p && p <= ranges.pairs[i].last;
      if (!held) return false;
    }
    const uint16_t parity = in->print.page_range_include;
    if (parity == kEvenOnly && p % 2 == 1) return false;
    if (parity == kOddOnly && p % 2 == 0) return false;
    return true;
  }

  void dialog_text(int32_t p, int32_t copy, bool collated) {
    HWND dialog = s.dialog.load();
    if (!dialog) return;
    char* text = collated ? rzFormatMessage(in->pool, in->sub, kMsgPreparingCopy, static_cast<long>(p),
                                            static_cast<long>(pages), static_cast<long>(copy))
                          : rzFormatMessage(in->pool, in->sub, kMsgPreparing, static_cast<long>(p),
                                            static_cast<long>(pages));
    if (!text) return;
    SetDlgItemTextA(dialog, kCancelText, text);
    kvstg_fee(in->pool, text);
  }

  // One newspaper column of a sheet at the vertical position: its origin
  // and extent, the rows of its page and the paint.
  bool column(int32_t c, int32_t y, int32_t left, int32_t top, int32_t right_edge) {
    in->print_column = static_cast<int16_t>(c + 1);
    int32_t x = left, width = right_edge;
    if (columns > 1) {
      x = left + c * column_width;
      width = x + column_width < right_edge ? x + column_width : right_edge;
    }
    in->preview_margin_left = static_cast<int16_t>(x);
    rzSetExtent(in, static_cast<int16_t>(width), static_cast<int16_t>(vert - top - in->preview_margin_bottom));
    rzBandClipBuildAll(in);
    in->vscroll[0] = y;
    rzVisibleRowsCompute(in);
    RECT page = {x, top, width, vert - in->preview_margin_bottom};
    HRGN update = CreateRectRgnIndirect(&page);
    RZ_PAINT_CONTEXT context{};
    context.dc = context.screen_dc = dc;
    context.pattern_rects = pattern_rects;
    context.update_region = update;
    context.paint_rect = &page;
    rzPaintControl(in, &context);
    DeleteObject(update);
    in->preview_margin_left = static_cast<int16_t>(left);
    return pump();
  }

  // One sheet of the logical page at the vertical position; the in-row
  // offset shows the part of a row taller than the page.
  bool sheet(int32_t position) {
    if (!begin_sheet()) return false;
    if (s.cancel.load()) return true;
    SetMapMode(dc, MM_TEXT);
    const int32_t left = in->preview_margin_left, top = in->preview_margin_top;
    const int32_t right_edge = horz - in->preview_margin_right;
    for (int32_t c = 0; c < columns && !s.cancel.load(); ++c) {
      const int32_t y = position + c * P;
      if (c > 0 && y >= total) break;
      if (!column(c, y, left, top, right_edge)) return false;
    }
    in->print_column = 0;
    ++sheets;
    if (!s.own) return true;
    if (EndPage(dc) < 0) s.cancel.store(true);
    return alive();
  }

  // A new sheet. The runtime's job keeps a page open between its calls:
  // the first sheet is drawn on it, each further one ends the sheet before
  // it, and the last stays open for the job's own output after it.
  bool begin_sheet() {
    if (!s.own) {
      if (sheets == 0) return true;
      if (EndPage(dc) < 0) s.cancel.store(true);
      if (!alive()) return false;
      if (s.cancel.load()) return true;
    }
    if (StartPage(dc) <= 0) s.cancel.store(true);
    return alive();
  }

  // Every sheet of the logical page: slice by slice across, and within a
  // slice one sheet for each page a row taller than the page needs. The
  // number of extra sheets down is answered in *extra.
  bool logical_page(int32_t position, int32_t* extra) {
    *extra = 0;
    const int32_t band_h = band_pixels(in, in->detail_band);
    const bool tall = band_h > P && !(in->state2 & RZ_SF2_HAS_NESTED);
    int16_t across = 0;
    for (int32_t x = 0; x < content_width && !s.cancel.load(); x += slice_width, ++across) {
      in->hscroll[0] = x;
      in->print_page_across = across;
      int32_t down = 0;
      for (int32_t offset = 0; !s.cancel.load(); offset += P, ++down) {
        in->vscroll[1] = offset;
        if (!sheet(position)) return false;
        if (!tall || offset + P >= band_h) break;
      }
      in->vscroll[1] = 0;
      if (down > *extra) *extra = down;
    }
    in->hscroll[0] = 0;
    return true;
  }

  // The copies, the logical pages and their sheets; false when the
  // control went away.
  bool pages_loop() {
    const bool collated = in->print.copies > 1 && (in->state2 & RZ_SF2_PRINT_COLLATE);
    const int32_t copies = collated ? in->print.copies : 1;
    for (int32_t copy = 1; copy <= copies && !s.cancel.load(); ++copy) {
      int32_t position = 0;
      for (int32_t p = 1; p <= pages && !s.cancel.load(); ++p) {
        in->print_page = p;
        int32_t extra = 0;
        if (wanted(p)) {
          int32_t skip = 0;
          if (!notify(kPrintPage, p, copy, &skip)) return false;
          if (!skip) {
            if (!pump()) return false;
            dialog_text(p, copy, collated);
            if (!logical_page(position, &extra)) return false;
          }
        }
        position += (extra > 0 ? extra : 1) * sheet_step;
      }
    }
    return true;
  }

  // The page count N and the slicing across.
  void measure() {
    RZ_ROW_STORE* store = in->row_store;
    const int32_t rows = store ? store->primaryCount : 0;
    const int32_t band_h = band_pixels(in, in->detail_band);
    const bool nested = (in->state2 & RZ_SF2_HAS_NESTED) != 0;
    if (rows <= 0 || P <= 0) {
      total = 0;
    } else if (nested) {
      // Rows with children do not straddle pages: the layout's page table
      // counts the sheets.
      const RZ_PAGE_RECORD* last = in->pages && in->page_last >= 0 ? &in->pages[in->page_last] : nullptr;
      pages = last ? last->absolute_base + (last->page_count > 0 ? last->page_count : 1) : 1;
      total = pages * P - (in->groups ? 0 : band_h);
    } else {
      pages = ceil_div(total, P);
    }
    if (rows > 0 && P > 0 && band_h > P) {
      const RZ_BAND* summary = in->summary_band;
      const int32_t across = in->rows_per_detail > 1 ? in->rows_per_detail : 1;
      if (in->presentation_style == RZ_STYLE_LABEL) pages = in->page_last + 1;
      else pages = rows / across + (summary && summary->first_object && summary->height ? 1 : 0);
    }
    if (pages < 1) pages = 1;
    const int32_t usable = in->client_width - in->preview_margin_left;
    columns = in->print.columns > 1 ? in->print.columns : 1;
    in->print_columns = static_cast<int16_t>(columns);
    column_width = rzUnitsToPixelsX(in, in->print.columns_width);
    if (in->presentation_style == RZ_STYLE_LABEL) {
      slice_width = content_width = usable > 0 ? usable : 1;
    } else if (columns > 1) {
      slice_width = content_width = column_width > 0 ? column_width : 1;
    } else {
      slice_width = usable > 0 ? usable : 1;
      const int32_t content = rzUnitsToPixelsX(in, in->widest_right_edge);
      content_width = ceil_div(content > 0 ? content : 1, slice_width) * slice_width;
    }
    sheet_step = P;
    if (columns > 1) {
      sheet_step = columns * P;
      pages = ceil_div(pages, columns);
      if (pages < 1) pages = 1;
    }
  }
};

// The printer's context of the job: the caller's when it is the given
// job's, or the engine's own from the current printer.
HDC job_dc(RZ_INSTANCE* in, uint32_t job, HDC given, bool* refused) {
  *refused = false;
  if (in->state3 & RZ_SF3_RICHTEXT_PRINTING) {
    if (!given) *refused = true;
    return given;
  }
  if (given) {
    if (PRP_GetDC(reinterpret_cast<HGLOBAL>(static_cast<uintptr_t>(job))) != given) {
      *refused = true;
      return nullptr;
    }
    rzPrinterNamesFree(in);
    return given;
  }
  return rzPrinterInfo(in, 1);
}

// Opens the cancel dialog over the control, captioned with the printer.
void open_cancel_dialog(RZ_INSTANCE* in, JobState& s) {
  char* caption = rzFormatMessage(in->pool, in->sub, kMsgCaption, in->printer_device ? in->printer_device : "",
                                  in->printer_port ? in->printer_port : "");
  HWND dialog = CreateDialogParamA(rzLibrary()->module, MAKEINTRESOURCEA(kCancelDialog), in->window, rzPrtAbortDlg,
                                   reinterpret_cast<LPARAM>(caption));
  if (caption) kvstg_fee(in->pool, caption);
  s.dialog.store(dialog);
}

// The engine's own document on the printer context.
void start_document(RZ_INSTANCE* in, JobState& s) {
  SetAbortProc(s.dc, rzPrtAbortProc);
  char name[kDocumentNameMax + 1] = "Rowscriber";
  if (in->print.document_name && *in->print.document_name) {
    strncpy(name, in->print.document_name, kDocumentNameMax);
    name[kDocumentNameMax] = 0;
  }
  DOCINFOA info{sizeof(DOCINFOA), name, nullptr, nullptr, 0};
  s.started = StartDocA(s.dc, &info) > 0;
  if (!s.started) s.cancel.store(true);
}

// The control as it was before the job: screen geometry, resolution,
// preview, layout, and the window enabled and focused again.
void restore_screen(RZ_INSTANCE* in, const ScreenView& view, uint32_t preview, bool enabled, HWND focus,
                    RZ_PAGE_RANGES* ranges) {
  rzGdiCacheFree(in, 0);
  rzBandsFreeGdi(in);
  if (ranges->pairs) kvstg_fee(in->pool, ranges->pairs);
  ranges->pairs = nullptr;
  rzPrinterNamesFree(in);
  put_back_view(in, view);
  in->device_dpi_x = in->screen_dpi_x;
  in->device_dpi_y = in->screen_dpi_y;
  in->state1 = (in->state1 & ~(RZ_SF1_PRINTER_DC | RZ_SF1_PRINT_PREVIEW)) | preview;
  in->state3 &= ~RZ_SF3_RICHTEXT_PRINTING;
  in->split_position = view.split_position;
  in->print_cancelled = 0;
  in->print_columns = 0;
  in->print_column = 0;
  in->preview_margin_left = in->preview_margin_top = 0;
  in->preview_margin_right = in->preview_margin_bottom = 0;
  in->print_start_recorded = 0;
  if (in->print_snapshot) DeleteObject(in->print_snapshot);
  in->print_snapshot = nullptr;
  // The screen extent comes back before the page setup: a preview that
  // fits the sheet into the window fits it against the window's size.
  rzSetExtent(in, view.client_width, view.client_height);
  if (preview) {
    in->preview_margin_left = view.margins[0];
    in->preview_margin_top = view.margins[1];
    in->preview_margin_right = view.margins[2];
    in->preview_margin_bottom = view.margins[3];
    rzPageSetup(in);
  }
  rzNestedPrintMode(in, 0);
  rzLayout(in, nullptr);
  if (in->grid_columns) rzGridColsStorePositions(in, 2);
  rzVisibleRowsCompute(in);
  rzBandClipBuildAll(in);
  if (!in->window) return;
  if (enabled) EnableWindow(in->window, TRUE);
  InvalidateRect(in->window, nullptr, TRUE);
  UpdateWindow(in->window);
  if (focus && IsWindow(focus)) SetFocus(focus);
}

}  // namespace

extern "C" int32_t rzPrint(RZ_INSTANCE* in, uint32_t job, HDC given) {
  JobState& s = rzprint::job_state();
  const bool richtext_printing = (in->state3 & RZ_SF3_RICHTEXT_PRINTING) != 0;
  if (!richtext_printing) {
    if ((in->state1 & RZ_SF1_PRINTER_DC) || s.dialog.load()) return -1;
    bool idle = false;
    if (!s.running.compare_exchange_strong(idle, true)) return -1;
  }
  // Nothing of a refused print changes the process's job.
  struct Unclaim {
    JobState& s;
    bool on;
    ~Unclaim() {
      if (on) s.running.store(false);
    }
  } unclaim{s, !richtext_printing};
  s.cancel.store(false);
  bool refused = false;
  HDC dc = job_dc(in, job, given, &refused);
  if (refused || !dc) return -1;
  if (in->presentation_style == RZ_STYLE_RICHTEXT) {
    // The rich-text library prints on the context (Part of its callbacks).
    if (given) in->state3 |= RZ_SF3_RICHTEXT_PRINTING;
    return static_cast<int32_t>(reinterpret_cast<uintptr_t>(dc));
  }
  unclaim.on = false;
  s.dc = dc;
  s.own = given == nullptr;
  JobHold hold(s);
  if (!s.own) s.saved = SaveDC(dc);

  HWND window = in->window;
  if (window) UpdateWindow(window);
  if (window && rzInstanceFromWindow(window) != in) return -1;
  bool no_dc = false;
  in->print_snapshot = window ? snapshot(in, &no_dc) : nullptr;
  if (no_dc) return -1;

  const ScreenView view = keep_view(in);
  const uint32_t preview = in->state1 & RZ_SF1_PRINT_PREVIEW;
  in->state1 = (in->state1 & ~RZ_SF1_PRINT_PREVIEW) | RZ_SF1_PRINTER_DC;
  in->print_cancelled = 0;
  shdtNow(&in->print_start);
  in->print_start_recorded = 1;
  in->device_dpi_x = static_cast<int16_t>(GetDeviceCaps(dc, LOGPIXELSX));
  in->device_dpi_y = static_cast<int16_t>(GetDeviceCaps(dc, LOGPIXELSY));
  SetMapMode(dc, MM_TEXT);
  HWND focus = GetFocus();
  const bool enabled = window && IsWindowEnabled(window);
  if (enabled) EnableWindow(window, FALSE);
  rzGdiCacheFree(in, 0);
  rzBandsFreeGdi(in);
  if (!job && !in->print_no_user_prompt && window) open_cancel_dialog(in, s);

  Job j{in, window, in->recovery_armed, s, dc};
  j.horz = GetDeviceCaps(dc, HORZRES);
  j.vert = GetDeviceCaps(dc, VERTRES);
  j.pattern_rects = rzprint::pattern_rects(in, dc);
  in->hscroll[0] = in->hscroll[1] = 0;
  in->vscroll[0] = in->vscroll[1] = in->vscroll[2] = 0;
  in->preview_offset_x = in->preview_offset_y = 0;
  in->split_position = 0;
  in->print_page_across = 0;

  rzPrintMargins(in, dc, j.vert, j.horz);
  const int32_t right_edge = j.horz - in->preview_margin_right;
  const int32_t height = j.vert - in->preview_margin_top - in->preview_margin_bottom;
  rzSetExtent(in, static_cast<int16_t>(right_edge), static_cast<int16_t>(height));
  in->usable_width = static_cast<int16_t>(right_edge);
  j.P = in->detail_area_height;
  in->page_height = j.P;
  rzNestedPrintMode(in, 1);
  if (in->row_store) in->row_store->firstVisible = -1;
  j.total = rzLayout(in, dc);
  if (in->grid_columns) rzGridColsStorePositions(in, 2);
  rzVisibleRowsCompute(in);
  j.measure();

  if (s.own) start_document(in, s);
  bool kept = true;
  int32_t ignored = 0;
  if (!s.cancel.load()) kept = j.notify(kPrintStart, j.pages, 0, &ignored);
  if (kept) {
    rzPageRangeParse(in, &j.ranges);
    kept = j.pages_loop();
  }
  if (!kept) return -1;  // the control is gone; the hold releases the job

  if (!s.own && s.saved) {
    RestoreDC(dc, -1);
    s.saved = 0;
  }
  if (!j.notify(kPrintEnd, j.sheets, 0, &ignored)) return -1;
  in->print_page = 0;
  if (s.own && s.started) {
    if (s.cancel.load()) AbortDoc(dc);
    else if (EndDoc(dc) <= 0) s.cancel.store(true);
    s.started = false;
    if (!j.alive()) return -1;
  }
  if (HWND dialog = s.dialog.exchange(nullptr)) {
    if (IsWindow(dialog)) DestroyWindow(dialog);
  }
  const bool cancelled = s.cancel.load();
  restore_screen(in, view, preview, enabled, focus, &j.ranges);
  return cancelled ? -1 : 0;
}
