// The printing module's hooks (gdi_printer.h) and the resolution of a DC.
#include <atomic>

#include "dc.h"
#include "gdi_printer.h"

namespace {

std::atomic<const GDI_PRINTER_HOOKS*> g_hooks{nullptr};

}  // namespace

using namespace kvgdi;

void gdi_set_printer_hooks(const GDI_PRINTER_HOOKS* hooks) { g_hooks.store(hooks); }

const GDI_PRINTER_HOOKS* gdi_printer_hooks(void) { return g_hooks.load(); }

BOOL gdi_set_dc_resolution(HDC hdc, int dpi_x, int dpi_y) {
  Lock lock(gdi_mutex());
  Dc* dc = find_dc(hdc);
  if (!dc || dpi_x <= 0 || dpi_y <= 0) return FALSE;
  dc->st.dpi = SIZE{dpi_x, dpi_y};
  for (DcState& s : dc->saved) s.dpi = dc->st.dpi;
  return TRUE;
}
