// The process's current printer: a description "device,driver,port" that,
// once chosen, overrides the profile's default printer for every print job;
// and the device contexts of print jobs made on it.
#include <stdio.h>
#include <string.h>

#include <mutex>

#include "foundation/api/fdhooks.h"
#include "sysfunc/api/prphooks.h"
#include "prpjob.h"
#include "prprint.h"
#include "foundation/api/rtentry.h"
#include "wingdi.h"
#include "winprofile.h"
#include "libloaderapi.h"

namespace {

constexpr UINT kDevicesSection = 901, kWindowsSection = 903, kDeviceKey = 904;
constexpr int kDeviceEntry = 259;

std::mutex g_lock;
char g_current[PRP_PRINTER_TEXT] = "";  // empty until a printer is chosen

// The next comma-separated part of *cursor, cut in place; null when it is
// missing or empty.
char* next_part(char** cursor) {
  char* start = *cursor;
  if (!start || !*start) return nullptr;
  char* comma = strchr(start, ',');
  if (comma) {
    *comma = '\0';
    *cursor = comma + 1;
  } else {
    *cursor = nullptr;
  }
  return *start ? start : nullptr;
}

int KVAPI printer_info(char** driver, char** device, char** port, char* buffer) {
  return PRP_GetPrinterInfo(driver, device, port, buffer);
}

const FD_PRINTER_HOOKS g_hooks = {printer_info};

}  // namespace

namespace prp {

bool current_printer(char* buffer) {
  std::lock_guard<std::mutex> hold(g_lock);
  strcpy(buffer, g_current);
  return buffer[0] != '\0';
}

void set_current_printer(const char* text) {
  std::lock_guard<std::mutex> hold(g_lock);
  snprintf(g_current, sizeof g_current, "%s", text);
}

}  // namespace prp

int KVAPI PRP_GetPrinterInfo(char** driver, char** device, char** port, char* buffer) {
  if (!buffer) return 0;
  if (!prp::current_printer(buffer)) {
    char section[32], key[32];
    LoadStringA(rt_lib_instance(), kWindowsSection, section, (int)sizeof section);
    LoadStringA(rt_lib_instance(), kDeviceKey, key, (int)sizeof key);
    if (GetProfileStringA(section, key, "", buffer, PRP_PRINTER_TEXT) == 0) return 0;
  }
  char* cursor = buffer;
  char* dev = next_part(&cursor);
  char* drv = dev ? next_part(&cursor) : nullptr;
  char* prt = drv ? next_part(&cursor) : nullptr;
  if (driver) *driver = drv;
  if (device) *device = dev;
  if (port) *port = prt;
  return prt ? 1 : 0;
}

void prp_install_hooks(void) { fd_set_printer_hooks(&g_hooks); }

void prp_remove_hooks(void) { fd_set_printer_hooks(nullptr); }

// Our platform reports Windows NT, whose CreateDC takes the driver and the
// port beside the device name. The session's settings serve when they are
// the printer's.
HDC KVAPI PRP_CreatePrinterDC(obThis* ctx) {
  char buffer[PRP_PRINTER_TEXT];
  char *driver, *device, *port;
  if (!PRP_GetPrinterInfo(&driver, &device, &port, buffer)) return nullptr;
  return CreateDCA(driver, device, port, prp::session_settings(ctx, device));
}

// "device" alone takes the driver and the ports of the device's entry in
// the profile's "devices" section; "device\tdriver\tport" must make a
// device context before it is taken.
int KVAPI PRP_SetPrinter(char* text) {
  if (!text) return 0;
  char* driver = strchr(text, '\t');
  char* port = nullptr;
  if (driver) {
    *driver++ = '\0';
    port = strchr(driver, '\t');
    if (port) *port++ = '\0';
  }
  char section[32], entry[kDeviceEntry];
  LoadStringA(rt_lib_instance(), kDevicesSection, section, (int)sizeof section);
  if (GetProfileStringA(section, text, "", entry, (DWORD)sizeof entry) == 0) return 0;
  char chosen[PRP_PRINTER_TEXT];
  if (!driver) {
    snprintf(chosen, sizeof chosen, "%s,%s", text, entry);
  } else {
    if (!port) return 0;
    HDC test = CreateDCA(driver, text, port, nullptr);
    if (!test) return 0;
    DeleteDC(test);
    snprintf(chosen, sizeof chosen, "%s,%s,%s", text, driver, port);
  }
  prp::set_current_printer(chosen);
  return 1;
}
