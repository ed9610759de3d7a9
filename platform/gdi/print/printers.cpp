// The virtual printers: their entries in win.ini, opening them by name and
// the default printer.
#include <string.h>
#include <strings.h>

#include <mutex>
#include <set>

#include "gdi_printer.h"
#include "print.h"

namespace kvprint {
namespace {

const Printer kPrinters[] = {
    {"KV PDF", "kvpdf", Output::kPdf},
    {"KV PNG", "kvpng", Output::kPng},
};

constexpr char kPort[] = "FILE:";

// A handle of OpenPrinterA: the printer it names. The handles open are
// kept so that a stale or made-up one is refused.
struct OpenedPrinter {
  const Printer* printer;
};

std::mutex g_lock;
std::set<OpenedPrinter*> g_open;

// The drawing module hands printer DCs to this module from the start (here,
// where every use of the printers links the hooks in).
const bool g_hooks_set = (gdi_set_printer_hooks(&kPrinterDcHooks), true);

}  // namespace

void install_printers() {
  char value[MAX_PATH];
  for (const Printer& p : kPrinters) {
    if (GetProfileStringA("devices", p.name, "", value, sizeof value)) continue;
    std::string entry = std::string(p.driver) + "," + kPort;
    WriteProfileStringA("devices", p.name, entry.c_str());
  }
  if (!GetProfileStringA("windows", "device", "", value, sizeof value)) {
    const Printer& first = kPrinters[0];
    std::string entry = std::string(first.name) + "," + first.driver + "," + kPort;
    WriteProfileStringA("windows", "device", entry.c_str());
  }
}

const Printer* find_printer(const char* name) {
  if (!name) return nullptr;
  for (const Printer& p : kPrinters)
    if (strcasecmp(p.name, name) == 0) return &p;
  return nullptr;
}

const Printer* opened_printer(HANDLE h) {
  std::lock_guard<std::mutex> hold(g_lock);
  auto it = g_open.find(static_cast<OpenedPrinter*>(h));
  return it == g_open.end() ? nullptr : (*it)->printer;
}

}  // namespace kvprint

using namespace kvprint;

BOOL WINAPI OpenPrinterA(LPSTR pPrinterName, HANDLE* phPrinter, LPPRINTER_DEFAULTSA) {
  if (!phPrinter) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *phPrinter = nullptr;
  install_printers();
  const Printer* p = find_printer(pPrinterName);
  if (!p) {
    SetLastError(ERROR_INVALID_PRINTER_NAME);
    return FALSE;
  }
  auto* opened = new OpenedPrinter{p};
  std::lock_guard<std::mutex> hold(g_lock);
  g_open.insert(opened);
  *phPrinter = opened;
  return TRUE;
}

BOOL WINAPI ClosePrinter(HANDLE hPrinter) {
  std::lock_guard<std::mutex> hold(g_lock);
  if (!g_open.erase(static_cast<OpenedPrinter*>(hPrinter))) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  delete static_cast<OpenedPrinter*>(hPrinter);
  return TRUE;
}

BOOL WINAPI GetDefaultPrinterA(LPSTR pszBuffer, LPDWORD pcchBuffer) {
  if (!pcchBuffer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  install_printers();
  char entry[MAX_PATH];
  GetProfileStringA("windows", "device", "", entry, sizeof entry);
  char* comma = strchr(entry, ',');
  if (comma) *comma = '\0';
  if (!entry[0]) {
    SetLastError(ERROR_INVALID_PRINTER_NAME);
    return FALSE;
  }
  DWORD need = (DWORD)strlen(entry) + 1;
  bool fits = pszBuffer && *pcchBuffer >= need;
  *pcchBuffer = need;
  if (!fits) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  memcpy(pszBuffer, entry, need);
  return TRUE;
}
