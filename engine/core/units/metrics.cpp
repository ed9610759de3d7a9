// The screen metrics an instance measures with: the system font's height
// and average width and the resolution, or fixed values without a screen.
#include "core/api/rzunits.h"
#include "windows.h"

extern "C" void rzScreenMetrics(RZ_INSTANCE* in) {
  int16_t height = 10, width = 16, dpi_x = 96, dpi_y = 96;
  if (HDC dc = GetDC(nullptr)) {
    HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    TEXTMETRICA tm;
    if (GetTextMetricsA(dc, &tm)) {
      height = static_cast<int16_t>(tm.tmHeight);
      width = static_cast<int16_t>(tm.tmAveCharWidth);
    }
    dpi_x = static_cast<int16_t>(GetDeviceCaps(dc, LOGPIXELSX));
    dpi_y = static_cast<int16_t>(GetDeviceCaps(dc, LOGPIXELSY));
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
  }
  in->char_height = height;
  in->char_width = width;
  in->device_dpi_x = in->screen_dpi_x = dpi_x;
  in->device_dpi_y = in->screen_dpi_y = dpi_y;
}
