// The page set-up dialog: the margins and the orientation of the paper of
// the chosen printer, in thousandths of an inch or hundredths of a
// millimetre. PSD_RETURNDEFAULT answers the default printer's paper without
// a dialog.
#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "comdlg_error.h"
#include "commdlg.h"
#include "dlgbuild.h"
#include "printer_choice.h"
#include "winmuldiv.h"

namespace {

// The index order matches the members of RECT, which sides() walks, and the labels in layout(), so
// the three must change together.
const int kMarginIds[4] = {edt4, edt5, edt6, edt7};  // left, top, right, bottom

// State of one call: measure() fills paper and least, read_margins() replaces margin, and
// PageSetupDlgA copies all three to the caller's record only after success.
struct PageSetup {
  LPPAGESETUPDLGA psd;
  kvcomdlg::PrinterChoice choice;
  bool inches = false;   // thousandths of an inch, else hundredths of a millimetre
  POINT paper = {};      // the sheet
  RECT least = {};       // the smallest margins
  RECT margin = {};
  int per_inch() const { return inches ? 1000 : 2540; }
  int per_shown() const { return inches ? 1000 : 100; }  // a field shows inches or millimetres
};

// Works because RECT holds four LONGs in a row, so sides(r)[2] is r.right.
LONG* sides(RECT& r) { return &r.left; }  // left, top, right, bottom in turn

// The sheet and its printable area from the printer's information context
// of the current settings; false when there is none.
bool measure(PageSetup& s) {
  const kvcomdlg::Printer& p = s.choice.printer();
  HDC ic = CreateICA(p.driver.c_str(), p.device.c_str(), p.port.c_str(), s.choice.devmode());
  if (!ic) return false;
  int dpx = GetDeviceCaps(ic, LOGPIXELSX), dpy = GetDeviceCaps(ic, LOGPIXELSY);
  int width = GetDeviceCaps(ic, PHYSICALWIDTH), height = GetDeviceCaps(ic, PHYSICALHEIGHT);
  int left = GetDeviceCaps(ic, PHYSICALOFFSETX), top = GetDeviceCaps(ic, PHYSICALOFFSETY);
  // The device reports only the left and top borders; the far ones are what the sheet has left
  // after the near border and the printable area.
  int right = width - left - GetDeviceCaps(ic, HORZRES), bottom = height - top - GetDeviceCaps(ic, VERTRES);
  DeleteDC(ic);
  if (dpx <= 0 || dpy <= 0) return false;
  int u = s.per_inch();
  s.paper = {MulDiv(width, u, dpx), MulDiv(height, u, dpy)};
  // Smallest margins given by the caller stay, also when a change of orientation measures again.
  // Otherwise dots are converted: 50 dots at 300 per inch give 423 hundredths of a millimetre.
  if (!(s.psd->Flags & PSD_MINMARGINS))
    s.least = {MulDiv(left, u, dpx), MulDiv(top, u, dpy), MulDiv(right, u, dpx), MulDiv(bottom, u, dpy)};
  return true;
}

void show_margins(HWND hdlg, PageSetup& s) {
  for (int i = 0; i < 4; ++i) {
    char text[32];
    // %g drops trailing zeros, so 1250 hundredths of a millimetre show as 12.5 and 1000 as 10.
    snprintf(text, sizeof text, "%g", (double)sides(s.margin)[i] / s.per_shown());
    SetDlgItemTextA(hdlg, kMarginIds[i], text);
  }
}

void init(HWND hdlg, PageSetup& s) {
  show_margins(hdlg, s);
  bool landscape = s.choice.devmode()->dmOrientation == DMORIENT_LANDSCAPE;
  CheckRadioButton(hdlg, rad1, rad2, landscape ? rad2 : rad1);
  for (int id : kMarginIds) EnableWindow(GetDlgItem(hdlg, id), !(s.psd->Flags & PSD_DISABLEMARGINS));
  for (int id : {rad1, rad2}) EnableWindow(GetDlgItem(hdlg, id), !(s.psd->Flags & PSD_DISABLEORIENTATION));
}

// The margins typed; false (the dialog tells why and stays) when one is not
// a number, lies in the unprintable border or leaves no paper.
bool read_margins(HWND hdlg, PageSetup& s) {
  // Collected apart from s.margin, so a refused entry leaves the last good margins.
  RECT typed;
  for (int i = 0; i < 4; ++i) {
    char text[32] = {};
    GetDlgItemTextA(hdlg, kMarginIds[i], text, sizeof text);
    char* end = nullptr;
    double v = strtod(text, &end);
    // The whole text must be a number: *text refuses an empty field and !*end trailing characters.
    // The upper bound also shuts out infinity and, times 1000, keeps the value within a LONG; NaN
    // fails both comparisons.
    bool number = *text && !*end && v >= 0 && v < 1e6;
    sides(typed)[i] = number ? (LONG)lround(v * s.per_shown()) : -1;
    if (!number || sides(typed)[i] < sides(s.least)[i]) {
      MessageBoxA(hdlg, "The margin lies outside the printable area of the page.", "Page Setup",
                  MB_OK | MB_ICONEXCLAMATION);
      SetFocus(GetDlgItem(hdlg, kMarginIds[i]));
      return false;
    }
  }
  // Equal sums are refused too, as they leave no width. On a sheet 21000 wide, 15000 plus 7000
  // fails; after a switch to landscape the same entries are tested against the turned sheet.
  if (typed.left + typed.right >= s.paper.x || typed.top + typed.bottom >= s.paper.y) {
    MessageBoxA(hdlg, "The margins overlap: they leave no room on the paper.", "Page Setup",
                MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  s.margin = typed;
  return true;
}

void orientation(PageSetup& s, short value) {
  DEVMODEA* dm = s.choice.devmode();
  if (dm->dmOrientation == value) return;
  dm->dmOrientation = value;
  dm->dmFields |= DM_ORIENTATION;
  // Comes after the change to the settings, since measure() creates its context from them.
  measure(s);
}

INT_PTR CALLBACK page_proc(HWND hdlg, UINT msg, WPARAM wparam, LPARAM lparam) {
  auto* s = kvcomdlg::dialog_record<PageSetup>(hdlg, msg, lparam);
  if (!s) return FALSE;
  if (msg == WM_INITDIALOG) {
    init(hdlg, *s);
    return TRUE;
  }
  if (msg != WM_COMMAND) return FALSE;
  switch (LOWORD(wparam)) {
    case IDOK:
      if (read_margins(hdlg, *s)) EndDialog(hdlg, IDOK);
      return TRUE;
    case IDCANCEL: EndDialog(hdlg, IDCANCEL); return TRUE;
    case rad1: orientation(*s, DMORIENT_PORTRAIT); return TRUE;
    case rad2: orientation(*s, DMORIENT_LANDSCAPE); return TRUE;
  }
  return FALSE;
}

kvcomdlg::DlgBuilder layout(const PageSetup& s) {
  using kvcomdlg::kButton;
  using kvcomdlg::kEdit;
  using kvcomdlg::kStatic;
  kvcomdlg::DlgBuilder t("Page Setup", 220, 96);
  t.item(kButton, "Orientation", 0xFFFF, BS_GROUPBOX, 8, 6, 80, 40);
  t.item(kButton, "P&ortrait", rad1, BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP, 14, 18, 64, 10);
  t.item(kButton, "L&andscape", rad2, BS_AUTORADIOBUTTON, 14, 30, 64, 10);
  t.item(kButton, s.inches ? "Margins (inches)" : "Margins (millimeters)", 0xFFFF, BS_GROUPBOX, 96, 6, 116, 62);
  const char* labels[4] = {"&Left:", "&Top:", "&Right:", "&Bottom:"};
  for (int i = 0; i < 4; ++i) {
    // Two columns and two rows: i = 3 (bottom) lands at x 158, y 42.
    short x = (short)(102 + (i % 2) * 56), y = (short)(20 + (i / 2) * 22);
    t.item(kStatic, labels[i], 0xFFFF, SS_LEFT, x, (short)(y + 2), 24, 9);
    // Only the first field starts a group, which also closes the radio buttons' group before it.
    t.item(kEdit, "", (WORD)kMarginIds[i], WS_BORDER | WS_TABSTOP | (i ? 0 : WS_GROUP), (short)(x + 26), y, 24, 12);
  }
  t.item(kButton, "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 104, 76, 50, 14);
  t.item(kButton, "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 162, 76, 50, 14);
  return t;
}

}  // namespace

BOOL WINAPI PageSetupDlgA(LPPAGESETUPDLGA psd) {
  PageSetup s{psd, {}};
  bool by_default = psd && (psd->Flags & PSD_RETURNDEFAULT);
  // psd may be null, so it is tested before each read up to here; the code further down reads it
  // freely and relies on a false first argument ending the call.
  if (!kvcomdlg::start_choice(psd && psd->lStructSize == sizeof(PAGESETUPDLGA), by_default,
                              psd ? psd->hDevNames : nullptr, psd ? psd->hDevMode : nullptr, &s.choice))
    return FALSE;
  // Without a unit the locale's: metric.
  s.inches = (psd->Flags & PSD_INTHOUSANDTHSOFINCHES) && !(psd->Flags & PSD_INHUNDREDTHSOFMILLIMETERS);
  if (psd->Flags & PSD_MINMARGINS) s.least = psd->rtMinMargin;
  if (!measure(s)) {
    kvcomdlg::set_error(PDERR_CREATEICFAILURE);
    return FALSE;
  }
  // The metric default is a round 25 mm, not the 2540 of a true inch.
  LONG inch = s.inches ? 1000 : 2500;  // an inch, or 25 mm
  s.margin = (psd->Flags & PSD_MARGINS) ? psd->rtMargin : RECT{inch, inch, inch, inch};
  // Until this succeeds psd's flags, paper size and margins are not written, so a cancelled dialog
  // leaves them as they were.
  if (!kvcomdlg::end_choice(layout(s), by_default, psd->hwndOwner, page_proc, (LPARAM)&s, s.choice, &psd->hDevNames,
                            &psd->hDevMode))
    return FALSE;
  // Both unit bits are cleared before one is set, so a caller that gave neither, or both, learns
  // which unit the numbers are in.
  psd->Flags &= ~(DWORD)(PSD_INTHOUSANDTHSOFINCHES | PSD_INHUNDREDTHSOFMILLIMETERS);
  psd->Flags |= s.inches ? PSD_INTHOUSANDTHSOFINCHES : PSD_INHUNDREDTHSOFMILLIMETERS;
  psd->ptPaperSize = s.paper;
  psd->rtMinMargin = s.least;
  psd->rtMargin = s.margin;
  return TRUE;
}
