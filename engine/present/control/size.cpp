// WM_SIZE: the new extent, the uncovered strips filled, the layout again
// where rows differ in height, scroll bars and visible rows, and the resize
// notification.
#include "core/api/rzdrawing.h"
#include "kvrzentries.h"
#include "present/api/rzcontrol.h"
#include "present/api/rzpresent.h"
#include "rows/api/rzretrieve.h"
#include "rows/api/rzrowstore.h"

namespace {

// Bit 29 of a stored colour: transparent.
constexpr uint32_t kTransparent = 0x20000000u;

bool rows_differ(const RZ_INSTANCE* in) {
  return in->groups || (in->detail_band && in->detail_band->height_autosize) || (in->state2 & RZ_SF2_ROW_HEIGHTS);
}

}  // namespace

extern "C" int rzFillBackground(RZ_INSTANCE* in, HDC dc, const RECT* r) {
  const uint32_t color = static_cast<uint32_t>(in->background_color);
  HBRUSH made = nullptr;
  HGDIOBJ brush;
  if (color & kTransparent) {
    brush = GetStockObject(HOLLOW_BRUSH);
  } else {
    made = CreateSolidBrush((in->state1 & RZ_SF1_PRINT_PREVIEW) ? GetSysColor(COLOR_BTNFACE) : rzResolveColor(color));
    brush = made;
  }
  HGDIOBJ old = SelectObject(dc, brush);
  PatBlt(dc, r->left, r->top, r->right - r->left, r->bottom - r->top, PATCOPY);
  SelectObject(dc, old);
  if (made) DeleteObject(made);
  return 1;
}

extern "C" LRESULT rzOnSize(RZ_INSTANCE* in, LPARAM size, WPARAM type) {
  const int32_t oldWidth = in->client_width, oldHeight = in->client_height;
  const int16_t width = static_cast<int16_t>(LOWORD(size)), height = static_cast<int16_t>(HIWORD(size));
  // A running print job resizes as print preview does.
  const bool swapped = (in->state1 & RZ_SF1_PRINTER_DC) != 0;
  if (swapped) in->state1 = (in->state1 & ~RZ_SF1_PRINTER_DC) | RZ_SF1_PRINT_PREVIEW;
  if (type == SIZE_MINIMIZED && in->icon) {
    in->state1 |= RZ_SF1_MINIMIZED;
  } else {
    in->state1 &= ~RZ_SF1_MINIMIZED;
    rzSetExtent(in, width, height);
    if (width > oldWidth || height > oldHeight) {
      if (HDC dc = GetDC(in->window)) {
        if (width > oldWidth) {
          const RECT strip{oldWidth - 1, 0, width, height};
          rzFillBackground(in, dc, &strip);
        }
        if (height > oldHeight) {
          const RECT strip{0, oldHeight - 1, width, height};
          rzFillBackground(in, dc, &strip);
        }
        ReleaseDC(in->window, dc);
      }
    }
    if (rows_differ(in) && height != oldHeight && !(in->state1 & RZ_SF1_PRINT_PREVIEW)) {
      // The own pane bars' height comes off the detail area in the
      // scroll-bar update below.
      rzLayout(in, 0);
      in->vscroll[0] = 0;
    }
    rzScrollBarsUpdate(in);
    rzVisibleRowsCompute(in);
    if (in->row_store && (in->row_store->flags & RZ_STORE_NEED_PENDING)) rzRetrieveMore(in, 0);
  }
  // Print preview with the zoom that fits the page fits it again.
  if ((in->state1 & RZ_SF1_PRINT_PREVIEW) && (in->state1 & RZ_SF1_PREVIEW_FITS))
    rzStgFree(in->window, rzModify(in->window, "rowscriber.print.preview.zoom=-1"));
  if (in->event_flags[0] & 0x00000008u) {
    in->notify_args.words[0] = static_cast<int32_t>(type);
    in->notify_args.words[1] = width;
    in->notify_args.words[2] = height;
    rzNotifyHost(in, 0x910);
  }
  if (swapped) in->state1 = (in->state1 & ~RZ_SF1_PRINT_PREVIEW) | RZ_SF1_PRINTER_DC;
  return 0;
}
