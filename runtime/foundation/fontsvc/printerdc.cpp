// Device contexts of the current printer.
#include "foundation/api/fdhooks.h"
#include "prprint.h"
#include "shfont.h"
#include "winprofile.h"
#include "winspool.h"

namespace {

constexpr int kDeviceEntry = 80;

// The printer chosen, else the platform's default printer (which the
// platform installs when the profile names none).
HDC current_printer_dc() {
  char buffer[PRP_PRINTER_TEXT];
  char *driver = nullptr, *device = nullptr, *port = nullptr;
  if (fd_printer_info(&driver, &device, &port, buffer)) return CreateDCA(driver, device, port, nullptr);
  DWORD size = sizeof buffer;
  return GetDefaultPrinterA(buffer, &size) ? CreateDCA(nullptr, buffer, nullptr, nullptr) : nullptr;
}

}  // namespace

HDC KVAPI shGetPrinterDC(char* buffer) {
  if (buffer) GetProfileStringA("windows", "Device", "", buffer, kDeviceEntry);
  return current_printer_dc();
}

int KVAPI shIsThereAPrinter(void) {
  HDC dc = current_printer_dc();
  if (!dc) return 0;
  DeleteDC(dc);
  return 1;
}
