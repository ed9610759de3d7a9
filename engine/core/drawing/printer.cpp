// A device context of the runtime's current printer, made with the
// control's print settings: the print file in place of the port, and a
// device mode when a setting asks for one.
#include <initializer_list>
#include <stdlib.h>
#include <string.h>

#include "core/api/rzdrawing.h"
#include "kvstg.h"
#include "prprint.h"
#include "winspool.h"

namespace {

// A pool copy of the text in place of the old one (none without a pool).
void keep(RZ_INSTANCE* in, char** slot, const char* text) {
  if (!in->pool) return;
  if (*slot) kvstg_fee(in->pool, *slot);
  *slot = nullptr;
  const size_t n = strlen(text) + 1;
  if (char* copy = static_cast<char*>(kvstg_alc(in->pool, static_cast<DWORD>(n), in->sub))) {
    memcpy(copy, text, n);
    *slot = copy;
  }
}

bool label_without_sheet(const RZ_INSTANCE* in) {
  return in->presentation_style == RZ_STYLE_LABEL && !in->label.sheet;
}

// Whether any setting needs a device mode of its own.
bool wants_device_mode(const RZ_INSTANCE* in, int prompt) {
  const RZ_PRINT_SETTINGS& p = in->print;
  if (p.orientation || label_without_sheet(in)) return true;
  if (p.copies > 1 && !(in->state2 & RZ_SF2_PRINT_COLLATE)) return true;
  if (p.duplex || p.paper_size || p.paper_source || p.color || p.quality || p.scale) return true;
  return prompt && (in->state2 & RZ_SF2_PRINT_PROMPT);
}

}  // namespace

extern "C" void rzPrinterNamesFree(RZ_INSTANCE* in) {
  for (char** slot : {&in->printer_driver, &in->printer_device, &in->printer_port}) {
    if (*slot && in->pool) kvstg_fee(in->pool, *slot);
    *slot = nullptr;
  }
}

extern "C" HDC rzPrinterInfo(RZ_INSTANCE* in, int prompt) {
  char buffer[PRP_PRINTER_TEXT];
  char *driver = nullptr, *device = nullptr, *port = nullptr;
  if (!PRP_GetPrinterInfo(&driver, &device, &port, buffer)) return nullptr;
  if (in->print.file_name && *in->print.file_name) port = in->print.file_name;
  keep(in, &in->printer_driver, driver);
  keep(in, &in->printer_device, device);
  keep(in, &in->printer_port, port);
  if (wants_device_mode(in, prompt)) {
    if (DEVMODEA* mode = rzPrinterDevMode(in, device, prompt)) {
      HDC dc = CreateDCA(driver, device, port, mode);
      free(mode);
      return dc;
    }
  }
  // UNFINISHED: the host attaches its printer-setup record's device mode
  // (printer_setup_mode) once the runtime's control binding hands it to
  // the engine; until then none is attached and the settings alone count.
  const DEVMODEA* setup = in->printer_setup_mode;
  if (setup && strncmp(reinterpret_cast<const char*>(setup->dmDeviceName), device, CCHDEVICENAME - 1) != 0)
    setup = nullptr;
  return CreateDCA(driver, device, port, setup);
}
