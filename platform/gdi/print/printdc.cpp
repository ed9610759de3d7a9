// Printer DCs: memory DCs of the printer's resolution drawing on its page
// surface, which the drawing module's CreateDCA, GetDeviceCaps and DeleteDC
// hand over to this module (gdi_printer.h); CreateICA and ResetDCA.
#include <string.h>
#include <strings.h>

#include <map>
#include <mutex>

#include "gdi_printer.h"
#include "gdi_window.h"
#include "print.h"

namespace kvprint {
namespace {

// Keeps a PrinterDc for each printer DC in a map keyed by its handle and guarded by this lock.
// CreateDCA arrives through kPrinterDcHooks and CreateICA directly; both reach create_printer_dc,
// which merges the settings, has set_up_page derive geometry, resolution and page surface from
// them, and only then registers the entry. Capability queries and ResetDCA look the entry up by
// handle, and deleting the DC takes it out and aborts its job.
std::mutex g_lock;

std::map<HDC, std::unique_ptr<PrinterDc>>& printer_dcs() {
  static auto* m = new std::map<HDC, std::unique_ptr<PrinterDc>>;
  return *m;
}

// Makes the DC's page surface for its settings; false when it cannot.
bool set_up_page(PrinterDc& p, bool drawing) {
  p.geometry = page_geometry(p.settings.dm);
  // The old surface must go before a new one is made: its destructor selects the earlier bitmap
  // back into the DC, which would push out a new page's bitmap already selected there.
  p.page.reset();
  gdi_set_dc_resolution(p.dc, p.geometry.dpi, p.geometry.dpi);
  if (!drawing) return true;
  p.page = make_printed_page(p.dc, p.geometry, p.printer->output, check_long_page);
  return p.page != nullptr;
}

HDC create_printer_dc(LPCSTR driver, LPCSTR device, LPCSTR port, const void* devmode, bool drawing) {
  install_printers();
  const Printer* printer = find_printer(device ? device : driver);
  if (!printer) {
    SetLastError(ERROR_INVALID_PRINTER_NAME);
    return nullptr;
  }
  auto p = std::make_unique<PrinterDc>();
  p->printer = printer;
  p->settings = default_settings(*printer);
  if (devmode && !merge_settings(p->settings, *(const DEVMODEA*)devmode, false)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Of several ports ("FILE:,LPT1:") the first is printed to.
  p->port = port ? std::string(port, strcspn(port, ",")) : "";
  p->dc = CreateCompatibleDC(nullptr);
  if (!p->dc) return nullptr;
  // The DC is not in the map yet, so deleting it here finds no entry in hook_deleting_dc.
  if (!set_up_page(*p, drawing)) {
    DeleteDC(p->dc);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  HDC dc = p->dc;
  std::lock_guard<std::mutex> hold(g_lock);
  printer_dcs()[dc] = std::move(p);
  return dc;
}

HDC hook_create_dc(LPCSTR driver, LPCSTR device, LPCSTR port, const void* devmode) {
  return create_printer_dc(driver, device, port, devmode, true);
}

// Millimetres of a length in pixels, rounded.
int millimetres(int pixels, int dpi) { return (int)(((long long)pixels * 254 + dpi * 5) / (dpi * 10)); }

BOOL hook_device_caps(HDC dc, int index, int* value) {
  PrinterDc* p = find_printer_dc(dc);
  if (!p) return FALSE;
  const PageGeometry& g = p->geometry;
  switch (index) {
    case TECHNOLOGY: *value = DT_RASPRINTER; break;
    // A4 at 300 dpi has 2480 - 2 * 50 = 2380 printable pixels across, and (2380 * 254 + 1500) /
    // 3000 gives 202 mm.
    case HORZSIZE: *value = millimetres(g.printable_width(), g.dpi); break;
    case VERTSIZE: *value = millimetres(g.printable_height(), g.dpi); break;
    case HORZRES: *value = g.printable_width(); break;
    case VERTRES: *value = g.printable_height(); break;
    case LOGPIXELSX:
    case LOGPIXELSY: *value = g.dpi; break;
    case PHYSICALWIDTH: *value = g.width; break;
    case PHYSICALHEIGHT: *value = g.height; break;
    case PHYSICALOFFSETX:
    case PHYSICALOFFSETY: *value = g.border; break;
    case BITSPIXEL: *value = 24; break;
    case PLANES: *value = 1; break;
    case NUMBRUSHES:
    case NUMPENS:
    case NUMCOLORS: *value = -1; break;
    case RASTERCAPS:
      *value = RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB;
      break;
    default: *value = 0;
  }
  return TRUE;
}

void hook_deleting_dc(HDC dc) {
  std::unique_ptr<PrinterDc> p;
  {
    std::lock_guard<std::mutex> hold(g_lock);
    auto it = printer_dcs().find(dc);
    if (it == printer_dcs().end()) return;
    p = std::move(it->second);
    printer_dcs().erase(it);
  }
  // Runs with g_lock released, since the mutex is not recursive and find_printer_dc takes it. The
  // page surface dies with p on return and still selects a bitmap into the DC, so the handle must
  // be valid until then.
  abort_job(*p);
}

}  // namespace

const GDI_PRINTER_HOOKS kPrinterDcHooks = {hook_create_dc, hook_device_caps, hook_deleting_dc};

PrinterDc* find_printer_dc(HDC dc) {
  std::lock_guard<std::mutex> hold(g_lock);
  auto it = printer_dcs().find(dc);
  return it == printer_dcs().end() ? nullptr : it->second.get();
}

}  // namespace kvprint

using namespace kvprint;

HDC WINAPI CreateICA(LPCSTR pszDriver, LPCSTR pszDevice, LPCSTR pszPort, const DEVMODEA* pdm) {
  LPCSTR name = pszDriver ? pszDriver : pszDevice;
  if (name && strcasecmp(name, "DISPLAY") == 0) return gdi_screen_dc();
  return create_printer_dc(pszDriver, pszDevice, pszPort, pdm, false);
}

HDC WINAPI ResetDCA(HDC hdc, const DEVMODEA* lpdm) {
  PrinterDc* p = find_printer_dc(hdc);
  if (!p || !lpdm || (p->job && p->job->in_page)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Merging into a copy of the current settings keeps what lpdm does not name, and leaves the DC
  // as it was when the merge fails.
  Settings s = p->settings;
  if (!merge_settings(s, *lpdm, false)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Read before set_up_page clears the page, so that an information context stays one.
  bool drawing = p->page != nullptr;
  p->settings = s;
  if (!set_up_page(*p, drawing)) {
    // The old surface is already gone, so an open job has nothing left to draw on.
    abort_job(*p);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return hdc;
}
