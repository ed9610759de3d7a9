// What the device can do: a printer's DC answers for its printer, every
// other DC for the screen, a 1024 x 768 true-colour display at 96 dpi
// without palettes, whose drivers do not draw transparently by themselves
// (no C1_TRANSPARENT). Test hooks make the display report 16 colours, or
// 256 through a palette, while its pixels stay true colour, and make it draw
// transparently. A memory DC with a monochrome bitmap selected reports one
// bit a pixel and two colours, so that its painters choose black-and-white
// patterns; its other caps are the display's.
#include <atomic>

#include "dc.h"
#include "kvplat_display.h"
#include "gdi_printer.h"
#include "screen.h"
#include "metafile.h"
#include "objects.h"
#include "stock.h"

using namespace kvgdi;

namespace {

std::atomic<int> g_display_colours{0};
std::atomic<bool> g_display_transparent{false};

}  // namespace

namespace kvgdi {

bool display_draws_transparently() { return g_display_transparent.load(); }

}  // namespace kvgdi

void kvplat_set_display_transparent(BOOL on) { g_display_transparent.store(on != FALSE); }

BOOL kvplat_set_display_colours(int colours) {
  if (colours != 0 && colours != 16 && colours != 256) return FALSE;
  g_display_colours.store(colours);
  return TRUE;
}

int WINAPI GetDeviceCaps(HDC hdc, int index) {
  if (MetaDc* m = find_meta(hdc)) return meta_caps(m, index);
  const GDI_PRINTER_HOOKS* printer = gdi_printer_hooks();
  int value = 0;
  if (printer && printer->device_caps(hdc, index, &value)) return value;
  Lock lock(gdi_mutex());
  const Dc* dc = find_dc(hdc);
  if (!dc) return 0;
  const bool mono = dc->st.bitmap && dc->st.bitmap != default_bitmap() && dc->st.bitmap->bpp == 1;
  const int colours = mono ? 2 : g_display_colours.load();
  switch (index) {
    case TECHNOLOGY: return DT_RASDISPLAY;
    case HORZSIZE: return 270;
    case VERTSIZE: return 203;
    case HORZRES: return kScreenWidth;
    case VERTRES: return kScreenHeight;
    case BITSPIXEL: return colours == 2 ? 1 : colours == 16 ? 4 : colours == 256 ? 8 : 32;
    case PLANES: return 1;
    case NUMBRUSHES:
    case NUMPENS: return -1;
    case NUMCOLORS: return colours == 2 || colours == 16 ? colours : colours == 256 ? 20 : -1;
    case NUMFONTS: return 0;
    case RASTERCAPS:
      return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB |
             (colours == 256 ? RC_PALETTE : 0);
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    case SIZEPALETTE: return colours == 256 ? 256 : 0;
    case CAPS1: return display_draws_transparently() ? C1_TRANSPARENT : 0;
  }
  return 0;
}
