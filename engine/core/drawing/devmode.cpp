// The device mode of the print settings: the printer's defaults, the
// standard part of the host's printer-setup record for the same device,
// then each setting that is not 0; the driver's dialog asks when the
// orientation says so or the prompt setting is on.
#include <stdlib.h>
#include <string.h>

#include "core/api/rzdrawing.h"
#include "core/api/rzunits.h"
#include "winspool.h"

namespace {

// Every field from orientation through the display frequency, less
// position, n-up, display orientation and copies.
constexpr DWORD kSetupFields = 0x7FFE1F;
constexpr int kOrientationAsk = 3;

// Tenths of a millimetre of a vertical length in the object's units.
short tenth_mm(const RZ_INSTANCE* in, int32_t units) {
  const int32_t dpi = in->screen_dpi_y > 0 ? in->screen_dpi_y : 96;
  const int64_t pixels = rzUnitsToPixelsY(in, units);
  return static_cast<short>(pixels * 254 / dpi);
}

// The settings over dm; true when any field was set.
bool apply_settings(const RZ_INSTANCE* in, DEVMODEA* dm) {
  const RZ_PRINT_SETTINGS& p = in->print;
  bool any = false;
  auto set = [&](DWORD field) {
    dm->dmFields |= field;
    any = true;
  };
  if (in->presentation_style == RZ_STYLE_LABEL && !in->label.sheet) {
    const RZ_LABEL_SETTINGS& l = in->label;
    set(DM_PAPERLENGTH);
    dm->dmPaperLength = tenth_mm(in, (l.height + l.rows_spacing) * l.rows + p.margin_bottom + p.margin_top);
  }
  if (p.copies > 1 && !(in->state2 & RZ_SF2_PRINT_COLLATE) && in->presentation_style != RZ_STYLE_RICHTEXT) {
    set(DM_COPIES);
    dm->dmCopies = static_cast<short>(p.copies);
  }
  if (p.duplex >= 1 && p.duplex <= 3) {
    static const short kDuplex[] = {DMDUP_SIMPLEX, DMDUP_HORIZONTAL, DMDUP_VERTICAL};
    set(DM_DUPLEX);
    dm->dmDuplex = kDuplex[p.duplex - 1];
  }
  if (p.paper_size) {
    set(DM_PAPERSIZE);
    dm->dmPaperSize = static_cast<short>(p.paper_size);
  }
  if (p.paper_source) {
    set(DM_DEFAULTSOURCE);
    dm->dmDefaultSource = static_cast<short>(p.paper_source);
  }
  if (p.color == 1 || p.color == 2) {
    set(DM_COLOR);
    dm->dmColor = p.color == 1 ? DMCOLOR_COLOR : DMCOLOR_MONOCHROME;
  }
  if (p.quality >= 1 && p.quality <= 4) {
    static const short kQuality[] = {DMRES_HIGH, DMRES_MEDIUM, DMRES_LOW, DMRES_DRAFT};
    set(DM_PRINTQUALITY);
    dm->dmPrintQuality = kQuality[p.quality - 1];
  }
  if (p.scale) {
    set(DM_SCALE);
    dm->dmScale = static_cast<short>(p.scale);
  }
  if (p.orientation == 1 || p.orientation == 2) {
    set(DM_ORIENTATION);
    dm->dmOrientation = p.orientation == 1 ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  }
  return any;
}

}  // namespace

extern "C" DEVMODEA* rzPrinterDevMode(RZ_INSTANCE* in, const char* device, int prompt) {
  HANDLE printer = nullptr;
  if (!device || !OpenPrinterA(const_cast<LPSTR>(device), &printer, nullptr)) return nullptr;
  DEVMODEA* dm = nullptr;
  const LONG size = DocumentPropertiesA(nullptr, printer, const_cast<LPSTR>(device), nullptr, nullptr, 0);
  if (size >= static_cast<LONG>(sizeof(DEVMODEA))) dm = static_cast<DEVMODEA*>(calloc(1, static_cast<size_t>(size)));
  bool ok = dm && DocumentPropertiesA(nullptr, printer, const_cast<LPSTR>(device), dm, nullptr, DM_OUT_BUFFER) >= 0;
  if (ok) {
    bool any = false;
    // Only the fields set below go over the driver's defaults.
    dm->dmFields = 0;
    const DEVMODEA* setup = in->printer_setup_mode;
    if (setup && strncmp(reinterpret_cast<const char*>(setup->dmDeviceName), device, CCHDEVICENAME - 1) == 0) {
      // The standard part only: the driver's private bytes stay its own.
      memcpy(dm, setup, sizeof(DEVMODEA));
      dm->dmFields = kSetupFields;
      any = true;
    }
    strncpy(reinterpret_cast<char*>(dm->dmDeviceName), device, CCHDEVICENAME - 1);
    dm->dmDeviceName[CCHDEVICENAME - 1] = 0;
    any = apply_settings(in, dm) || any;
    const bool ask = prompt && (in->print.orientation == kOrientationAsk ||
                                ((in->state2 & RZ_SF2_PRINT_PROMPT) && !in->print_no_user_prompt));
    DWORD mode = 0;
    if (ask) mode = DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER;
    else if (any) mode = DM_IN_BUFFER | DM_OUT_BUFFER;
    // The driver reads the request from a copy while it writes dm.
    DEVMODEA* request = mode ? static_cast<DEVMODEA*>(malloc(static_cast<size_t>(size))) : nullptr;
    if (request) memcpy(request, dm, static_cast<size_t>(size));
    ok = request && DocumentPropertiesA(nullptr, printer, const_cast<LPSTR>(device), dm, request, mode) >= 0;
    free(request);
  }
  ClosePrinter(printer);
  if (!ok) {
    free(dm);
    return nullptr;
  }
  return dm;
}
