// Dragging a margin of the preview's sheet: a guide line follows the
// mouse (drawn and erased by inversion), and the release sets the margin
// through Modify, measured from the sheet's edge without any zoom.
#include <stdio.h>

#include "core/api/rzhittest.h"
#include "core/api/rzunits.h"
#include "kvrzentries.h"
#include "present/api/rznotify.h"
#include "present/api/rzpresent.h"
#include "present/api/rzpreview.h"
#include "present/api/rzprint.h"
#include "preview_local.h"

using namespace rzpreview;

namespace {

constexpr int16_t kPrintMarginChange = 0x919;

bool across(const RZ_INSTANCE* in) {
  return in->mouse_mode == RZ_MOUSE_MARGIN_LEFT || in->mouse_mode == RZ_MOUSE_MARGIN_RIGHT;
}

// The range test needs the four margin modes to be consecutive values, left lowest and bottom
// highest.
bool is_margin(uint16_t mode) { return mode >= RZ_MOUSE_MARGIN_LEFT && mode <= RZ_MOUSE_MARGIN_BOTTOM; }

// Draws with whatever raster operation the caller has selected; under the inverting one a second
// call at the same place erases the line.
void guide(RZ_INSTANCE* in, HDC dc, int32_t at) {
  MoveToEx(dc, across(in) ? at : 0, across(in) ? 0 : at, nullptr);
  if (across(in)) LineTo(dc, at, in->client_height);
  else LineTo(dc, in->usable_width, at);
}

// The printable area of the printer in screen pixels (a Letter sheet
// without a printer).
SIZE printable_area(RZ_INSTANCE* in) {
  const int32_t sx = screen_dpi(in, true), sy = screen_dpi(in, false);
  // 17 / 2 keeps 8.5 inches in whole numbers: at 96 dpi the area is 816 by 1056 pixels.
  SIZE area{sx * 17 / 2, sy * 11};
  if (HDC printer = rzPrinterInfo(in, 0)) {
    const int32_t px = GetDeviceCaps(printer, LOGPIXELSX), py = GetDeviceCaps(printer, LOGPIXELSY);
    // A device that reports no resolution leaves the Letter size standing and avoids a division by
    // zero.
    if (px > 0 && py > 0)
      area = SIZE{GetDeviceCaps(printer, HORZRES) * sx / px, GetDeviceCaps(printer, VERTRES) * sy / py};
    DeleteDC(printer);
  }
  return area;
}

// A margin's new length in screen pixels: at least 0, unzoomed, and
// leaving at least a pixel of the printable length beside the opposite
// margin.
int32_t limited(int32_t p, int32_t zoom, int32_t printable, int32_t opposite) {
  // The zoom is taken out before the comparison because printable and opposite are unzoomed. At
  // zoom 50 a p of 150 becomes 300; with 816 printable and 600 opposite it is cut to 215.
  if (p < 0) p = 0;
  if (zoom > 0) p = p * 100 / zoom;
  if (opposite + p > printable) p = printable - opposite - 1;
  return p;
}

}  // namespace

extern "C" void rzMarginDragStart(RZ_INSTANCE* in, int32_t x, int32_t y) {
  in->margin_start = in->margin_guide = static_cast<int16_t>(across(in) ? x : y);
  // Tells the first track call that no guide is on the screen yet, so there is none to erase.
  in->margin_first_draw = 1;
}

extern "C" void rzMarginDragTrack(RZ_INSTANCE* in, int32_t x, int32_t y) {
  HDC dc = GetDC(in->window);
  if (!dc) return;
  // With the black pen this operation inverts the pixels, so drawing the same line twice restores
  // what was there.
  const int old_rop = SetROP2(dc, R2_NOTXORPEN);
  HGDIOBJ old_pen = SelectObject(dc, GetStockObject(BLACK_PEN));
  // The old guide has to be erased before margin_guide is overwritten, since that field is the
  // only record of where it stands.
  if (in->margin_first_draw) in->margin_first_draw = 0;
  else guide(in, dc, in->margin_guide);
  in->margin_guide = static_cast<int16_t>(across(in) ? x : y);
  guide(in, dc, in->margin_guide);
  SelectObject(dc, old_pen);
  SetROP2(dc, old_rop);
  ReleaseDC(in->window, dc);
}

extern "C" void rzMarginDragEnd(RZ_INSTANCE* in, int32_t x, int32_t y) {
  HWND window = in->window;
  const uint16_t kind = in->mouse_mode;
  if (!is_margin(kind)) {
    InvalidateRect(window, nullptr, TRUE);
    return;
  }
  // Zoom, scroll offsets, ruler thickness and printable area are read before PlainPixels below,
  // which sets the instance's zooms to 0 for its scope.
  const int32_t zoom = in->preview_zoom;
  // Right of an active split the mouse is over the second pane, which has its own horizontal
  // scroll.
  const int32_t h = in->split_position > 0 && x > in->split_position ? pane_offset_x(in, 1) : pane_offset_x(in, 0);
  const int32_t v = page_offset_y(in);
  const int32_t rx = rzRulerThickness(in, 1), ry = rzRulerThickness(in, 0);
  const SIZE printable = printable_area(in);
  char text[64];
  {
    // Conversions in this block are in unzoomed screen pixels, matching what limited returns. The
    // block closes before rzModify, so that call runs with the instance's own zoom and state back
    // in place.
    PlainPixels plain(in, true);
    const RZ_PRINT_SETTINGS& s = in->print;
    switch (kind) {
      case RZ_MOUSE_MARGIN_LEFT: {
        // The sheet starts one ruler thickness in from the page's edge. With x 100, no scroll and
        // a ruler of 20, p is 81, or 162 once a zoom of 50 is taken out.
        const int32_t p = limited(x + h - rx + 1, zoom, printable.cx, rzUnitsToPixelsX(in, s.margin_right));
        snprintf(text, sizeof text, "rowscriber.print.margin.left=%ld", static_cast<long>(rzPixelsToUnitsX(in, p)));
        break;
      }
      case RZ_MOUSE_MARGIN_RIGHT: {
        const int32_t p = limited(in->page_width - (x + h) - rx, zoom, printable.cx, rzUnitsToPixelsX(in, s.margin_left));
        snprintf(text, sizeof text, "rowscriber.print.margin.right=%ld", static_cast<long>(rzPixelsToUnitsX(in, p)));
        break;
      }
      case RZ_MOUSE_MARGIN_TOP: {
        const int32_t p = limited(v + y - ry + 1, zoom, printable.cy, rzUnitsToPixelsY(in, s.margin_bottom));
        snprintf(text, sizeof text, "rowscriber.print.margin.top=%ld", static_cast<long>(rzPixelsToUnitsY(in, p)));
        break;
      }
      // Only the bottom margin gets here, as is_margin has already turned away other modes.
      default: {
        const int32_t p = limited(in->page_height - (v + y) - ry, zoom, printable.cy, rzUnitsToPixelsY(in, s.margin_top));
        snprintf(text, sizeof text, "rowscriber.print.margin.bottom=%ld", static_cast<long>(rzPixelsToUnitsY(in, p)));
        break;
      }
    }
  }
  rzStgFree(window, rzModify(window, text));
  // The instance is touched again only if the window still belongs to it after the change; the
  // handle was copied to a local so that this can be asked without reading the instance.
  if (rzInstanceFromWindow(window) != in) return;
  if (rzNotifyWanted(in, kPrintMarginChange)) rzNotifyHost(in, kPrintMarginChange);
}
