// The print dialog's context and the ids of its resources.
#pragma once
#include <stdint.h>

#include "core/api/rzinstance.h"
#include "windows.h"

// The dialog's context, the caller's for the length of the dialog; the
// dialog keeps a pointer to it in its property "PPRINTDLG".
struct RZ_PRINT_DIALOG {
  RZ_INSTANCE* instance;
  HWND window;
  int32_t print_to_file; /* set on OK */
  int32_t preview;       /* set at the start */
};

namespace rzprintdlg {

constexpr int kDialog = 3502;
constexpr int kPrinterName = 3110, kCopies = 3111, kAllPages = 3112, kCurrentPage = 3113, kGivenPages = 3114,
              kPageList = 3115, kParity = 3116, kPrinterSetup = 3117, kToFile = 3119, kCollate = 3120;
constexpr uint16_t kAllPagesText = 5430, kOddPagesText = 5431, kEvenPagesText = 5432, kFileTitle = 5433,
                   kFileFilter = 5438;

// Sets the print setting (an attribute after "rowscriber.") to the text,
// quoted, without marking the object's syntax modified.
void modify_text(RZ_INSTANCE* in, const char* attribute, const char* value);

}  // namespace rzprintdlg

extern "C" INT_PTR CALLBACK rzPrintDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
extern "C" int rzPrintDlgApply(HWND dialog, RZ_PRINT_DIALOG* context);
