// Printer device contexts as the drawing module sees them. The printing
// module (platform/gdi/print) makes them, memory DCs drawing on its page
// surface, and registers these hooks so that the drawing module's calls
// answer for a printer: CreateDCA for a device that is not the display,
// GetDeviceCaps, and DeleteDC letting the printer's records go.
#ifndef KVPLAT_GDI_PRINTER_H
#define KVPLAT_GDI_PRINTER_H
#include "windef.h"

typedef struct GDI_PRINTER_HOOKS {
  // A DC of the printer named by device (or by driver when device is NULL);
  // NULL when there is no such printer.
  HDC (*create_dc)(LPCSTR driver, LPCSTR device, LPCSTR port, const void* devmode);
  // FALSE when dc is no printer's; else *value is the capability's value.
  BOOL (*device_caps)(HDC dc, int index, int* value);
  // Called before DeleteDC frees dc, without the drawing module's lock held.
  void (*deleting_dc)(HDC dc);
} GDI_PRINTER_HOOKS;

void gdi_set_printer_hooks(const GDI_PRINTER_HOOKS* hooks);
const GDI_PRINTER_HOOKS* gdi_printer_hooks(void);
// The resolution that the metric and English mapping modes of dc (and of its
// saved states) scale by from now on; every DC starts at the screen's 96 dpi.
BOOL gdi_set_dc_resolution(HDC dc, int dpi_x, int dpi_y);
#endif
