// The print dialog: the printer's name, copies, the pages to print (all,
// the page shown in preview, or a list), their parity, printing to a file
// and collation. OK writes the choices as print settings; a print to a
// file then asks for the file's name.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <initializer_list>

#include "core/api/rzlibrary.h"
#include "core/api/rzmessage.h"
#include "core/api/rztext.h"
#include "kvc3d.h"
#include "kvrzentries.h"
#include "kvstg.h"
#include "present/api/rzinput.h"
#include "present/api/rzpreview.h"
#include "present/api/rzprint.h"
#include "printdlg_local.h"
#include "prprint.h"
#include "shwinui.h"

using namespace rzprintdlg;

namespace {

constexpr char kProperty[] = "PPRINTDLG";
constexpr int kPageListMax = 200;

RZ_PRINT_DIALOG* context_of(HWND dialog) {
  HGLOBAL block = static_cast<HGLOBAL>(GetPropA(dialog, kProperty));
  auto* slot = block ? static_cast<RZ_PRINT_DIALOG**>(GlobalLock(block)) : nullptr;
  RZ_PRINT_DIALOG* context = slot ? *slot : nullptr;
  if (slot) GlobalUnlock(block);
  return context;
}

void end_dialog(HWND dialog, INT_PTR result) {
  if (HGLOBAL block = static_cast<HGLOBAL>(RemovePropA(dialog, kProperty))) GlobalFree(block);
  EndDialog(dialog, result);
}

// Describe of one request; "" when it answers nothing. The caller frees
// the answer with rzStgFree.
char* describe(RZ_PRINT_DIALOG* d, const char* request) { return rzDescribe(d->window, request); }

void show_printer(HWND dialog, RZ_PRINT_DIALOG* d) {
  char* name = describe(d, "rowscriber.printer");
  SetDlgItemTextA(dialog, kPrinterName, name ? name : "");
  rzStgFree(d->window, name);
}

void add_parity(HWND dialog, RZ_INSTANCE* in, uint16_t id) {
  char* text = rzFormatMessage(in->pool, in->sub, id);
  SendDlgItemMessageA(dialog, kParity, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text ? text : ""));
  if (text) kvstg_fee(in->pool, text);
}

INT_PTR init(HWND dialog, RZ_PRINT_DIALOG* d) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof d);
  if (auto* slot = block ? static_cast<RZ_PRINT_DIALOG**>(GlobalLock(block)) : nullptr) {
    *slot = d;
    GlobalUnlock(block);
    SetPropA(dialog, kProperty, block);
  }
  RZ_INSTANCE* in = d->instance;
  // A print file chosen before is not taken again.
  modify_text(in, "print.filename", "");
  show_printer(dialog, d);
  SetDlgItemTextA(dialog, kCopies, "1");
  CheckDlgButton(dialog, kAllPages, BST_CHECKED);
  CheckDlgButton(dialog, kCollate, BST_CHECKED);
  for (uint16_t id : {kAllPagesText, kEvenPagesText, kOddPagesText}) add_parity(dialog, in, id);
  SendDlgItemMessageA(dialog, kParity, CB_SETCURSEL, 0, 0);
  char* preview = describe(d, "rowscriber.print.preview");
  d->preview = preview && *preview && strcmp(preview, "no") != 0;
  rzStgFree(d->window, preview);
  if (!d->preview) EnableWindow(GetDlgItem(dialog, kCurrentPage), FALSE);
  shCenterWindow(dialog);
  return 1;
}

// The page number of the page shown: the page of its first row.
void current_page(RZ_PRINT_DIALOG* d, char* out, size_t size) {
  char* first = describe(d, "rowscriber.firstrowonpage");
  char digits[31] = "";
  if (first) snprintf(digits, sizeof digits, "%s", first);
  rzStgFree(d->window, first);
  char* end = nullptr;
  long row = strtol(digits, &end, 10);
  if (end == digits) row = 1;
  char request[64];
  snprintf(request, sizeof request, "evaluate('page()', %ld)", row);
  char* page = describe(d, request);
  snprintf(out, size, "%s", page ? page : "");
  rzStgFree(d->window, page);
}

void modify_number(RZ_INSTANCE* in, const char* attribute, long value) {
  char text[96];
  snprintf(text, sizeof text, "rowscriber.%s=%ld", attribute, value);
  rzModifyKeepModified(in, text);
}

}  // namespace

namespace rzprintdlg {

void modify_text(RZ_INSTANCE* in, const char* attribute, const char* value) {
  char* quoted = rzSyntaxQuote(in->pool, in->sub, value);
  if (!quoted) return;
  const size_t size = strlen(attribute) + strlen(quoted) + 16;
  if (char* text = static_cast<char*>(kvstg_alc(in->pool, static_cast<DWORD>(size), in->sub))) {
    snprintf(text, size, "rowscriber.%s=\"%s\"", attribute, quoted);
    rzModifyKeepModified(in, text);
    kvstg_fee(in->pool, text);
  }
  kvstg_fee(in->pool, quoted);
}

}  // namespace rzprintdlg

extern "C" int rzPrintDlgApply(HWND dialog, RZ_PRINT_DIALOG* d) {
  RZ_INSTANCE* in = d->instance;
  BOOL number = FALSE;
  const int copies = static_cast<int>(GetDlgItemInt(dialog, kCopies, &number, TRUE));
  modify_number(in, "print.copies", number ? copies : 1);
  rzModifyKeepModified(in, IsDlgButtonChecked(dialog, kCollate) == BST_CHECKED ? "rowscriber.print.collate=yes"
                                                                                 : "rowscriber.print.collate=no");
  char pages[kPageListMax + 1] = "";
  if (IsDlgButtonChecked(dialog, kCurrentPage) == BST_CHECKED) current_page(d, pages, sizeof pages);
  else if (IsDlgButtonChecked(dialog, kGivenPages) == BST_CHECKED)
    GetDlgItemTextA(dialog, kPageList, pages, sizeof pages);
  modify_text(in, "print.page.range", pages);
  d->print_to_file = IsDlgButtonChecked(dialog, kToFile) == BST_CHECKED;
  const LRESULT parity = SendDlgItemMessageA(dialog, kParity, CB_GETCURSEL, 0, 0);
  modify_number(in, "print.page.rangeinclude", parity > 0 ? static_cast<long>(parity) : 0);
  return 1;
}

extern "C" INT_PTR CALLBACK rzPrintDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) return init(dialog, reinterpret_cast<RZ_PRINT_DIALOG*>(lparam));
  if (message != WM_COMMAND) return 0;
  RZ_PRINT_DIALOG* d = context_of(dialog);
  if (!d) return 0;
  switch (LOWORD(wparam)) {
    case kPageList:
      // Typing pages chooses the given pages.
      if (HIWORD(wparam) != EN_CHANGE) return 0;
      CheckRadioButton(dialog, kAllPages, kGivenPages, kGivenPages);
      return 1;
    case kPrinterSetup:
      PRP_PrinterSetup(dialog, d->instance->runtime_context);
      show_printer(dialog, d);
      return 1;
    case IDOK:
      if (rzPrintDlgApply(dialog, d)) end_dialog(dialog, 1);
      return 1;
    case IDCANCEL:
      end_dialog(dialog, 0);
      return 1;
    default:
      return 0;
  }
}

extern "C" int rzPrintDialogRun(RZ_INSTANCE* in, HWND window) {
  RZ_PRINT_DIALOG d{in, window, 0, 0};
  const INT_PTR answer =
      KVC_DialogBoxParam(rzLibrary()->module, kDialog, window, rzPrintDlgProc, reinterpret_cast<LPARAM>(&d));
  if (answer != 1) return 0;
  if (d.print_to_file) {
    char name[256] = "";
    if (!rzPrintFileNamePrompt(in, window, name)) return 0;
    modify_text(in, "print.filename", name);
  }
  return 1;
}

extern "C" LRESULT rzPmPrintPrompt(RZ_INSTANCE* in, HWND window, WPARAM wparam, LPARAM lparam) {
  if (!rzPrintDialogRun(in, window)) return 0;
  const int32_t printed = rzPrint(in, static_cast<uint32_t>(wparam), reinterpret_cast<HDC>(lparam));
  return in->presentation_style == RZ_STYLE_RICHTEXT ? printed : 0;
}
