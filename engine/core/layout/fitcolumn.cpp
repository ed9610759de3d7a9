// A column's width fitted to the display texts of its first rows.
#include <string.h>

#include "core/api/rzdrawing.h"
#include "core/api/rzgeometry.h"
#include "core/api/rzinstance.h"
#include "core/api/rzlayoutops.h"
#include "present/api/rzpresent.h"
#include "core/api/rzunits.h"
#include "fjstr.h"
#include "kvstg.h"
#include "layout_local.h"
#include "rows/api/rzrowstore.h"

namespace {

// Item texts are measured as the item getter hands them out: at most this
// many bytes with the NUL.
constexpr int kItemTextSize = 512;
// The narrowest fitted width, in pixels.
constexpr int32_t kMinimumWidth = 4;

// The device a column is measured on: the printer's, which is deleted
// afterwards, or the control window's, which is released.
struct MeasuringDevice {
  HWND window;
  HDC dc;
  bool printer;
  MeasuringDevice(RZ_INSTANCE* in, HWND w, bool on_printer) : window(w), dc(nullptr), printer(false) {
    if (on_printer) dc = rzPrinterInfo(in, 0);
    printer = dc != nullptr;
    // Without a printer the column is measured on the screen rather than
    // on no device at all.
    if (!dc) dc = GetDC(window);
  }
  ~MeasuringDevice() {
    if (!dc) return;
    if (printer)
      DeleteDC(dc);
    else
      ReleaseDC(window, dc);
  }
  MeasuringDevice(const MeasuringDevice&) = delete;
  MeasuringDevice& operator=(const MeasuringDevice&) = delete;
};

int32_t text_width(RZ_INSTANCE* in, HDC dc, const char* text, int prefix) {
  SIZE extent = {0, 0};
  rzMeasureText(in, dc, text, &extent, prefix);
  return extent.cx;
}

// The width the row's item needs: its display text as the column object
// shows it, cut to the item getter's buffer without splitting a double-byte
// character; 0 for a null item.
int32_t item_width(RZ_INSTANCE* in, HDC dc, int32_t row, RZ_OBJECT* column) {
  char* text = rzItemFormatForDisplay(in, row, column);
  if (!text) return 0;
  int bytes = fmbsnbcnt(text, fmbsnccnt(text, kItemTextSize - 1));
  text[bytes] = 0;
  int32_t width = text_width(in, dc, text, 0);
  kvstg_fee(in->pool, text);
  return width;
}

}  // namespace

extern "C" KVEXPORT int16_t KVAPI rzFitColumn(HWND window, int16_t column, int32_t rows, int16_t printer,
                                              const char* extra) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (!in) return -5;
  // Every number outside the table's columns is refused, so that no
  // descriptor beyond the table is read.
  RZ_ROW_STORE* store = in->row_store;
  if (!store || column < 1 || column >= store->cellCount) return -2;
  RZ_OBJECT* object = store->column[column].displayObject;
  if (!object) return -2;
  RZ_OBJECT_SLOTS slots;
  rzObjectSlots(object, &slots);
  int32_t width = kMinimumWidth;
  {
    MeasuringDevice device(in, window, printer != 0);
    if (!device.dc) return -5;
    rzSetMapModeText(in, device.dc);
    RZ_DRAW_CONTEXT context = {};
    context.dc = device.dc;
    context.screen_dc = device.dc;
    HFONT previous = slots.font && *slots.font ? rzFontSelect(in, *slots.font, &context, 0) : nullptr;
    int32_t scan = rows < store->primaryCount ? rows : store->primaryCount;
    for (int32_t r = 0; r < scan; ++r) {
      int32_t w = item_width(in, device.dc, r, object);
      if (w > width) width = w;
    }
    // UNFINISHED: in the grid and crosstab presentations the header texts
    // and computed fields over the column are measured too; they are found
    // through the presentation's grid column table, which is not built yet.
    if (extra) width += text_width(in, device.dc, extra, 0);
    if (previous) SelectObject(device.dc, previous);
  }
  rz_layout_set_width(in, object, rzPixelsToUnitsX(in, width));
  return 0;
}
