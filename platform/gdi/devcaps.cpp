// What the device can do: a printer's DC answers for its printer, every
// other DC for the screen, a 1024 x 768 true-colour display at 96 dpi
// without palettes, whose drivers do not draw transparently by themselves
// (no C1_TRANSPARENT).
#include "dc.h"
#include "gdi_printer.h"
#include "screen.h"
#include "metafile.h"

using namespace kvgdi;

int WINAPI GetDeviceCaps(HDC hdc, int index) {
  if (MetaDc* m = find_meta(hdc)) return meta_caps(m, index);
  const GDI_PRINTER_HOOKS* printer = gdi_printer_hooks();
  int value = 0;
  if (printer && printer->device_caps(hdc, index, &value)) return value;
  Lock lock(gdi_mutex());
  if (!find_dc(hdc)) return 0;
  switch (index) {
    case TECHNOLOGY: return DT_RASDISPLAY;
    case HORZSIZE: return 270;
    case VERTSIZE: return 203;
    case HORZRES: return kScreenWidth;
    case VERTRES: return kScreenHeight;
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case NUMBRUSHES:
    case NUMPENS:
    case NUMCOLORS: return -1;
    case NUMFONTS: return 0;
    case RASTERCAPS: return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB;
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    case SIZEPALETTE: return 0;
    case CAPS1: return 0;
  }
  return 0;
}
