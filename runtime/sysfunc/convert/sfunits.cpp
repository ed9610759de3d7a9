// Unit conversion: the exported conversion the window system places and
// draws through, and the script functions PixelsToUnits and UnitsToPixels.
#include "sfunits.h"

#include <atomic>

#include "sysfunc/frame/sfargs.h"
#include "sysfunc/frame/sfframe.h"
#include "sysfunc/frame/sfhandlers.h"
#include "wingdi.h"
#include "winuser.h"

namespace sf {
namespace {

// Signed 32-bit arithmetic that wraps instead of overflowing.
int32_t wrap(int64_t v) { return (int32_t)(uint32_t)(uint64_t)v; }
int32_t mul(int32_t a, int32_t b) { return wrap((int64_t)a * b); }
int32_t add(int32_t a, int32_t b) { return wrap((int64_t)a + b); }

}  // namespace

int32_t convert_units(int32_t v, int32_t mode, int32_t dpi_x, int32_t dpi_y) {
  const int32_t s = v >= 0 ? 1 : -1;
  switch (mode) {
    case kXPixelsToUnits:
      return dpi_x ? mul(8, add(mul(768, v), s * dpi_x)) / (16 * dpi_x) : 0;
    case kYPixelsToUnits:
      return dpi_y ? add(mul(2048, v), 3 * s * dpi_y) / (6 * dpi_y) : 0;
    case kXUnitsToPixels:
      return add(mul(8 * dpi_x, v), 1536 * s) / 3072;
    case kYUnitsToPixels:
      return add(mul(3 * dpi_y, v), 512 * s) / 1024;
    default:
      return 0;
  }
}

namespace {

// The screen metrics, read at the first conversion of the process. The
// system font's character size marks the cache as filled; it is stored
// last, so a reader that sees it sees the resolution too. Every thread
// that fills it stores the same values.
std::atomic<int32_t> g_char_width{0}, g_char_height{0}, g_dpi_x{0}, g_dpi_y{0};

void fill_screen_metrics() {
  HWND desktop = GetDesktopWindow();
  HDC dc = GetDC(desktop);
  HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  g_dpi_x.store(GetDeviceCaps(dc, LOGPIXELSX), std::memory_order_relaxed);
  g_dpi_y.store(GetDeviceCaps(dc, LOGPIXELSY), std::memory_order_relaxed);
  SelectObject(dc, old);
  ReleaseDC(desktop, dc);
  g_char_height.store(tm.tmHeight, std::memory_order_release);
  g_char_width.store(tm.tmAveCharWidth, std::memory_order_release);
}

// Both handlers: the value and the kind, which is the conversion's mode.
int32_t convert_arg(obThis* ctx) {
  int32_t vnull = 0, knull = 0;
  const int16_t v = ot_get_intarg(ctx, &vnull);
  const int32_t kind = ot_get_simple_intarg(ctx, &knull);
  const bool null = vnull || knull;
  return_int(ctx, null ? 0 : (int16_t)FN_ConvertUnits(v, kind), null);
  return 1;
}

}  // namespace
}  // namespace sf

using namespace sf;

OBEXPORT int32_t OBAPI FN_ConvertUnits(int32_t value, int32_t mode) {
  if (g_char_width.load(std::memory_order_acquire) == 0 && g_char_height.load(std::memory_order_acquire) == 0)
    fill_screen_metrics();
  return convert_units(value, mode, g_dpi_x.load(std::memory_order_relaxed), g_dpi_y.load(std::memory_order_relaxed));
}

// Neither function checks the kind: each converts in all four directions.
SF_HANDLER(fnPixelsToUnits) { return convert_arg(ctx); }
SF_HANDLER(fnUnitsToPixels) { return convert_arg(ctx); }
