// The print dialog: the printer, the range, the copies; or, with
// PD_PRINTSETUP, the printer and the orientation. PD_RETURNDEFAULT answers
// the default printer without a dialog.
#include <stdio.h>

#include <string>

#include "comdlg_error.h"
#include "commdlg.h"
#include "dlgbuild.h"
#include "printer_choice.h"

namespace {

// State of one call: pd is the caller's record, while choice holds the printer and settings being
// worked on.
struct Print {
  LPPRINTDLGA pd;
  kvcomdlg::PrinterChoice choice;
};

bool setup(const Print& p) { return p.pd->Flags & PD_PRINTSETUP; }

// The list is filled in the order of choice.printers and layout() gives it no CBS_SORT, so a list
// index is also an index into that vector; the selection handling in print_proc depends on it.
void fill_printers(HWND hdlg, const kvcomdlg::PrinterChoice& choice) {
  for (const kvcomdlg::Printer& printer : choice.printers)
    SendDlgItemMessageA(hdlg, cmb4, CB_ADDSTRING, 0, (LPARAM)printer.device.c_str());
  SendDlgItemMessageA(hdlg, cmb4, CB_SETCURSEL, choice.chosen, 0);
}

void show_orientation(HWND hdlg, Print& p) {
  bool landscape = p.choice.devmode()->dmOrientation == DMORIENT_LANDSCAPE;
  CheckRadioButton(hdlg, rad1, rad2, landscape ? rad2 : rad1);
}

void init(HWND hdlg, Print& p) {
  LPPRINTDLGA pd = p.pd;
  fill_printers(hdlg, p.choice);
  // The set-up form has none of the range, copies or check box controls, and its rad1 and rad2
  // mean the orientation, so the rest must not run for it.
  if (setup(p)) {
    show_orientation(hdlg, p);
    return;
  }
  // With both flags set the page range wins over the selection.
  int range = (pd->Flags & PD_PAGENUMS) ? rad3 : (pd->Flags & PD_SELECTION) ? rad2 : rad1;
  CheckRadioButton(hdlg, rad1, rad3, range);
  EnableWindow(GetDlgItem(hdlg, rad2), !(pd->Flags & PD_NOSELECTION));
  for (int id : {rad3, edt1, edt2}) EnableWindow(GetDlgItem(hdlg, id), !(pd->Flags & PD_NOPAGENUMS));
  SetDlgItemInt(hdlg, edt1, pd->nFromPage, FALSE);
  SetDlgItemInt(hdlg, edt2, pd->nToPage, FALSE);
  // Zero copies are shown as 1, because accept() refuses anything below 1.
  SetDlgItemInt(hdlg, edt3, pd->nCopies ? pd->nCopies : 1, FALSE);
  CheckDlgButton(hdlg, chx1, (pd->Flags & PD_PRINTTOFILE) ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(hdlg, chx2, (pd->Flags & PD_COLLATE) ? BST_CHECKED : BST_UNCHECKED);
  if (pd->Flags & PD_DISABLEPRINTTOFILE) EnableWindow(GetDlgItem(hdlg, chx1), FALSE);
  if (pd->Flags & PD_HIDEPRINTTOFILE) ShowWindow(GetDlgItem(hdlg, chx1), SW_HIDE);
}

// A number field within lo..hi; else the dialog tells so and keeps the field.
bool number(HWND hdlg, int id, UINT lo, UINT hi, UINT* out) {
  BOOL ok = FALSE;
  *out = GetDlgItemInt(hdlg, id, &ok, FALSE);
  // GetDlgItemInt clears ok for an empty field or a number too large for it, so a 0 from such a
  // failure is not mistaken for a typed 0.
  if (ok && *out >= lo && *out <= hi) return true;
  char text[80];
  snprintf(text, sizeof text, "Enter a number between %u and %u.", lo, hi);
  MessageBoxA(hdlg, text, "Print", MB_OK | MB_ICONEXCLAMATION);
  SetFocus(GetDlgItem(hdlg, id));
  return false;
}

// Moves the fields into the record and the settings; false keeps the dialog open. The number
// checks come before the first write, so a refused entry changes neither.
bool accept(HWND hdlg, Print& p) {
  LPPRINTDLGA pd = p.pd;
  DEVMODEA* dm = p.choice.devmode();
  if (setup(p)) {
    dm->dmOrientation = IsDlgButtonChecked(hdlg, rad2) == BST_CHECKED ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    dm->dmFields |= DM_ORIENTATION;
    return true;
  }
  UINT from = pd->nFromPage, to = pd->nToPage, copies = 1;
  bool pages = IsDlgButtonChecked(hdlg, rad3) == BST_CHECKED;
  // The first page typed becomes the lower bound of the second: 4 to 3 is refused with "between 4
  // and 10" when nMaxPage is 10. The || stops at the first bad field, so one box appears at a
  // time.
  if (pages && (!number(hdlg, edt1, pd->nMinPage, pd->nMaxPage, &from) ||
                !number(hdlg, edt2, from, pd->nMaxPage, &to)))
    return false;
  if (!number(hdlg, edt3, 1, 9999, &copies)) return false;
  // Cleared first so that a flag the caller set goes away when its control is no longer checked.
  pd->Flags &= ~(DWORD)(PD_PAGENUMS | PD_SELECTION | PD_PRINTTOFILE | PD_COLLATE);
  if (pages) pd->Flags |= PD_PAGENUMS;
  if (IsDlgButtonChecked(hdlg, rad2) == BST_CHECKED) pd->Flags |= PD_SELECTION;
  if (IsDlgButtonChecked(hdlg, chx1) == BST_CHECKED) pd->Flags |= PD_PRINTTOFILE;
  if (IsDlgButtonChecked(hdlg, chx2) == BST_CHECKED) pd->Flags |= PD_COLLATE;
  // The casts lose nothing: the pages come from WORD fields or were bounded by one, and copies
  // stop at 9999.
  pd->nFromPage = (WORD)from;
  pd->nToPage = (WORD)to;
  pd->nCopies = (WORD)copies;
  // Copies and collation also go into the DEVMODE, with dmFields marking them as set, so the
  // settings agree with the record.
  dm->dmCopies = (short)copies;
  dm->dmCollate = (pd->Flags & PD_COLLATE) ? DMCOLLATE_TRUE : DMCOLLATE_FALSE;
  dm->dmFields |= DM_COPIES | DM_COLLATE;
  return true;
}

INT_PTR CALLBACK print_proc(HWND hdlg, UINT msg, WPARAM wparam, LPARAM lparam) {
  auto* p = kvcomdlg::dialog_record<Print>(hdlg, msg, lparam);
  if (!p) return FALSE;
  if (msg == WM_INITDIALOG) {
    init(hdlg, *p);
    return TRUE;
  }
  if (msg != WM_COMMAND) return FALSE;
  switch (LOWORD(wparam)) {
    case IDOK:
      if (accept(hdlg, *p)) EndDialog(hdlg, IDOK);
      return TRUE;
    case IDCANCEL: EndDialog(hdlg, IDCANCEL); return TRUE;
    case psh2: kvcomdlg::edit_properties(hdlg, &p->choice); return TRUE;
    case cmb4:
      // A combo box reports other events under the same id, such as opening its list; only a new
      // selection matters.
      if (HIWORD(wparam) == CBN_SELCHANGE) {
        LRESULT i = SendDlgItemMessageA(hdlg, cmb4, CB_GETCURSEL, 0, 0);
        // With no selection (-1) or a printer that cannot be switched to, the list goes back to
        // the one in use. CB_SETCURSEL sends no CBN_SELCHANGE, so this does not set off another
        // round.
        if (i < 0 || !kvcomdlg::switch_printer(&p->choice, (size_t)i))
          SendDlgItemMessageA(hdlg, cmb4, CB_SETCURSEL, p->choice.chosen, 0);
        if (setup(*p)) show_orientation(hdlg, *p);
      }
      return TRUE;
  }
  return FALSE;
}

kvcomdlg::DlgBuilder layout(const Print& p) {
  using kvcomdlg::kButton;
  using kvcomdlg::kComboBox;
  using kvcomdlg::kEdit;
  using kvcomdlg::kStatic;
  const bool is_setup = setup(p);
  kvcomdlg::DlgBuilder t(is_setup ? "Print Setup" : "Print", 240, is_setup ? 80 : 132);
  // A static's mnemonic moves the focus to the control after it, so a label must stay directly
  // before its field, here and for the fields below.
  t.item(kStatic, "&Name:", 0xFFFF, SS_LEFT, 8, 10, 30, 9);
  t.item(kComboBox, "", cmb4, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP, 40, 8, 130, 60);
  t.item(kButton, "&Properties...", psh2, BS_PUSHBUTTON | WS_TABSTOP, 176, 8, 56, 14);
  const DWORD radio = BS_AUTORADIOBUTTON;
  if (is_setup) {
    t.item(kButton, "Orientation", 0xFFFF, BS_GROUPBOX, 8, 28, 100, 40);
    t.item(kButton, "P&ortrait", rad1, radio | WS_TABSTOP | WS_GROUP, 14, 38, 80, 10);
    t.item(kButton, "L&andscape", rad2, radio, 14, 52, 80, 10);
  } else {
    t.item(kButton, "Print range", 0xFFFF, BS_GROUPBOX, 8, 28, 120, 62);
    t.item(kButton, "&All", rad1, radio | WS_TABSTOP | WS_GROUP, 14, 38, 100, 10);
    t.item(kButton, "S&election", rad2, radio, 14, 50, 100, 10);
    t.item(kButton, "Pa&ges", rad3, radio, 14, 62, 40, 10);
    t.item(kStatic, "&from:", 0xFFFF, SS_LEFT, 14, 76, 20, 9);
    t.item(kEdit, "", edt1, ES_NUMBER | WS_BORDER | WS_TABSTOP | WS_GROUP, 36, 74, 26, 12);
    t.item(kStatic, "&to:", 0xFFFF, SS_LEFT, 66, 76, 14, 9);
    t.item(kEdit, "", edt2, ES_NUMBER | WS_BORDER | WS_TABSTOP, 82, 74, 26, 12);
    t.item(kStatic, "Number of &copies:", 0xFFFF, SS_LEFT, 136, 38, 64, 9);
    t.item(kEdit, "", edt3, ES_NUMBER | WS_BORDER | WS_TABSTOP | WS_GROUP, 202, 36, 30, 12);
    t.item(kButton, "C&ollate", chx2, BS_AUTOCHECKBOX | WS_TABSTOP, 136, 54, 90, 10);
    t.item(kButton, "Print to fi&le", chx1, BS_AUTOCHECKBOX | WS_TABSTOP, 8, 96, 90, 10);
  }
  // Either form leaves 6 units below the 14 high buttons: 60 + 14 of 80, 112 + 14 of 132.
  const short y = is_setup ? 60 : 112;
  t.item(kButton, "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 124, y, 50, 14);
  t.item(kButton, "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 182, y, 50, 14);
  return t;
}

}  // namespace

BOOL WINAPI PrintDlgA(LPPRINTDLGA pd) {
  Print p{pd, {}};
  bool by_default = pd && (pd->Flags & PD_RETURNDEFAULT);
  if (!kvcomdlg::start_choice(pd && pd->lStructSize == sizeof(PRINTDLGA), by_default, pd ? pd->hDevNames : nullptr,
                              pd ? pd->hDevMode : nullptr, &p.choice))
    return FALSE;
  if (!kvcomdlg::end_choice(layout(p), by_default, pd->hwndOwner, print_proc, (LPARAM)&p, p.choice, &pd->hDevNames,
                            &pd->hDevMode))
    return FALSE;
  // Reached with or without a dialog, so PD_RETURNDEFAULT can also ask for a DC. With both flags
  // PD_RETURNDC wins, and the caller has to delete the result.
  if (pd->Flags & (PD_RETURNDC | PD_RETURNIC)) {
    const kvcomdlg::Printer& printer = p.choice.printer();
    const char *driver = printer.driver.c_str(), *device = printer.device.c_str(), *port = printer.port.c_str();
    pd->hDC = (pd->Flags & PD_RETURNDC) ? CreateDCA(driver, device, port, p.choice.devmode())
                                         : CreateICA(driver, device, port, p.choice.devmode());
    if (!pd->hDC) {
      kvcomdlg::set_error(PDERR_CREATEICFAILURE);
      return FALSE;
    }
  }
  return TRUE;
}
