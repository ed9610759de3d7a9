// The virtual printers and their settings records as the printing module
// (platform/gdi/print) keeps them and its properties dialog (platform/comdlg)
// shows and changes them.
#ifndef KVPLAT_PRINTER_SETTINGS_H
#define KVPLAT_PRINTER_SETTINGS_H
#include <vector>

#include "windows.h"

namespace kvprint {

enum class Output { kPdf, kPng };

struct Printer {
  const char* name;    // the device name
  const char* driver;
  Output output;
};

// The private bytes after the standard part of a printer's DEVMODEA.
constexpr int kDriverExtra = 8;
constexpr int kDevModeSize = (int)sizeof(DEVMODEA) + kDriverExtra;

// A whole settings record, private bytes included.
struct Settings {
  DEVMODEA dm;
  char extra[kDriverExtra];
};

// The fields of in that its dmFields name, merged over s (values the
// printer cannot take are left out). False when in's dmSize or dmDriverExtra
// differ from the printer's (strict), or in is too short to hold the fields.
bool merge_settings(Settings& s, const DEVMODEA& in, bool strict);

// The papers the printers know.
struct Paper {
  short code;
  const char* name;
  short width, height;  // tenths of a millimetre, portrait
};
const std::vector<Paper>& papers();

// The properties dialog (propdialog.cpp of the common dialogs): shows the
// printer's properties for s; IDOK (s changed as chosen) or IDCANCEL.
LONG prompt_settings(HWND owner, const Printer& p, Settings& s);

}  // namespace kvprint

#endif
