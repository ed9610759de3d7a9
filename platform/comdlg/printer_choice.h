// The printer a print or page set-up dialog works on: the installed printers,
// the one a record's handles name, its settings, and the handles written back.
#ifndef KV_COMDLG_PRINTER_CHOICE_H
#define KV_COMDLG_PRINTER_CHOICE_H
#include <string>
#include <vector>

#include "commdlg.h"
#include "dlgbuild.h"
#include "winspool.h"

namespace kvcomdlg {

struct Printer {
  std::string device, driver, port;
};

struct PrinterChoice {
  std::vector<Printer> printers;  // the installed ones, the default first
  size_t chosen = 0;
  std::vector<BYTE> settings;     // the chosen printer's DEVMODEA with its private bytes
  const Printer& printer() const { return printers[chosen]; }
  DEVMODEA* devmode() { return (DEVMODEA*)settings.data(); }
};

// The printers, the one hDevNames names (else the default) chosen, with the
// settings of hDevMode merged over its defaults when they are its own.
// PDERR_ code when there is no printer, else 0.
DWORD choose_printer(HGLOBAL devnames, HGLOBAL devmode, PrinterChoice* out);

// Chooses another of the printers, with its default settings; false when
// they cannot be had.
bool switch_printer(PrinterChoice* choice, size_t index);

// Shows the chosen printer's properties dialog over its settings.
void edit_properties(HWND owner, PrinterChoice* choice);

// Replaces the record's handles by new blocks of the choice (the old ones
// freed); false when no memory is left.
bool write_handles(const PrinterChoice& choice, HGLOBAL* devnames, HGLOBAL* devmode);

// How both printer dialogs start: the record of its size, the default asked
// for only without handles, the printer the handles name. False (with the
// dialog error set) when one fails.
bool start_choice(bool size_ok, bool return_default, HGLOBAL devnames, HGLOBAL devmode, PrinterChoice* out);

// How both end: the dialog run unless the default was asked for, then the
// handles written. False (with the dialog error set, 0 after Cancel) when
// the dialog is not left by OK or the handles cannot be had.
bool end_choice(const DlgBuilder& dialog, bool return_default, HWND owner, DLGPROC proc, LPARAM param,
                const PrinterChoice& choice, HGLOBAL* devnames, HGLOBAL* devmode);

}  // namespace kvcomdlg

#endif
